#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"

// Span kernels of the rasterizer over RGBA8 bytes. They come in sets: the
// scalar reference, SSE2, and AVX2 where the processor has it. Every set
// gives the same bytes as the reference; tests hold each set to it.
namespace eng::pixel {

enum class KernelSet : std::uint8_t { Reference, Sse2, Avx2 };

bool isAvailable(KernelSet set);
// The fastest set this processor runs.
KernelSet fastestKernelSet();
const char* kernelSetName(KernelSet set);

// A texture's texels as the samplers read them.
struct TexelGrid {
    const std::uint8_t* texels = nullptr;
    int width = 0, height = 0;
    std::size_t stride = 0;  // bytes from one row to the next
    const std::uint8_t* row(int y) const { return texels + static_cast<std::size_t>(y) * stride; }
};

// Weights of one column of the horizontal bilinear pass: four lanes of the
// left texel's weight, then four of the right one's; the two add up to 256.
struct ColumnWeights {
    std::uint16_t lanes[8];
};

// Blends n source pixels onto n destination pixels with one blend function.
using BlendKernel = void (*)(std::uint8_t* dst, const std::uint8_t* src, int n);

// Rows of n pixels blended onto rows of n pixels, each row the given
// number of bytes after the last on both sides.
struct BlendRect {
    std::uint8_t* dst;
    std::ptrdiff_t dstStride;
    const std::uint8_t* src;
    std::ptrdiff_t srcStride;
    int n, rows;
};
using BlendRectKernel = void (*)(const BlendRect& rect);

struct SpanKernels {
    // The kernel of a blend function, picked once for many spans.
    BlendKernel (*blendKernel)(BlendFunc func);
    // The same for a rectangle in one call; null where a set has none for
    // the function (then the rows go through blendKernel).
    BlendRectKernel (*blendRectKernel)(BlendFunc func);
    void (*blend)(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func);
    // Sets n pixels to one value (its bytes in memory order); the same for
    // rows of n pixels, each stride bytes after the last.
    void (*fill)(std::uint8_t* dst, int n, std::uint32_t value);
    void (*fillRect)(std::uint8_t* dst, std::ptrdiff_t stride, int n, int rows, std::uint32_t value);
    // out = (in * colour + 127) / 255 per channel.
    void (*modulate)(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color);
    // out = (a * (256 - w) + b * w + 128) >> 8 on every byte, w in 0..256.
    void (*lerp)(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w);
    // The same blended over dst with {ONE, ONE_MINUS_SRC_ALPHA}.
    void (*lerpOver)(std::uint8_t* dst, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w);
    // Column k filters the texel pair at row + offsets[k] with weights[k]
    // (both texels of the pair must exist).
    void (*filterColumns)(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets,
                          const ColumnWeights* weights, int n);
    // out[k] = the texel at row + offsets[k].
    void (*gather)(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets, int n);
    // n samples at 32.32 fixed-point texel coordinates (u + k du, v + k dv),
    // clamped to the edge: bilinear (the half-texel shift already taken off
    // u and v) or nearest.
    void (*sampleLinear)(std::uint8_t* out, const TexelGrid& tex, std::uint64_t u, std::uint64_t v,
                         std::uint64_t du, std::uint64_t dv, int n);
    void (*sampleNearest)(std::uint8_t* out, const TexelGrid& tex, std::uint64_t u, std::uint64_t v,
                          std::uint64_t du, std::uint64_t dv, int n);
};

// The kernels of a set; an unavailable set gives the reference.
const SpanKernels& spanKernels(KernelSet set);

// The fastest set's kernels and the reference ones, by name.
void blendSpan(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func);
void blendSpanReference(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func);
void modulateSpan(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color);
void modulateSpanReference(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color);
// The same with a colour for each pixel.
void modulateSpanVarying(std::uint8_t* out, const std::uint8_t* in, int n, const Color4B* colors);

// Sets n pixels to one value.
void fillSpan(std::uint8_t* dst, int n, Color4B color);
// Copies n pixels in reverse order.
void reverseSpan(std::uint8_t* out, const std::uint8_t* in, int n);
// Copies bytes with plain vector moves; the C library's copy is slow for
// row-sized blocks on some machines.
void copyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n);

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

}  // namespace eng::pixel
