/*
 * Places the glyphs of a text in two passes, because neither the box height nor the widest line is
 * known until the whole text has been read. The first pass walks a pen along each line and stores
 * y downwards from that line's top; the second shifts lines for alignment and turns y upwards.
 * Both share the quads list, in which each line owns a consecutive run.
 */
#include "engine/label/BitmapTextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/label/BitmapFont.h"

namespace eng {

BitmapTextLayout BitmapTextLayout::build(const BitmapFont& font, const std::u32string& text,
                                         TextHAlignment alignment) {
    BitmapTextLayout out;
    if (text.empty()) return out;

    struct Line {
        std::size_t first = 0;
        std::size_t count = 0;
        float width = 0.f;
    };
    // One line exists from the start, and each newline adds another, so a text ending in a newline
    // gets an empty last line that counts towards the height.
    std::vector<Line> lines(1);
    const float lineHeight = static_cast<float>(font.getLineHeight());

    // First pass: glyphs on lines with y measured down from the line's top.
    float pen = 0.f;
    char32_t previous = 0;
    bool havePrevious = false;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.push_back(Line{out.quads.size(), 0, 0.f});
            pen = 0.f;
            havePrevious = false;
            continue;
        }
        const BitmapGlyph* g = font.glyph(c);
        if (!g) {
            // A missing glyph neither moves the pen nor replaces `previous`, so its neighbours are
            // kerned as if they stood side by side.
            if (std::find(out.missing.begin(), out.missing.end(), c) == out.missing.end()) out.missing.push_back(c);
            continue;
        }
        if (havePrevious) pen += static_cast<float>(font.kerning(previous, c));
        Quad q;
        q.id = c;
        q.source = g->source;
        q.page = g->page;
        // For now y is the distance from the line's top down to the glyph's lower edge.
        q.origin = Vec2(pen + static_cast<float>(g->xOffset), static_cast<float>(g->yOffset) + g->source.size.height);
        out.quads.push_back(q);
        Line& line = lines.back();
        ++line.count;
        pen += static_cast<float>(g->xAdvance);
        // A glyph's picture can reach past its advance, so the width takes whichever goes further
        // right.
        line.width = std::max({line.width, pen, q.origin.x + g->source.size.width});
        previous = c;
        havePrevious = true;
    }

    float width = 0.f;
    for (const Line& l : lines) width = std::max(width, l.width);
    out.lineCount = static_cast<int>(lines.size());
    out.size = Size(width, lineHeight * static_cast<float>(out.lineCount));

    // Second pass: flip to y up and align.
    const float share = alignmentShare(alignment);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        const float top = out.size.height - lineHeight * static_cast<float>(li);
        // Rounded down to stay on whole pixels: 51 spare pixels at a share of 0.5 shift the line
        // by 25.
        const float shift = std::floor((width - l.width) * share);
        for (std::size_t k = l.first; k < l.first + l.count; ++k) {
            Quad& q = out.quads[k];
            // With two lines of height 20 the second has its top at 40 - 20 = 20; a glyph whose
            // lower edge lies 14 below that ends up at y = 6.
            q.origin = Vec2(q.origin.x + shift, top - q.origin.y);
        }
    }
    return out;
}

}  // namespace eng
