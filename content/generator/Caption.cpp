#include "Caption.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/label/TextRasterizer.h"

namespace content {

namespace {

constexpr int kMinSize = 10;        // pixels: smaller text does not read
constexpr int kMaxSize = 48;        // large pictures keep a modest caption
constexpr int kReferenceSize = 40;  // measured once, scaled to try sizes
constexpr std::size_t kLongest = 22;  // characters before a name is cut in the middle
const char* const kFace = "Helvetica-Bold";  // DejaVu Sans Bold: thin strokes fade when scaled down

// Byte offsets at which the characters of a UTF-8 text start.
std::vector<std::size_t> charStarts(const std::string& text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

// The first and last characters of a text with an ellipsis between, keeping
// `keep` characters of it in all.
std::string cutMiddle(const std::string& text, std::size_t keep) {
    const std::vector<std::size_t> starts = charStarts(text);
    if (starts.size() <= keep) return text;
    const std::size_t head = (keep + 1) / 2, tail = keep - head;
    return text.substr(0, starts[head]) + "\u2026" + (tail ? text.substr(starts[starts.size() - tail]) : "");
}

// The pixels solid enough to carry text (nine tenths of the picture's
// strongest alpha or more), counted so that any box can be asked at once.
class FilledArea {
public:
    explicit FilledArea(const Canvas& cv) : w_(cv.width), h_(cv.height) {
        const std::size_t count = static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_);
        int strongest = 0;
        for (std::size_t i = 0; i < count; ++i) strongest = std::max<int>(strongest, cv.pixels[i * 4 + 3]);
        const int threshold = std::max(1, strongest * 9 / 10);
        sums_.assign(static_cast<std::size_t>(w_ + 1) * static_cast<std::size_t>(h_ + 1), 0);
        for (int y = 0; y < h_; ++y) {
            const std::uint8_t* alpha = cv.pixels + static_cast<std::size_t>(y) * w_ * 4 + 3;
            const int* above = &sums_[static_cast<std::size_t>(y) * (w_ + 1) + 1];
            int* row = &sums_[static_cast<std::size_t>(y + 1) * (w_ + 1) + 1];
            int run = 0;
            for (int x = 0; x < w_; ++x) {
                run += alpha[x * 4] >= threshold ? 1 : 0;
                row[x] = above[x] + run;
            }
        }
    }

    bool holds(int x, int y, int w, int h) const {
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > w_ || y + h > h_) return false;
        const int count = at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y);
        return count == w * h;
    }

    bool filled(int x, int y) const { return holds(x, y, 1, 1); }
    int width() const { return w_; }

private:
    int at(int x, int y) const { return sums_[static_cast<std::size_t>(y) * (w_ + 1) + x]; }

    int w_, h_;
    std::vector<int> sums_;
};

struct Placement {
    int x = 0, y = 0;  // top-left of the text bitmap
    bool ok = false;
};

int marginFor(int size) { return std::max(2, (size * 3 + 5) / 10); }

// The text box, with margins that keep it off outlines and soft edges,
// centred on an anchor; ok when all of it lies in the filled area.
Placement place(const FilledArea& area, int tw, int th, int size, int ax, int ay) {
    const int my = marginFor(size), mx = std::max(my, area.width() / 16);
    Placement p;
    p.x = ax - tw / 2;
    p.y = ay - th / 2;
    p.ok = area.holds(p.x - mx, p.y - my, tw + 2 * mx, th + 2 * my);
    return p;
}

// Where a caption may sit: the middle, and the middles of the filled runs
// down the centre column (the bands of a frame).
std::vector<std::pair<int, int>> anchorsOf(const Canvas& cv, const FilledArea& area) {
    std::vector<std::pair<int, int>> anchors = {{cv.width / 2, cv.height / 2}};
    const int x = cv.width / 2;
    for (int y = 0; y < cv.height;) {
        if (!area.filled(x, y)) {
            ++y;
            continue;
        }
        const int start = y;
        while (y < cv.height && area.filled(x, y)) ++y;
        const int mid = (start + y) / 2;
        if (mid != cv.height / 2) anchors.emplace_back(x, mid);
    }
    return anchors;
}

