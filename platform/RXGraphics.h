#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {
class Image;
}

// Pixel work on an RGBA picture in place: 4 bytes a pixel in the order R, G,
// B, A, row 0 first. A null picture, one whose buffer is shorter than its
// size, and coordinates outside it are refused with a log line.
class RXGraphics {
public:
    RXGraphics() = delete;

    using SeedStack = std::vector<eng::Point>;

    // Each colour channel times alpha / 255, truncated; alpha is kept.
    static void blendAlpha(eng::Image* image);
    // Each colour channel divided by alpha / 255, truncated and kept to its
    // low 8 bits, so a channel above its alpha wraps. Alpha 0 gives
    // (0, 0, 0, 0).
    static void unblendAlpha(eng::Image* image);

    // (0, 0, 0, 0) outside the picture.
    static eng::Color4B getImagePointColor(const eng::Image* image, int x, int y);
    static void getImagePointColor(const eng::Image* image, int x, int y, eng::Color4B* out);
    static void setImagePointColor(eng::Image* image, int x, int y, const eng::Color4B& color);

    // Scanline flood fill from start (moved into the picture first). A pixel
    // within tolerance of a border colour, by the sum of the four channel
    // differences, stops a run. Runs leave out column 0 (unless they start
    // there) and the last column, and only the start row may be the first or
    // last row.
    static void fillColor(eng::Image* image, const eng::Point& start, const eng::Color4B& fill,
                          const std::vector<eng::Color4B>& borders, int tolerance);
    static void fillColor(eng::Image* image, const eng::Point& start, const eng::Color4B& fill,
                          const eng::Color4B& border, int tolerance);
    // Pushes one seed for each run of row y between xLeft and xRight that is
    // neither fill-coloured nor border: the pixel that closes the run, or
    // xRight when the run reaches it. The first and last rows are not searched.
    static void searchNewSeed(const eng::Image* image, SeedStack& seeds, int xLeft, int xRight, int y,
                              const eng::Color4B& fill, const std::vector<eng::Color4B>& borders, int tolerance);
};
