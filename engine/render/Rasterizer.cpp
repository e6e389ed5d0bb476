#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kSubpixel = 256.0;
// Coordinates beyond this many pixels from the clip are cut first, so the
// fixed-point products stay far inside 64 bits.
constexpr double kGuard = 4096.0;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// Sutherland-Hodgman against one axis-aligned boundary.
int clipAgainst(const Vec2* in, int n, Vec2* out, int axis, double bound, bool keepBelow) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = in[i];
        const Vec2& b = in[(i + 1) % n];
        const double va = axis == 0 ? a.x : a.y;
        const double vb = axis == 0 ? b.x : b.y;
        const bool ina = keepBelow ? va <= bound : va >= bound;
        const bool inb = keepBelow ? vb <= bound : vb >= bound;
        if (ina) out[m++] = a;
        if (ina != inb) {
            const double t = (bound - va) / (vb - va);
            out[m++] = Vec2(static_cast<float>(a.x + (b.x - a.x) * t), static_cast<float>(a.y + (b.y - a.y) * t));
        }
    }
    return m;
}

}  // namespace

bool ConvexRasterizer::setup(const Vec2* points, int count, const PixelRect& clip) {
    edgeCount_ = 0;
    firstRow_ = 0;
    lastRow_ = -1;
    clip_ = clip;
    if (count < 3 || count > 4 || clip.empty()) return false;

    Vec2 bufA[kMaxVertices], bufB[kMaxVertices];
    int n = count;
    bool far = false;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return false;
        bufA[i] = points[i];
        far = far || points[i].x < clip.x0 - kGuard || points[i].x > clip.x1 + kGuard ||
              points[i].y < clip.y0 - kGuard || points[i].y > clip.y1 + kGuard;
    }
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
        const std::int64_t x = std::llround(static_cast<double>(bufA[i].x) * kSubpixel);
        const std::int64_t y = std::llround(static_cast<double>(bufA[i].y) * kSubpixel);
        if (m > 0 && xs[m - 1] == x && ys[m - 1] == y) continue;
        xs[m] = x;
        ys[m] = y;
        ++m;
    }
    if (m > 1 && xs[0] == xs[m - 1] && ys[0] == ys[m - 1]) --m;
    if (m < 3) return false;

    std::int64_t area = 0;
    for (int i = 0; i < m; ++i) {
        const int j = (i + 1) % m;
        area += xs[i] * ys[j] - xs[j] * ys[i];
    }
    if (area == 0) return false;
    if (area < 0) {
        std::reverse(xs, xs + m);
        std::reverse(ys, ys + m);
    }

    std::int64_t minY = ys[0], maxY = ys[0];
    fixedLo_ = clip.x0;
    fixedHi_ = clip.x1 - 1;
    for (int i = 0; i < m; ++i) {
        const int j = (i + 1) % m;
        Edge e{xs[i], ys[i], xs[j] - xs[i], ys[j] - ys[i], 0};
        const bool topLeft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
        e.bias = topLeft ? 0 : -1;
        minY = std::min(minY, ys[i]);
        maxY = std::max(maxY, ys[i]);
        if (e.dx == 0) {
            // -dy * px + dy * x0 + bias >= 0 for every row.
            const std::int64_t k = e.dy * e.x0 + e.bias;
            const std::int64_t a = e.dy < 0 ? -e.dy : e.dy;
            if (e.dy < 0) {
                fixedLo_ = std::max(fixedLo_, ceilDiv(-k - 128 * a, 256 * a));
            } else {
                fixedHi_ = std::min(fixedHi_, floorDiv(k - 128 * a, 256 * a));
            }
            continue;
        }
        edges_[edgeCount_++] = e;
    }
    if (fixedLo_ > fixedHi_) return false;
    // Rows whose centre (256 r + 128) lies within [minY, maxY].
    const std::int64_t first = ceilDiv(minY - 128, 256);
    const std::int64_t last = floorDiv(maxY - 128, 256);
    firstRow_ = static_cast<int>(std::max<std::int64_t>(first, clip.y0));
    lastRow_ = static_cast<int>(std::min<std::int64_t>(last, clip.y1 - 1));
    return firstRow_ <= lastRow_;
}

bool ConvexRasterizer::span(int y, int& x0, int& x1) const {
    const std::int64_t cy = static_cast<std::int64_t>(y) * 256 + 128;
    std::int64_t lo = fixedLo_;
    std::int64_t hi = fixedHi_;
    for (int i = 0; i < edgeCount_; ++i) {
        const Edge& e = edges_[i];
        // Edge function at centre px: -dy * px + k, inside when >= -bias.
        const std::int64_t k = e.dx * (cy - e.y0) + e.dy * e.x0 + e.bias;
        if (e.dy == 0) {
            if (k < 0) return false;
        } else if (e.dy < 0) {
            const std::int64_t a = -e.dy;
            lo = std::max(lo, ceilDiv(-k - 128 * a, 256 * a));
        } else {
            const std::int64_t a = e.dy;
            hi = std::min(hi, floorDiv(k - 128 * a, 256 * a));
        }
        if (lo > hi) return false;
    }
    x0 = static_cast<int>(lo);
    x1 = static_cast<int>(hi + 1);
    return true;
}

}  // namespace eng
