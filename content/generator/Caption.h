#pragma once

#include <string>

#include "Canvas.h"

namespace content {

// Pictures smaller than this carry no caption: the text would not read.
constexpr int kCaptionMinWidth = 48;
constexpr int kCaptionMinHeight = 24;

// The words a placeholder carries: its file's name without folder and
// extension, a long one shortened in the middle.
std::string captionFor(const std::string& path);

// Pictures the game stamps with, multiplies into paint or compares, and
// those whose colour is all they show: a caption would turn up in the paint.
bool goesWithoutCaption(const std::string& path);

// Writes text into the picture's filled area, colour channels only, in a
// colour that stands out from what lies beneath; the alpha channel is left
// exactly as it was. Shortens the text in the middle when the whole does not
// fit legibly; false when nothing fits.
bool drawCaption(Canvas& canvas, const std::string& text);

}  // namespace content
