#pragma once

#include <cstdint>
#include <string>

namespace content {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha RGBA pixels, rows top-down.
struct Canvas {
    std::uint8_t* pixels;
    int width;
    int height;

    void set(int x, int y, Rgba c);
    void fillRect(int x, int y, int w, int h, Rgba c);
};

// Hard-edged shapes (alpha 255 inside, 0 outside) with a darker outline.
void drawShape(Canvas& canvas, const std::string& shape, Rgba fill);
bool parseColour(const std::string& text, Rgba& out);

}  // namespace content
