#pragma once

// Scalar pieces the vector samplers share: where a bilinear sample's four
// texels are, the weight lanes of each fraction, and the odd pixels at the
// end of a span. Included by the instruction-set files only.

#include <cstdint>
#include <cstring>

#include "engine/render/PixelKernels.h"
#include "engine/render/TexelMath.h"

namespace eng::pixel {
namespace {

// Lanes (256 - f) x 4 and f x 4 for each 8-bit fraction f, and for 256.
struct FractionWeights {
    ColumnWeights of[257];
    constexpr FractionWeights() : of() {
        for (int f = 0; f <= 256; ++f)
            for (int k = 0; k < 8; ++k) of[f].lanes[k] = static_cast<std::uint16_t>(k < 4 ? 256 - f : f);
    }
};
constexpr FractionWeights kFractionWeights{};

// The texel pairs of one bilinear sample: (t00 t01) at top, (t10 t11) at
// bottom, and the weights of the right and lower texels (0 to 256).
struct LinearTap {
    const std::uint8_t* top;
    const std::uint8_t* bottom;
    unsigned fx, fy;
};

// An index clamped to a pair that exists, as the sample needs it: before
// the first texel all the weight goes to the first pair's left texel, at or
// past the last texel to the last pair's right one.
inline int clampToPair(int index, int size, unsigned& weight) {
    if (index < 0) {
        weight = 0;
        return 0;
    }
    if (index > size - 2) {
        weight = 256;
        return size - 2;
    }
    return index;
}

// Whether runs of samples along a span have both their texel pairs, so
// that they need no clamping. The coordinates carry the half fraction.
// Steps under 2^8 texels cannot wrap across a run of a few samples, so
// where its first and its last sample have their pairs, so do those
// between: the indexes between lie between theirs.
class PairSpan {
public:
    PairSpan(const TexelGrid& t, std::uint64_t du, std::uint64_t dv)
        : du_(du), dv_(dv), lastX_(static_cast<std::uint64_t>(t.width - 2)),
          lastY_(static_cast<std::uint64_t>(t.height - 2)),
          shortSteps_(t.width >= 2 && t.height >= 2 && du + kMaxStep < 2 * kMaxStep && dv + kMaxStep < 2 * kMaxStep) {}

    // For the samples at u + k du, v + k dv, k from 0 to steps (at most 15).
    bool inside(std::uint64_t u, std::uint64_t v, int steps) const {
        const auto k = static_cast<std::uint64_t>(steps);
        return shortSteps_ && has(u, v) && has(u + k * du_, v + k * dv_);
    }

private:
    static constexpr std::uint64_t kMaxStep = std::uint64_t(1) << 40;
    // An index before the first texel is, unsigned, past the last pair.
    bool has(std::uint64_t u, std::uint64_t v) const { return (u >> 32) <= lastX_ && (v >> 32) <= lastY_; }
    std::uint64_t du_, dv_, lastX_, lastY_;
    bool shortSteps_;
};

// Textures of one column or row have no pairs; their clamped texels are
// copied into scratch (16 bytes).
inline void linearTap(const TexelGrid& t, std::uint64_t u, std::uint64_t v, LinearTap& tap, std::uint8_t* scratch) {
    int i, j;
    texel::splitLinear(u, i, tap.fx);
    texel::splitLinear(v, j, tap.fy);
    if (t.width >= 2 && t.height >= 2) {
        i = clampToPair(i, t.width, tap.fx);
        j = clampToPair(j, t.height, tap.fy);
        tap.top = t.row(j) + static_cast<std::size_t>(i) * 4;
        tap.bottom = tap.top + t.stride;
        return;
    }
    const int i0 = texel::clampIndex(i, t.width), i1 = texel::clampIndex(i + 1, t.width);
    const std::uint8_t* r0 = t.row(texel::clampIndex(j, t.height));
    const std::uint8_t* r1 = t.row(texel::clampIndex(j + 1, t.height));
    std::memcpy(scratch, r0 + i0 * 4, 4);
    std::memcpy(scratch + 4, r0 + i1 * 4, 4);
    std::memcpy(scratch + 8, r1 + i0 * 4, 4);
    std::memcpy(scratch + 12, r1 + i1 * 4, 4);
    tap.top = scratch;
    tap.bottom = scratch + 8;
}

inline void filterColumnTail(std::uint8_t* out, const std::uint8_t* pair, const ColumnWeights& w) {
    const unsigned wl = w.lanes[0], wr = w.lanes[4];
    for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((pair[c] * wl + pair[c + 4] * wr + 128) >> 8);
}

void sampleNearestScalar(std::uint8_t* out, const TexelGrid& tex, std::uint64_t u, std::uint64_t v,
                         std::uint64_t du, std::uint64_t dv, int n) {
    for (int k = 0; k < n; ++k, u += du, v += dv) {
        const int i = texel::floorIndex(u), j = texel::floorIndex(v);
        const std::uint8_t* p;
        if (static_cast<unsigned>(i) < static_cast<unsigned>(tex.width) &&
            static_cast<unsigned>(j) < static_cast<unsigned>(tex.height)) {
            p = tex.row(j) + static_cast<std::size_t>(i) * 4;
        } else {
            p = tex.row(texel::clampIndex(j, tex.height)) + texel::clampIndex(i, tex.width) * 4;
        }
        std::memcpy(out + k * 4, p, 4);
    }
}

}  // namespace
}  // namespace eng::pixel
