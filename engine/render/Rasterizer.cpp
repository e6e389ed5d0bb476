#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kSubpixel = 256.0;
// Coordinates beyond this many pixels from the clip are cut first, so the
// fixed-point products stay far inside 64 bits.
constexpr double kGuard = 4096.0;

// Division by 256 rounding down or up, by shifts (arithmetic on negatives).
inline std::int64_t floor256(std::int64_t a) { return a >> 8; }
inline std::int64_t ceil256(std::int64_t a) { return -((-a) >> 8); }

// Rounds half away from zero, like llround; exact here, where v is a float
// times 256 well inside 2^40.
std::int64_t toSubpixel(float v) {
    const double t = static_cast<double>(v) * kSubpixel;
    return static_cast<std::int64_t>(t + (t >= 0 ? 0.5 : -0.5));
}

// A corner, left uninitialised until written (unlike Vec2), so that the
// buffers for the rare cut cost nothing in the common case.
struct Corner {
    float x, y;
};

// Sutherland-Hodgman against one axis-aligned boundary.
int clipAgainst(const Corner* in, int n, Corner* out, int axis, double bound, bool keepBelow) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % n];
        const double va = axis == 0 ? a.x : a.y;
        const double vb = axis == 0 ? b.x : b.y;
        const bool ina = keepBelow ? va <= bound : va >= bound;
        const bool inb = keepBelow ? vb <= bound : vb >= bound;
        if (ina) out[m++] = a;
        if (ina != inb) {
            const double t = (bound - va) / (vb - va);
            out[m++] = Corner{static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t)};
        }
    }
    return m;
}

}  // namespace

