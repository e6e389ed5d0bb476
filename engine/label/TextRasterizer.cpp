/*
 * Renders a UTF-8 string into a bitmap in two passes over its glyphs. The first pass picks a face
 * for each character, records its metrics and splits the text into lines, which wrap then breaks
 * to the given width; the box size follows from those lines. The second pass loads each glyph
 * again, renders it and copies its coverage to the pen position found by measure. Lengths stay in
 * FreeType's 26.6 units, 64 to a pixel, until they are rounded for the box and the pixels. Opened
 * faces are shared by successive renders, so their size is set anew in each one.
 */
#include "engine/label/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/label/SystemFonts.h"
#include "engine/label/Utf8.h"

namespace eng {

// An entry with ok false records a path that failed to open, so it is neither tried nor logged
// again until closeFaces.
struct TextRasterizer::Face {
    FT_Face face = nullptr;
    bool ok = false;
};

namespace {

FT_Library lib(void* p) { return static_cast<FT_Library>(p); }

// Metrics copied out of the face's glyph slot, because the next load into that face overwrites the
// slot.
struct Glyph {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    FT_Pos advance = 0;  // 26.6
    FT_Pos inkRight = 0;  // 26.6, from the pen
    FT_Pos inkBelow = 0;  // 26.6, under the baseline
    char32_t code = 0;
};

struct Line {
    std::vector<Glyph> glyphs;
    FT_Pos width = 0;  // 26.6, ink or advance, whichever reaches further
};

// Text in these ranges is written without spaces, so wrap may break on either side of such a
// character.
bool isCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Glyph indices mean something only within their own face, so a pair from two faces gets no
// kerning.
FT_Pos kerningBetween(const Glyph& a, const Glyph& b) {
    if (a.face != b.face || !FT_HAS_KERNING(a.face)) return 0;
    FT_Vector k{};
    if (FT_Get_Kerning(a.face, a.index, b.index, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return k.x;
}

// The pen positions of a line and its width, both 26.6.
FT_Pos measure(Line& line, std::vector<FT_Pos>* pens) {
    FT_Pos pen = 0;
    FT_Pos reach = 0;
    if (pens) pens->clear();
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
        if (i > 0) pen += kerningBetween(line.glyphs[i - 1], line.glyphs[i]);
        if (pens) pens->push_back(pen);
        // Ink can reach past the advance, as with slanted letters: with the pen at 0, an advance
        // of 500 and ink up to 540, the line is 540 wide.
        reach = std::max(reach, pen + line.glyphs[i].inkRight);
        pen += line.glyphs[i].advance;
        reach = std::max(reach, pen);
    }
    line.width = reach;
    return reach;
}

void trimTrailingSpaces(Line& line) {
    while (!line.glyphs.empty() && line.glyphs.back().code == U' ') line.glyphs.pop_back();
}

// Greedy wrapping: after a space, or around a CJK character, or anywhere
// when a single word is wider than the line.
std::vector<Line> wrap(const Line& whole, FT_Pos maxWidth) {
    std::vector<Line> out;
    Line cur;
    FT_Pos pen = 0;
    std::size_t lastBreak = 0;  // glyph count of cur at the last break chance
    for (const Glyph& g : whole.glyphs) {
        FT_Pos k = cur.glyphs.empty() ? 0 : kerningBetween(cur.glyphs.back(), g);
        // A space never starts a new line; it may hang over the edge and is trimmed later. The
        // check for an empty line lets a glyph wider than maxWidth still have a line of its own.
        if (!cur.glyphs.empty() && g.code != U' ' && pen + k + g.advance > maxWidth) {
            Line next;
            // Glyphs after the last break chance move down with g. With a limit of 640 and
            // advances of 192, "a bc" overflows at "c" (576 + 192 = 768); lastBreak is 2, so "b"
            // is carried over and "a" stays. With no break chance, the word is split right before
            // g.
            if (lastBreak > 0 && lastBreak < cur.glyphs.size()) {
                next.glyphs.assign(cur.glyphs.begin() + static_cast<std::ptrdiff_t>(lastBreak), cur.glyphs.end());
                cur.glyphs.resize(lastBreak);
            }
            trimTrailingSpaces(cur);
            out.push_back(std::move(cur));
            cur = std::move(next);
            while (!cur.glyphs.empty() && cur.glyphs.front().code == U' ') cur.glyphs.erase(cur.glyphs.begin());
            // The pen and the kerning must be taken again, since g now follows the carried glyphs
            // or starts the line.
            pen = measure(cur, nullptr);
            lastBreak = 0;
            k = cur.glyphs.empty() ? 0 : kerningBetween(cur.glyphs.back(), g);
        }
        // This allows a break before the CJK character; the test after the push allows one behind
        // it.
        if (isCjk(g.code) && !cur.glyphs.empty()) lastBreak = cur.glyphs.size();
        cur.glyphs.push_back(g);
        pen += k + g.advance;
        if (g.code == U' ' || isCjk(g.code)) lastBreak = cur.glyphs.size();
    }
    trimTrailingSpaces(cur);
    out.push_back(std::move(cur));
    return out;
}

}  // namespace

TextRasterizer& TextRasterizer::getInstance() {
    static TextRasterizer rasterizer;
    return rasterizer;
}

TextRasterizer::TextRasterizer() {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
        // With library_ left null, openFace refuses every path and render returns an empty bitmap.
        engineLog("TextRasterizer: FreeType could not start; system-font labels stay empty");
        l = nullptr;
    }
    library_ = l;
}

TextRasterizer::~TextRasterizer() {
    // Faces go first: FT_Done_FreeType also destroys the library's remaining faces, and closing
    // them afterwards would touch freed memory.
    closeFaces();
    if (library_) FT_Done_FreeType(lib(library_));
}

void TextRasterizer::closeFaces() {
    for (auto& kv : faces_) {
        if (kv.second->face) FT_Done_Face(kv.second->face);
        delete kv.second;
    }
    faces_.clear();
}

TextRasterizer::Face* TextRasterizer::openFace(const std::string& path) {
    if (path.empty() || !library_) return nullptr;
    auto it = faces_.find(path);
    if (it != faces_.end()) return it->second->ok ? it->second : nullptr;
    auto* f = new Face();
    // Stored before the attempt, so a failure is remembered as well and the map owns the entry in
    // both cases.
    faces_[path] = f;
    if (FT_New_Face(lib(library_), path.c_str(), 0, &f->face) != 0) {
        f->face = nullptr;
        engineLog("TextRasterizer: cannot open font %s", path.c_str());
        return nullptr;
    }
    f->ok = true;
    return f;
}

TextBitmap TextRasterizer::render(const std::string& utf8, const TextStyle& style) {
    TextBitmap out;
    const float fontSize = style.fontSize > 0.f ? style.fontSize : 12.f;

    Face* primary = openFace(SystemFonts::getInstance().resolve(style.fontName));
    if (!primary) {
        // The resolved file may exist and yet be one that FreeType cannot open, so the default
        // face gets a try here.
        const std::string& fallback = SystemFonts::getInstance().getDefaultFontPath();
        primary = openFace(fallback);
        if (primary) engineLog("TextRasterizer: using %s for \"%s\"", fallback.c_str(), style.fontName.c_str());
    }
    if (!primary) {
        engineLog("TextRasterizer: no usable font for \"%s\"", style.fontName.c_str());
        return out;
    }
    Face* cjk = nullptr;
    bool cjkLooked = false;

    // Sizes are in 1/64 point, so 12 becomes 768; at 72 dpi one point is one pixel.
    const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(std::lround(fontSize * 64.f));
    auto sizeFace = [&](Face* f) { FT_Set_Char_Size(f->face, 0, charSize, 72, 72); };
    sizeFace(primary);

    // Code points to glyphs, lines split at "\n".
    std::vector<Line> hardLines(1);
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n') {
            hardLines.emplace_back();
            continue;
        }
        if (c == U'\r') continue;
        Glyph g;
        g.code = c;
        g.face = primary->face;
        g.index = FT_Get_Char_Index(primary->face, c);
        // FreeType returns index 0 for a character the face lacks. The CJK face is looked for at
        // the first such character and at most once per render.
        if (g.index == 0) {
            if (!cjkLooked) {
                cjkLooked = true;
                const std::string& cjkPath = SystemFonts::getInstance().getCjkFontPath();
                cjk = cjkPath.empty() || cjkPath == SystemFonts::getInstance().resolve(style.fontName)
                          ? nullptr : openFace(cjkPath);
                if (cjk) sizeFace(cjk);
            }
            FT_UInt alt = cjk ? FT_Get_Char_Index(cjk->face, c) : 0;
            if (alt != 0) {
                g.face = cjk->face;
                g.index = alt;
            } else {
                // The index stays 0, so the primary face's own missing-glyph shape is drawn.
                ++out.missingGlyphs;
            }
        }
        // A glyph that fails to load keeps zero metrics and takes up no width.
        if (FT_Load_Glyph(g.face, g.index, FT_LOAD_DEFAULT) == 0) {
            g.advance = g.face->glyph->advance.x;
            g.inkRight = g.face->glyph->metrics.horiBearingX + g.face->glyph->metrics.width;
            g.inkBelow = g.face->glyph->metrics.height - g.face->glyph->metrics.horiBearingY;
        }
        hardLines.back().glyphs.push_back(g);
    }
    if (out.missingGlyphs > 0)
        engineLog("TextRasterizer: %d characters have no glyph in \"%s\"%s", out.missingGlyphs,
                  style.fontName.c_str(), cjk ? "" : " and no font with CJK glyphs was found");

    std::vector<Line> lines;
    // Zero or negative width leaves the lines as the text has them.
    const FT_Pos wrapWidth = static_cast<FT_Pos>(std::floor(style.dimensions.width * 64.f));
    for (Line& l : hardLines) {
        if (wrapWidth > 0) {
            for (Line& w : wrap(l, wrapWidth)) lines.push_back(std::move(w));
        } else {
            lines.push_back(std::move(l));
        }
    }

    // Vertical metrics: the tallest face in use decides.
    FT_Pos ascender = primary->face->size->metrics.ascender;
    FT_Pos height = primary->face->size->metrics.height;
    if (cjk) {
        ascender = std::max(ascender, cjk->face->size->metrics.ascender);
        height = std::max(height, cjk->face->size->metrics.height);
    }
    // Adding 63 before the division rounds up to whole pixels: a height of 901 gives 964 / 64 =
    // 15.
    const int lineHeight = static_cast<int>((height + 63) / 64);
    const int ascent = static_cast<int>((ascender + 63) / 64);

    FT_Pos widest = 0;
    for (Line& l : lines) widest = std::max(widest, measure(l, nullptr));
    const bool hasText = std::any_of(lines.begin(), lines.end(), [](const Line& l) { return !l.glyphs.empty(); });

    // Empty text has one empty line and no height, while a lone "\n" makes two lines and counts
    // both.
    const int textHeight = hasText || lines.size() > 1 ? lineHeight * static_cast<int>(lines.size()) : 0;
    // Underscores and descenders of the last line may reach below its box
    // (the rounded line height is not always ascent plus descent); a box
    // that follows the text grows to hold them.
    FT_Pos lastInkBelow = 0;
    // lines is never empty here: hardLines starts with one line and wrap returns at least one for
    // each.
    for (const Glyph& g : lines.back().glyphs) lastInkBelow = std::max(lastInkBelow, g.inkBelow);
    // With a line height of 15 and an ascent of 12, 3 rows lie under the baseline; ink 230 deep
    // needs 4, so the overhang is 1.
    const int overhang = hasText ? std::max(0, static_cast<int>((lastInkBelow + 63) / 64) - (lineHeight - ascent)) : 0;
    const int textWidth = static_cast<int>((widest + 63) / 64);
    const bool fitsText = style.dimensions.height <= 0.f;
    out.width = style.dimensions.width > 0.f ? static_cast<int>(std::ceil(style.dimensions.width)) : textWidth;
    out.height = fitsText ? textHeight + overhang : static_cast<int>(std::ceil(style.dimensions.height));
    out.lineCount = static_cast<int>(lines.size());
    out.lineHeight = static_cast<float>(lineHeight);
    // One side being zero leaves no pixels, but the line count and line height are still reported.
    if (out.width <= 0 || out.height <= 0) {
        out.width = std::max(out.width, 0);
        out.height = std::max(out.height, 0);
        out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
        return out;
    }
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);

    // A box that follows the text starts it at its top whatever the
    // alignment: the overhang is room for ink, not slack to share out.
    const int top = fitsText ? 0
                             : static_cast<int>(std::floor(static_cast<float>(out.height - textHeight) *
                                                           alignmentShare(style.vAlignment)));
    const float hShare = alignmentShare(style.hAlignment);
    std::vector<FT_Pos> pens;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        Line& line = lines[li];
        measure(line, &pens);
        const int lineWidth = static_cast<int>((line.width + 63) / 64);
        // A line wider than the box gives a negative offset: 15 in a box of 10, centred, starts at
        // -3, and the bounds checks below clip both ends.
        const int left = static_cast<int>(std::floor(static_cast<float>(out.width - lineWidth) * hShare));
        const int baseline = top + static_cast<int>(li) * lineHeight + ascent;
        for (std::size_t gi = 0; gi < line.glyphs.size(); ++gi) {
            const Glyph& g = line.glyphs[gi];
            // Rendering needs the glyph back in its face's slot, which later loads have
            // overwritten since the first pass.
            if (FT_Load_Glyph(g.face, g.index, FT_LOAD_DEFAULT) != 0) continue;
            if (FT_Render_Glyph(g.face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            const FT_Bitmap& bm = g.face->glyph->bitmap;
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
            const int x0 = left + static_cast<int>(pens[gi] / 64) + g.face->glyph->bitmap_left;
            // bitmap_top counts upward from the baseline while rows count downward, hence the
            // subtraction.
            const int y0 = baseline - g.face->glyph->bitmap_top;
            for (unsigned r = 0; r < bm.rows; ++r) {
                const int y = y0 + static_cast<int>(r);
                if (y < 0 || y >= out.height) continue;
                // Rows are pitch bytes apart, which can differ from the bitmap's width.
                const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch;
                for (unsigned c = 0; c < bm.width; ++c) {
                    const int x = x0 + static_cast<int>(c);
                    if (x < 0 || x >= out.width || src[c] == 0) continue;
                    std::uint8_t* px = &out.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                                                    static_cast<std::size_t>(x)) * 4];
                    // The larger coverage wins where glyphs overlap, so 90 over 200 stays 200 and
                    // a faint edge does not erase its neighbour. Equal colour and alpha make
                    // premultiplied white.
                    const std::uint8_t a = std::max(px[3], static_cast<std::uint8_t>(src[c]));
                    px[0] = px[1] = px[2] = px[3] = a;
                }
            }
        }
    }
    return out;
}

}  // namespace eng