eng::TextBitmap renderLine(const std::string& text, int size) {
    eng::TextStyle style;
    style.fontName = kFace;
    style.fontSize = static_cast<float>(size);
    // Room below the line, where an underscore falls.
    style.dimensions.height = std::ceil(static_cast<float>(size) * 1.5f);
    return eng::TextRasterizer::getInstance().render(text, style);
}

// The rows and columns that hold ink; y1 < 0 when there is none.
void inkOf(const eng::TextBitmap& b, int& x0, int& y0, int& x1, int& y1) {
    x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.alphaAt(x, y) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
}

// The ink rows of capitals, descenders and underscores at each size.
using RowsBySize = std::map<int, std::pair<int, int>>;

// The drawn text cut to its own ink across and to the rows of its size down,
// so that every text of a size is as tall and a caption centres as it looks.
eng::TextBitmap render(const std::string& text, int size, RowsBySize& rowsBySize) {
    auto rows = rowsBySize.find(size);
    if (rows == rowsBySize.end()) {
        int x0, y0, x1, y1;
        inkOf(renderLine("Hg_", size), x0, y0, x1, y1);
        rows = rowsBySize.emplace(size, std::make_pair(y0, y1)).first;
    }
    const eng::TextBitmap full = renderLine(text, size);
    int x0, y0, x1, y1;
    inkOf(full, x0, y0, x1, y1);
    eng::TextBitmap ink;
    if (y1 < 0 || rows->second.second < 0) return ink;
    y0 = std::min(y0, rows->second.first);
    y1 = std::max(y1, rows->second.second);
    ink.width = x1 - x0 + 1;
    ink.height = y1 - y0 + 1;
    ink.pixels.resize(static_cast<std::size_t>(ink.width) * static_cast<std::size_t>(ink.height) * 4);
    for (int y = 0; y < ink.height; ++y)
        std::copy_n(&full.pixels[(static_cast<std::size_t>(y + y0) * full.width + x0) * 4],
                    static_cast<std::size_t>(ink.width) * 4, &ink.pixels[static_cast<std::size_t>(y) * ink.width * 4]);
    return ink;
}

// Light text on dark ground, dark text on light ground, in the ground's hue.
Rgba contrastWith(const Canvas& cv, int x0, int y0, int w, int h) {
    long long r = 0, g = 0, b = 0, n = 0;
    for (int y = std::max(0, y0); y < std::min(cv.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(cv.width, x0 + w); ++x) {
            const std::uint8_t* p = cv.pixels + (static_cast<std::size_t>(y) * cv.width + x) * 4;
            r += p[0];
            g += p[1];
            b += p[2];
            ++n;
        }
    if (n == 0) return Rgba{0, 0, 0, 255};
    const int ar = static_cast<int>(r / n), ag = static_cast<int>(g / n), ab = static_cast<int>(b / n);
    const int luma = (299 * ar + 587 * ag + 114 * ab) / 1000;
    if (luma >= 140)
        return Rgba{static_cast<std::uint8_t>(ar / 5), static_cast<std::uint8_t>(ag / 5),
                    static_cast<std::uint8_t>(ab / 5), 255};
    auto lift = [](int c) { return static_cast<std::uint8_t>(c + (255 - c) * 9 / 10); };
    return Rgba{lift(ar), lift(ag), lift(ab), 255};
}

// Colour channels only, and only where the picture is not empty.
void blend(Canvas& cv, const eng::TextBitmap& text, int x0, int y0, Rgba colour) {
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const int a = text.alphaAt(x, y);
            const int cx = x0 + x, cy = y0 + y;
            if (a == 0 || cx < 0 || cy < 0 || cx >= cv.width || cy >= cv.height) continue;
            std::uint8_t* p = cv.pixels + (static_cast<std::size_t>(cy) * cv.width + cx) * 4;
            if (p[3] == 0) continue;
            p[0] = static_cast<std::uint8_t>((p[0] * (255 - a) + colour.r * a + 127) / 255);
            p[1] = static_cast<std::uint8_t>((p[1] * (255 - a) + colour.g * a + 127) / 255);
            p[2] = static_cast<std::uint8_t>((p[2] * (255 - a) + colour.b * a + 127) / 255);
        }
}

