#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/label/TextAlignment.h"

namespace eng {

struct TextStyle {
    std::string fontName = "Helvetica";
    float fontSize = 12.f;
    TextHAlignment hAlignment = TextHAlignment::Center;
    TextVAlignment vAlignment = TextVAlignment::Top;
    // Zero parts follow the text; a width wraps long lines, a height clips.
    Size dimensions;
};

// Text drawn white into RGBA pixels with premultiplied alpha, row 0 at the
// top, one pixel per point.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int lineCount = 0;
    float lineHeight = 0.f;
    int missingGlyphs = 0;

    std::uint8_t alphaAt(int x, int y) const {
        return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4 + 3];
    }
};

// Draws system-font text with FreeType. Faces stay open for the run.
class TextRasterizer {
public:
    static TextRasterizer& getInstance();
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    TextBitmap render(const std::string& utf8, const TextStyle& style);

    // Closes every face (fonts on disk may have changed).
    void closeFaces();

private:
    TextRasterizer();
    struct Face;
    Face* openFace(const std::string& path);

    void* library_ = nullptr;  // FT_Library
    std::map<std::string, Face*> faces_;
};

}  // namespace eng
