/*
 * Paints placeholder pictures: a flat shape in a given or path-derived colour, usually with a
 * caption, saved under the entry's path. The entry's settings are checked before an image is made.
 * Then the order matters: the shape is drawn first because the caption goes only into the filled
 * area, and the JPEG step comes last because it overwrites the alpha channel. Canvas works
 * directly on the image's own pixels, so saving the image saves what was drawn.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Canvas.h"
#include "Caption.h"
#include "Writers.h"
#include "engine/image/Image.h"

namespace content {

namespace {
// A stable colour per path, so placeholders keep their look between runs.
Rgba colourFor(const std::string& path) {
    // This is the 32-bit FNV-1a hash. Each channel takes seven of its bits on top of 80 and so
    // lies between 80 and 207, neither near black nor near white.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : path) h = (h ^ c) * 16777619u;
    return Rgba{static_cast<std::uint8_t>(80 + (h & 0x7f)), static_cast<std::uint8_t>(80 + ((h >> 8) & 0x7f)),
                static_cast<std::uint8_t>(80 + ((h >> 16) & 0x7f)), 255};
}
}  // namespace

// Accepts RRGGBB or RRGGBBAA; "ff8000" gives 255, 128, 0 and full alpha. The digits are checked
// first because strtoul would also take signs, spaces and a 0x prefix. On failure out is left
// alone.
bool parseColour(const std::string& text, Rgba& out) {
    if (text.size() != 6 && text.size() != 8) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
    if (text.size() == 6) v = (v << 8) | 0xff;
    out = Rgba{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
               static_cast<std::uint8_t>(v)};
    return true;
}

void Canvas::set(int x, int y, Rgba c) {
    // Pixels outside the canvas are dropped, so callers may pass rectangles that overhang it. A
    // pixel inside is replaced, not blended.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * width + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Canvas::fillRect(int x0, int y0, int w, int h, Rgba c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) set(x, y, c);
}

// Pixels outside the shape are not touched and keep what the canvas held; "none" therefore draws
// nothing.
void drawShape(Canvas& cv, const std::string& shape, Rgba fill) {
    const int w = cv.width, h = cv.height;
    const Rgba edge{static_cast<std::uint8_t>(fill.r * 3 / 5), static_cast<std::uint8_t>(fill.g * 3 / 5),
                    static_cast<std::uint8_t>(fill.b * 3 / 5), fill.a};
    const double cx = w / 2.0, cy = h / 2.0;
    // The outline is 1 pixel wide until the shorter side reaches 48; a side of 240 gives 10.
    const int border = std::max(1, std::min(w, h) / 24);
    const double radius = std::min(w, h) / 6.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Sampling at pixel centres keeps the shape symmetric: a width of 4 has offsets -1.5,
            // -0.5, 0.5 and 1.5 from the middle.
            const double px = x + 0.5, py = y + 0.5;
            bool inside = false, onEdge = false;
            if (shape == "rect" || shape == "frame") {
                inside = true;
                onEdge = x < border || y < border || x >= w - border || y >= h - border;
                if (shape == "frame" && !onEdge) inside = false;
            } else if (shape == "circle" || shape == "ellipse") {
                // Each axis is scaled by its own half size, so "circle" on an oblong canvas comes
                // out as an ellipse.
                double dx = (px - cx) / cx, dy = (py - cy) / cy;
                double d = dx * dx + dy * dy;
                inside = d <= 1.0;
                // The border as a share of the half size: with a side of 96 it is 4 pixels, so
                // inner is about 0.917. It is squared below because d is a squared distance.
                double inner = 1.0 - 2.0 * border / std::min(w, h);
                onEdge = inside && d > inner * inner;
            } else if (shape == "roundrect") {
                // Measures the distance to a rectangle drawn in by the radius. On 60x60 the radius
                // is 10: the pixel centre 58.5, 58.5 is about 12 away and falls outside, while
                // 58.5, 30.5 is 8.5 away and belongs to the outline.
                double qx = std::max(0.0, std::abs(px - cx) - (cx - radius));
                double qy = std::max(0.0, std::abs(py - cy) - (cy - radius));
                double d = std::sqrt(qx * qx + qy * qy);
                inside = d <= radius;
                onEdge = inside && (d > radius - border || x < border || y < border || x >= w - border ||
                                    y >= h - border);
            } else if (shape == "solid") {
                inside = true;  // one colour, no outline: brushes and masks
            }
            if (inside) cv.set(x, y, onEdge ? edge : fill);
        }
    }
}

bool writePicture(const Entry& e, const std::string& outDir, std::string& error) {
    int w = 0, h = 0;
    if (!e.getSize("size", w, h)) {
        error = "picture needs size=WxH";
        return false;
    }
    // The limit also keeps the int products of the pixel loop below in range: 4096 * 4096 * 4 is
    // 67108864.
    if (w > 4096 || h > 4096) {
        error = "picture larger than 4096";
        return false;
    }
    Rgba fill = colourFor(e.path);
    std::string colour = e.get("color");
    if (!colour.empty() && !parseColour(colour, fill)) {
        error = "bad color " + colour;
        return false;
    }
    std::string shape = e.get("shape", "rect");
    static const char* shapes[] = {"rect", "frame", "circle", "ellipse", "roundrect", "solid", "none"};
    if (std::find(std::begin(shapes), std::end(shapes), shape) == std::end(shapes)) {
        error = "unknown shape " + shape;
        return false;
    }
    eng::Image* img = eng::Image::createWithSize(w, h);
    if (!img) {
        error = "cannot make a picture";
        return false;
    }
    Canvas cv{img->getData(), w, h};
    drawShape(cv, shape, fill);
    if (!goesWithoutCaption(e.path)) drawCaption(cv, e.get("caption", captionFor(e.path)));
    std::string path = outDir + "/" + e.path;
    // A size above 4 means at least 5 characters, so both substr calls start inside the string.
    bool isJpeg = path.size() > 4 && (path.substr(path.size() - 4) == ".jpg" || path.substr(path.size() - 5) == ".jpeg");
    if (isJpeg) {
        // No alpha in a JPEG: the shape sits on white.
        for (int i = 0; i < w * h; ++i) {
            std::uint8_t* p = cv.pixels + i * 4;
            if (p[3] == 0) p[0] = p[1] = p[2] = 255;
            p[3] = 255;
        }
    }
    if (!makeParentFolders(path) || !img->saveToFile(path)) {
        error = "cannot write " + e.path;
        return false;
    }
    return true;
}

}  // namespace content