// The largest legible size at which the text fits around one of the
// anchors; false when none does.
bool fit(const Canvas& cv, const FilledArea& area, const std::string& text, RowsBySize& rows, eng::TextBitmap& out,
         Placement& where) {
    const eng::TextBitmap ref = render(text, kReferenceSize, rows);
    if (ref.width <= 0 || ref.height <= 0) return false;
    int bestSize = 0;
    std::pair<int, int> bestAnchor;
    for (const auto& anchor : anchorsOf(cv, area)) {
        // Sizes from the reference measure; fitting shrinks with the size.
        auto fitsAt = [&](int size) {
            const int tw = (ref.width * size + kReferenceSize - 1) / kReferenceSize;
            const int th = (ref.height * size + kReferenceSize - 1) / kReferenceSize;
            return place(area, tw, th, size, anchor.first, anchor.second).ok;
        };
        if (!fitsAt(kMinSize)) continue;
        int lo = kMinSize, hi = kMaxSize;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fitsAt(mid)) lo = mid;
            else hi = mid - 1;
        }
        if (lo > bestSize) {
            bestSize = lo;
            bestAnchor = anchor;
        }
    }
    // Hinting makes the drawn text differ a little from the scaled measure.
    for (int size = bestSize; size >= kMinSize; --size) {
        out = render(text, size, rows);
        where = place(area, out.width, out.height, size, bestAnchor.first, bestAnchor.second);
        if (where.ok) return true;
    }
    return false;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string captionFor(const std::string& path) {
    std::string name = baseName(path);
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return cutMiddle(name, kLongest);
}

bool goesWithoutCaption(const std::string& path) {
    static const char* const kNames[] = {
        "comm_brush.png",          // the paint point every tool stamps
        "spo_color_icon.png",      // tinted into each swatch: its colour is the swatch
        "ns_nailClip.png",         // nail masks, multiplied into the polish
        "pe_footnailClip.png",
        "hp_02comb_MaskHair.png",  // the parting mask the comb erases
    };
    const std::string name = baseName(path);
    for (const char* n : kNames)
        if (name == n) return true;
    // Brush tips show the chosen colour.
    if (endsWith(name, "_bc.png")) return true;
    // Patterns are painted through the nail masks; their icons carry the name.
    int set = 0, item = 0;
    char tail = 0;
    if (std::sscanf(name.c_str(), "pattern_%d_%d.pn%c", &set, &item, &tail) == 3 && tail == 'g') return true;
    return false;
}

bool drawCaption(Canvas& cv, const std::string& text) {
    if (cv.width < kCaptionMinWidth || cv.height < kCaptionMinHeight || text.empty()) return false;
    const FilledArea area(cv);
    const std::size_t length = charStarts(text).size();
    RowsBySize rows;
    eng::TextBitmap bitmap;
    Placement where;
    for (std::size_t keep = length; keep >= std::min<std::size_t>(length, 4); --keep) {
        const std::string form = cutMiddle(text, keep);
        if (fit(cv, area, form, rows, bitmap, where)) {
            blend(cv, bitmap, where.x, where.y, contrastWith(cv, where.x, where.y, bitmap.width, bitmap.height));
            return true;
        }
    }
    return false;
}

}  // namespace content