bool ConvexRasterizer::setup(const Vec2* points, int count, const PixelRect& clip) {
    edgeCount_ = 0;
    allEdgeCount_ = 0;
    box_ = PixelRect{};
    firstRow_ = 0;
    lastRow_ = -1;
    clip_ = clip;
    if (count < 3 || count > 4 || clip.empty()) return false;

    // Corners near the clip (never NaN or infinite there) of an axis-aligned
    // rectangle, the common sprite, take a short way.
    const double gx0 = clip.x0 - kGuard, gx1 = clip.x1 + kGuard, gy0 = clip.y0 - kGuard, gy1 = clip.y1 + kGuard;
    bool near = count == 4;
    for (int i = 0; i < count && near; ++i)
        near = points[i].x >= gx0 && points[i].x <= gx1 && points[i].y >= gy0 && points[i].y <= gy1;
    if (near && setupRectangle(points, clip)) return firstRow_ <= lastRow_ && firstColumn_ <= lastColumn_;

    int n = count;
    bool far = false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
        far = far || points[i].x < clip.x0 - kGuard || points[i].x > clip.x1 + kGuard ||
              points[i].y < clip.y0 - kGuard || points[i].y > clip.y1 + kGuard;
    }
    // The corners to snap: as given, or cut to the clip's neighbourhood.
    Corner bufA[kMaxVertices], bufB[kMaxVertices];
    for (int i = 0; i < n; ++i) bufA[i] = Corner{points[i].x, points[i].y};
    if (far) {
        n = clipAgainst(bufA, n, bufB, 0, clip.x0 - 2.0, false);
        n = clipAgainst(bufB, n, bufA, 0, clip.x1 + 2.0, true);
        n = clipAgainst(bufA, n, bufB, 1, clip.y0 - 2.0, false);
        n = clipAgainst(bufB, n, bufA, 1, clip.y1 + 2.0, true);
        if (n < 3) return false;
        // Cuts through a polygon of astronomic size round badly and can leave
        // a corner far off still; it belongs on the band that was kept.
        for (int i = 0; i < n; ++i) {
            bufA[i].x = std::clamp(bufA[i].x, static_cast<float>(clip.x0 - 2.0), static_cast<float>(clip.x1 + 2.0));
            bufA[i].y = std::clamp(bufA[i].y, static_cast<float>(clip.y0 - 2.0), static_cast<float>(clip.y1 + 2.0));
        }
    }

    std::int64_t xs[kMaxVertices], ys[kMaxVertices];
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t x = toSubpixel(bufA[i].x);
        const std::int64_t y = toSubpixel(bufA[i].y);
        if (m > 0 && xs[m - 1] == x && ys[m - 1] == y) continue;
        xs[m] = x;
        ys[m] = y;
        ++m;
    }
    if (m > 1 && xs[0] == xs[m - 1] && ys[0] == ys[m - 1]) --m;
    if (m < 3) return false;

    std::int64_t area = 0;
    for (int i = 0; i < m; ++i) {
        const int j = i + 1 == m ? 0 : i + 1;
        area += xs[i] * ys[j] - xs[j] * ys[i];
    }
    if (area == 0) return false;
    if (area < 0) {
        std::reverse(xs, xs + m);
        std::reverse(ys, ys + m);
    }

    std::int64_t minY = ys[0], maxY = ys[0], minX = xs[0], maxX = xs[0];
    std::int64_t rowLo = clip.y0, rowHi = clip.y1 - 1;
    allEdgeCount_ = m;
    fixedLo_ = clip.x0;
    fixedHi_ = clip.x1 - 1;
    for (int i = 0; i < m; ++i) {
        const int j = i + 1 == m ? 0 : i + 1;
        Edge e{xs[i], ys[i], xs[j] - xs[i], ys[j] - ys[i], 0};
        const bool topLeft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
        e.bias = topLeft ? 0 : -1;
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        allEdges_[i] = e;
        if (e.dy == 0) {
            // Bounds the rows: dx * (cy - y0) + bias >= 0.
            if (e.dx > 0) {
                rowLo = std::max(rowLo, ceil256(e.y0 - 128));
            } else {
                rowHi = std::min(rowHi, floor256(e.y0 - 129));
            }
            continue;
        }
        if (e.dx == 0) {
            // dy * (x0 - px) + bias >= 0 for every row: centres px = 256 c + 128
            // from x0 on (left edge) or up to x0 (right edge), x0 itself
            // only on a left edge.
            if (e.dy < 0) {
                fixedLo_ = std::max(fixedLo_, ceil256(e.x0 - 128 + (e.bias != 0)));
            } else {
                fixedHi_ = std::min(fixedHi_, floor256(e.x0 - 128 - (e.bias != 0)));
            }
            continue;
        }
        edges_[edgeCount_++] = e;
    }
    if (fixedLo_ > fixedHi_) return false;
    setBounds(minX, maxX, minY, maxY, rowLo, rowHi, clip);
    return firstRow_ <= lastRow_ && firstColumn_ <= lastColumn_;
}

// Rows whose centre (256 r + 128) lies within [minY, maxY], likewise the
// columns; inside the clip. Then the rows and columns spans can take,
// inside rows [rowLo, rowHi] and the fixed columns too.
inline void ConvexRasterizer::setBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY,
                                        std::int64_t rowLo, std::int64_t rowHi, const PixelRect& clip) {
    box_.y0 = static_cast<int>(std::max<std::int64_t>(ceil256(minY - 128), clip.y0));
    box_.y1 = static_cast<int>(std::min<std::int64_t>(floor256(maxY - 128), clip.y1 - 1)) + 1;
    box_.x0 = static_cast<int>(std::max<std::int64_t>(ceil256(minX - 128), clip.x0));
    box_.x1 = static_cast<int>(std::min<std::int64_t>(floor256(maxX - 128), clip.x1 - 1)) + 1;
    firstRow_ = static_cast<int>(std::max<std::int64_t>(box_.y0, rowLo));
    lastRow_ = static_cast<int>(std::min<std::int64_t>(box_.y1 - 1, rowHi));
    firstColumn_ = static_cast<int>(std::max<std::int64_t>(box_.x0, fixedLo_));
    lastColumn_ = static_cast<int>(std::min<std::int64_t>(box_.x1 - 1, fixedHi_));
}

