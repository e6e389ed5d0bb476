#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"

// Span kernels of the rasterizer over RGBA8 bytes. Every kernel gives the
// same bytes as its scalar reference; the references are kept for tests.
namespace eng::pixel {

// Blends n source pixels onto n destination pixels.
void blendSpan(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func);
void blendSpanReference(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func);

// out = (in * colour + 127) / 255 per channel.
void modulateSpan(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color);
void modulateSpanReference(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color);
// The same with a colour for each pixel.
void modulateSpanVarying(std::uint8_t* out, const std::uint8_t* in, int n, const Color4B* colors);

// Sets n pixels to one value.
void fillSpan(std::uint8_t* dst, int n, Color4B color);
// Copies n pixels in reverse order.
void reverseSpan(std::uint8_t* out, const std::uint8_t* in, int n);

// Bilinear filter of four texels with 8-bit fractions, rounded after the
// horizontal and after the vertical pass; zero fractions return t00 exactly.
inline std::uint32_t bilinear(std::uint32_t t00, std::uint32_t t01, std::uint32_t t10, std::uint32_t t11,
                              unsigned fx, unsigned fy) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned a = (t00 >> shift) & 0xFF, b = (t01 >> shift) & 0xFF;
        const unsigned c = (t10 >> shift) & 0xFF, d = (t11 >> shift) & 0xFF;
        const unsigned top = (a * (256 - fx) + b * fx + 128) >> 8;
        const unsigned bottom = (c * (256 - fx) + d * fx + 128) >> 8;
        out |= ((top * (256 - fy) + bottom * fy + 128) >> 8) << shift;
    }
    return out;
}

// Bilinear over two rows with the pair of texels at each of row0 and row1
// adjacent in memory (t00 t01 at row0, t10 t11 at row1).
std::uint32_t bilinearPair(const std::uint8_t* row0, const std::uint8_t* row1, unsigned fx, unsigned fy);

}  // namespace eng::pixel
