#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/base/Geometry.h"

namespace eng {

namespace raster {
inline std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
inline std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }
}  // namespace raster

// Integer pixel rectangle, x1 and y1 exclusive.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Scan conversion of a convex polygon in pixel space (x right, y to the next
// stored row). Vertices are snapped to 1/256 pixel; a pixel is covered when
// its centre lies inside, and a centre on an edge belongs to the polygon
// only for a top or left edge, so polygons that share an edge never both
// cover a pixel.
class ConvexRasterizer {
public:
    static constexpr int kMaxVertices = 12;

    // False when nothing of the polygon can be covered inside clip.
    bool setup(const Vec2* points, int count, const PixelRect& clip);
    int firstRow() const { return firstRow_; }
    int lastRow() const { return lastRow_; }  // inclusive
    // No sloped edges: every row from firstRow() to lastRow() spans the
    // columns from firstColumn() to lastColumn().
    bool isRectangle() const { return edgeCount_ == 0; }
    // Columns [first, last] that hold every span; exact for rectangles.
    int firstColumn() const { return firstColumn_; }
    int lastColumn() const { return lastColumn_; }
    // Columns [x0, x1) covered in row y; false when none.
    bool span(int y, int& x0, int& x1) const {
        const std::int64_t cy = static_cast<std::int64_t>(y) * 256 + 128;
        std::int64_t lo = fixedLo_;
        std::int64_t hi = fixedHi_;
        for (int i = 0; i < edgeCount_; ++i) {
            const Edge& e = edges_[i];
            // Edge function at centre px: -dy * px + k, inside when >= 0.
            const std::int64_t k = e.dx * (cy - e.y0) + e.dy * e.x0 + e.bias;
            if (e.dy < 0) {
                const std::int64_t a = -e.dy;
                lo = std::max(lo, raster::ceilDiv(-k - 128 * a, 256 * a));
            } else {
                const std::int64_t a = e.dy;
                hi = std::min(hi, raster::floorDiv(k - 128 * a, 256 * a));
            }
            if (lo > hi) return false;
        }
        x0 = static_cast<int>(lo);
        x1 = static_cast<int>(hi + 1);
        return true;
    }
    // The spans of rows y, y + 1, ... in turn, as span() gives them. Each
    // sloped edge's bound is a quotient stepped from row to row with its
    // remainder, so a row costs no division.
    class Rows {
    public:
        Rows(const ConvexRasterizer& r, int y);
        // The current row's span (false when none), then on to the next row.
        bool next(int& x0, int& x1) {
            std::int64_t lo = fixedLo_, hi = fixedHi_;
            for (int i = 0; i < count_; ++i) {
                Bound& b = bounds_[i];
                if (b.low) {
                    lo = std::max(lo, -b.q);
                } else {
                    hi = std::min(hi, b.q);
                }
                b.q += b.stepQ;
                b.r += b.stepR;
                if (b.r >= b.d) {
                    b.r -= b.d;
                    ++b.q;
                }
            }
            if (lo > hi) return false;
            x0 = static_cast<int>(lo);
            x1 = static_cast<int>(hi + 1);
            return true;
        }

    private:
        // floor(m / d) as q and r, 0 <= r < d, and m's step per row likewise.
        struct Bound {
            std::int64_t q, r, d, stepQ, stepR;
            bool low;  // a bound from the left, -q; else from the right, q
        };
        Bound bounds_[kMaxVertices];
        int count_ = 0;
        std::int64_t fixedLo_, fixedHi_;
    };
    // The definition spans are held to: pixel (x, y) on its own, its centre
    // against every edge. Only pixels inside box() can be covered.
    bool covers(int x, int y) const;
    const PixelRect& box() const { return box_; }

private:
    struct Edge {
        std::int64_t x0, y0, dx, dy;
        std::int64_t bias;  // 0 on top and left edges, -1 elsewhere
    };
    bool setupRectangle(const Vec2* points, const PixelRect& clip);
    void setBounds(std::int64_t minX, std::int64_t maxX, std::int64_t minY, std::int64_t maxY, std::int64_t rowLo,
                   std::int64_t rowHi, const PixelRect& clip);
    Edge allEdges_[kMaxVertices];
    int allEdgeCount_ = 0;
    // The sloped edges; vertical edges bound every row alike and
    // horizontal ones the rows, so they are folded in once.
    Edge edges_[kMaxVertices];
    int edgeCount_ = 0;
    std::int64_t fixedLo_ = 0, fixedHi_ = 0;
    int firstRow_ = 0;
    int lastRow_ = -1;
    int firstColumn_ = 0;
    int lastColumn_ = -1;
    PixelRect box_;
    PixelRect clip_;
};

}  // namespace eng
