#pragma once

#include <cstdint>

namespace eng {

// Blend factors with the numbers GL gives them, so values read from content
// files mean the same thing here.
enum class BlendFactor : std::uint16_t {
    ZERO = 0,
    ONE = 1,
    SRC_COLOR = 0x0300,
    ONE_MINUS_SRC_COLOR = 0x0301,
    SRC_ALPHA = 0x0302,
    ONE_MINUS_SRC_ALPHA = 0x0303,
    DST_ALPHA = 0x0304,
    ONE_MINUS_DST_ALPHA = 0x0305,
    DST_COLOR = 0x0306,
    ONE_MINUS_DST_COLOR = 0x0307,
};

// out = min(255, (src * srcFactor + dst * dstFactor + 127) / 255) on each of
// the four channels, factors taken as bytes.
struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // Premultiplied "over", the default of every textured node.
    static constexpr BlendFunc alphaPremultiplied() { return {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc alphaNonPremultiplied() {
        return {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    // Replaces the destination.
    static constexpr BlendFunc disable() { return {BlendFactor::ONE, BlendFactor::ZERO}; }
    static constexpr BlendFunc additive() { return {BlendFactor::SRC_ALPHA, BlendFactor::ONE}; }
};

bool isBlendFactor(unsigned value);

}  // namespace eng
