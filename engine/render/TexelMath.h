#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/Color.h"
#include "engine/render/PixelKernels.h"

// Fixed-point helpers shared by the rasterizer's drawing paths; engine-internal.
namespace eng::texel {

constexpr double kFixedOne = 4294967296.0;  // texel coordinates in 32.32 fixed point
constexpr std::uint64_t kHalfFraction = std::uint64_t(1) << 23;

// Rounds half away from zero, like llround, without the library call.
inline std::uint64_t toFixed(double v) {
    const double t = std::clamp(v, -1073741824.0, 1073741824.0) * kFixedOne;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(t + (t >= 0 ? 0.5 : -0.5)));
}

// Bilinear sample position -> first texel and the 8-bit fraction, rounded
// to the nearest 1/256.
inline void splitLinear(std::uint64_t s, int& index, unsigned& fraction) {
    const auto r = static_cast<std::int64_t>(s + kHalfFraction);
    index = static_cast<int>(r >> 32);
    fraction = static_cast<unsigned>((r >> 24) & 0xFF);
}

// a + x * step in wrapping 64-bit arithmetic, x taken as signed.
inline std::uint64_t step(std::uint64_t a, int x, std::uint64_t by) {
    return a + static_cast<std::uint64_t>(static_cast<std::int64_t>(x)) * by;
}

// Whether n coordinates first, first + by, ... fall one texel apart with
// one fraction: texel first + sign * k for the k-th. The texel index less
// k (or plus k), and the fraction, are affine in k, so what both ends show
// holds for those between.
struct UnitSteps {
    bool found;
    int sign;
    std::int64_t first;
    unsigned fraction;  // always 0 for nearest
};

inline UnitSteps unitSteps(std::uint64_t first, std::uint64_t by, int n, bool linear) {
    constexpr std::uint64_t kOne = std::uint64_t(1) << 32;
    if (linear) first += texel::kHalfFraction;
    const std::uint64_t last = first + static_cast<std::uint64_t>(n - 1) * by;
    for (int sign : {1, -1}) {
        const std::uint64_t unit = sign > 0 ? kOne : -kOne;
        const auto deviation = static_cast<std::int64_t>(by - unit);
        if (deviation <= -(std::int64_t(1) << 40) || deviation >= (std::int64_t(1) << 40)) continue;
        const auto e0 = static_cast<std::int64_t>(first);
        const auto e1 = static_cast<std::int64_t>(last - static_cast<std::uint64_t>(n - 1) * unit);
        // The same texel offset and, for bilinear, the same fraction at both ends.
        const int bucket = linear ? 24 : 32;
        if ((e0 >> bucket) != (e1 >> bucket)) continue;
        return {true, sign, e0 >> 32, linear ? static_cast<unsigned>((e0 >> 24) & 0xFF) : 0u};
    }
    return {false, 0, 0, 0};
}

inline int floorIndex(std::uint64_t s) { return static_cast<int>(static_cast<std::int64_t>(s) >> 32); }

inline int clampIndex(int v, int size) { return v < 0 ? 0 : (v >= size ? size - 1 : v); }

inline std::uint32_t load(const std::uint8_t* row, int x) {
    std::uint32_t t;
    std::memcpy(&t, row + x * 4, 4);
    return t;
}

inline void put(std::uint8_t* out, std::uint32_t v) { std::memcpy(out, &v, 4); }

// One sample at fixed-point texel coordinates, clamped to the edge: the
// bilinear filter of the four texels around (u, v), the half-texel shift
// already taken off, or the texel (u, v) lies in.
inline std::uint32_t linearSample(const pixel::TexelGrid& t, std::uint64_t u, std::uint64_t v) {
    int i, j;
    unsigned fx, fy;
    splitLinear(u, i, fx);
    splitLinear(v, j, fy);
    const int i0 = clampIndex(i, t.width), i1 = clampIndex(i + 1, t.width);
    const std::uint8_t* r0 = t.row(clampIndex(j, t.height));
    const std::uint8_t* r1 = t.row(clampIndex(j + 1, t.height));
    return pixel::bilinear(load(r0, i0), load(r0, i1), load(r1, i0), load(r1, i1), fx, fy);
}

inline std::uint32_t nearestSample(const pixel::TexelGrid& t, std::uint64_t u, std::uint64_t v) {
    return load(t.row(clampIndex(floorIndex(v), t.height)), clampIndex(floorIndex(u), t.width));
}

// Vertex colours of a span from their planes, rounded to bytes.
inline void spanColors(Color4B* out, int y, int x0, int n, const double* c0, const double* cx, const double* cy) {
    const double py = y + 0.5;
    for (int i = 0; i < n; ++i) {
        const double px = x0 + i + 0.5;
        std::uint8_t bytes[4];
        for (int k = 0; k < 4; ++k) {
            const double value = c0[k] + cx[k] * px + cy[k] * py;
            bytes[k] = static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
        out[i] = Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
}

}  // namespace eng::texel