// Four corners snapped onto an axis-aligned rectangle, the common sprite:
// the same state the general set-up leaves, without its loops. False, with
// nothing set, for any other shape.
inline bool ConvexRasterizer::setupRectangle(const Vec2* p, const PixelRect& clip) {
    const std::int64_t x0 = toSubpixel(p[0].x), y0 = toSubpixel(p[0].y), x1 = toSubpixel(p[1].x), y1 = toSubpixel(p[1].y);
    const std::int64_t x2 = toSubpixel(p[2].x), y2 = toSubpixel(p[2].y), x3 = toSubpixel(p[3].x), y3 = toSubpixel(p[3].y);
    const bool rows = y0 == y1 && x1 == x2 && y2 == y3 && x3 == x0;  // first edge horizontal
    const bool columns = x0 == x1 && y1 == y2 && x2 == x3 && y3 == y0;  // first edge vertical
    if (!rows && !columns) return false;
    const std::int64_t xa = std::min(x0, x2), xb = std::max(x0, x2), ya = std::min(y0, y2), yb = std::max(y0, y2);
    if (xa == xb || ya == yb) return false;
    // Counter-clockwise in the general set-up's sense: top (ya, to the right),
    // right (xb, down), bottom (yb, to the left), left (xa, up).
    allEdgeCount_ = 4;
    allEdges_[0] = Edge{xa, ya, xb - xa, 0, 0};
    allEdges_[1] = Edge{xb, ya, 0, yb - ya, -1};
    allEdges_[2] = Edge{xb, yb, xa - xb, 0, -1};
    allEdges_[3] = Edge{xa, yb, 0, ya - yb, 0};
    fixedLo_ = std::max<std::int64_t>(clip.x0, ceil256(xa - 128));
    fixedHi_ = std::min<std::int64_t>(clip.x1 - 1, floor256(xb - 129));
    if (fixedLo_ > fixedHi_) return true;
    const std::int64_t rowLo = std::max<std::int64_t>(clip.y0, ceil256(ya - 128));
    const std::int64_t rowHi = std::min<std::int64_t>(clip.y1 - 1, floor256(yb - 129));
    setBounds(xa, xb, ya, yb, rowLo, rowHi, clip);
    return true;
}

bool ConvexRasterizer::covers(int x, int y) const {
    if (x < box_.x0 || x >= box_.x1 || y < box_.y0 || y >= box_.y1) return false;
    const std::int64_t px = static_cast<std::int64_t>(x) * 256 + 128, cy = static_cast<std::int64_t>(y) * 256 + 128;
    for (int i = 0; i < allEdgeCount_; ++i) {
        const Edge& e = allEdges_[i];
        if (e.dx * (cy - e.y0) - e.dy * (px - e.x0) + e.bias < 0) return false;
    }
    return true;
}

ConvexRasterizer::Rows::Rows(const ConvexRasterizer& r, int y) : fixedLo_(r.fixedLo_), fixedHi_(r.fixedHi_) {
    const std::int64_t cy = static_cast<std::int64_t>(y) * 256 + 128;
    for (int i = 0; i < r.edgeCount_; ++i) {
        const Edge& e = r.edges_[i];
        // The bound span() takes: from the left -floor((k + 128a) / 256a),
        // from the right floor((k - 128a) / 256a), k growing by 256 dx a row.
        const std::int64_t k = e.dx * (cy - e.y0) + e.dy * e.x0 + e.bias;
        const std::int64_t a = e.dy < 0 ? -e.dy : e.dy;
        Bound& b = bounds_[count_++];
        b.low = e.dy < 0;
        b.d = 256 * a;
        const std::int64_t m = b.low ? k + 128 * a : k - 128 * a;
        b.q = raster::floorDiv(m, b.d);
        b.r = m - b.q * b.d;
        b.stepQ = raster::floorDiv(256 * e.dx, b.d);
        b.stepR = 256 * e.dx - b.stepQ * b.d;
    }
}

}  // namespace eng
