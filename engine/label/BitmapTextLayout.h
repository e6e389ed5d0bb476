#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/label/TextAlignment.h"

namespace eng {

class BitmapFont;

// Where each glyph of a text goes, in a box with its origin at the lower
// left and y up. Lines break at "\n" and stand lineHeight apart, the first
// at the top; glyphs the font lacks are left out.
struct BitmapTextLayout {
    struct Quad {
        char32_t id = 0;
        Rect source;  // in the page picture, origin top left
        Vec2 origin;  // lower-left corner in the box
        int page = 0;
    };
    std::vector<Quad> quads;
    Size size;
    int lineCount = 0;
    std::vector<char32_t> missing;  // each missing code point once, in order of first use

    static BitmapTextLayout build(const BitmapFont& font, const std::u32string& text,
                                  TextHAlignment alignment = TextHAlignment::Left);
};

}  // namespace eng
