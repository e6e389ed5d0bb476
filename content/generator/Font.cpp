/*
 * Draws a placeholder bitmap font: a PNG page of simple glyphs and a text description that tells
 * where each glyph lies. One loop both draws a glyph and writes its record from the same x and y,
 * so picture and description agree. The page takes its name from the entry's path, and the
 * description refers to it by bare file name, so the two files belong in one folder.
 */
#include <sstream>

#include "Canvas.h"
#include "Writers.h"
#include "engine/image/Image.h"

namespace content {

namespace {
// Seven segments a..g for the digits, so counters read in screenshots.
const unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

void drawGlyph(Canvas& cv, int x0, int y0, int w, int h, char ch, Rgba c) {
    // Strokes are a sixth of the glyph's width but at least 2 pixels: a width of 20 gives 3.
    const int t = std::max(2, w / 6);
    const int mid = y0 + h / 2 - t / 2;
    if (ch >= '0' && ch <= '9') {
        unsigned char s = kSegments[ch - '0'];
        if (s & 0x01) cv.fillRect(x0, y0, w, t, c);                  // a: top
        if (s & 0x02) cv.fillRect(x0 + w - t, y0, t, h / 2, c);      // b
        if (s & 0x04) cv.fillRect(x0 + w - t, y0 + h / 2, t, h / 2, c);  // c
        if (s & 0x08) cv.fillRect(x0, y0 + h - t, w, t, c);          // d: bottom
        if (s & 0x10) cv.fillRect(x0, y0 + h / 2, t, h / 2, c);      // e
        if (s & 0x20) cv.fillRect(x0, y0, t, h / 2, c);              // f
        if (s & 0x40) cv.fillRect(x0, mid, w, t, c);                 // g: middle
        // A slashed zero, so that an empty count does not read as the box
        // of a missing glyph.
        if (ch == '0' && h - 2 * t > 1)
            for (int y = t; y < h - t; ++y)
                cv.fillRect(x0 + t + (w - 3 * t) * (h - t - 1 - y) / (h - 2 * t - 1), y0 + y, t, 1, c);
    } else if (ch == '-') {
        cv.fillRect(x0, mid, w, t, c);
    } else if (ch == '+') {
        cv.fillRect(x0, mid, w, t, c);
        cv.fillRect(x0 + w / 2 - t / 2, y0 + h / 4, t, h / 2, c);
    } else if (ch == ' ') {
    } else {
        // Any other character becomes a solid block of half the glyph's height, so it takes up
        // space without being readable.
        cv.fillRect(x0, y0 + h / 4, w, h / 2, c);
    }
}
}  // namespace

bool writeFont(const Entry& e, const std::string& outDir, std::string& error) {
    const std::string chars = e.get("chars", "0123456789");
    int gw = 20, gh = 32;
    // Without a glyph attribute the size stays 20x32.
    e.getSize("glyph", gw, gh);
    Rgba colour{255, 255, 255, 255};
    std::string c = e.get("color");
    if (!c.empty() && !parseColour(c, colour)) {
        error = "bad color " + c;
        return false;
    }
    // Padding lies on each side of a glyph, which leaves 4 pixels between neighbours and keeps
    // smoothed edges from picking up the next glyph.
    const int pad = 2;
    const int cellW = gw + 2 * pad, cellH = gh + 2 * pad;
    const int cols = 16;
    // Rounds up: 16 characters need one row, 17 need two.
    const int rows = static_cast<int>((chars.size() + cols - 1) / cols);
    // An empty chars value gives zero rows, so the page keeps the height of one. The default ten
    // digits make a page of 384x36.
    const int pageW = cols * cellW, pageH = std::max(1, rows) * cellH;

    std::string page = e.path;
    auto dot = page.rfind('.');
    // "fonts/score.fnt" becomes "fonts/score.png", and pageName below is then "score.png".
    page = (dot == std::string::npos ? page : page.substr(0, dot)) + ".png";
    std::string pageName = page.substr(page.rfind('/') == std::string::npos ? 0 : page.rfind('/') + 1);

    eng::Image* img = eng::Image::createWithSize(pageW, pageH);
    if (!img) {
        error = "cannot make the font page";
        return false;
    }
    Canvas cv{img->getData(), pageW, pageH};
    std::ostringstream fnt;
    fnt << "info face=\"placeholder\" size=" << gh << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    fnt << "common lineHeight=" << gh + 4 << " base=" << gh << " scaleW=" << pageW << " scaleH=" << pageH
        << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pageName << "\"\n";
    fnt << "chars count=" << chars.size() << "\n";
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // With the default glyph size, index 17 falls in column 1 of row 1, so x is 24 + 2 = 26
        // and y is 36 + 2 = 38.
        int x = static_cast<int>(i % cols) * cellW + pad, y = static_cast<int>(i / cols) * cellH + pad;
        drawGlyph(cv, x, y, gw, gh, chars[i], colour);
        // Without the unsigned step, a byte above 127 could give a negative id where char is
        // signed.
        fnt << "char id=" << static_cast<int>(static_cast<unsigned char>(chars[i])) << " x=" << x << " y=" << y
            << " width=" << gw << " height=" << gh << " xoffset=0 yoffset=2 xadvance=" << gw + 2
            << " page=0 chnl=15\n";
    }
    std::string pagePath = outDir + "/" + page;
    if (!makeParentFolders(pagePath) || !img->saveToFile(pagePath) ||
        !writeTextFile(outDir + "/" + e.path, fnt.str())) {
        error = "cannot write " + e.path;
        return false;
    }
    return true;
}

}  // namespace content
