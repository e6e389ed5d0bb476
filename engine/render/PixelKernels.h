#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/render/BlendFunc.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Bilinear over two rows with the pair of texels at each of row0 and row1
// adjacent in memory (t00 t01 at row0, t10 t11 at row1).
#if defined(__SSE2__)
// Weights (256 - f) in the low four 16-bit lanes and f in the high four.
struct alignas(16) WeightTable {
    std::uint16_t lanes[256][8];
    constexpr WeightTable() : lanes() {
        for (int f = 0; f < 256; ++f)
            for (int k = 0; k < 8; ++k) lanes[f][k] = static_cast<std::uint16_t>(k < 4 ? 256 - f : f);
    }
};
inline constexpr WeightTable kWeights{};

inline __m128i weights(unsigned f) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kWeights.lanes[f])); }
#endif

inline std::uint32_t bilinearPair(const std::uint8_t* row0, const std::uint8_t* row1, unsigned fx, unsigned fy) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i wx = weights(fx), wy = weights(fy);
    const __m128i a =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0)), zero), wx);
    const __m128i b =
        _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1)), zero), wx);
    const __m128i top = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(a, _mm_srli_si128(a, 8)), round), 8);
    const __m128i bottom = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), round), 8);
    const __m128i v = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), wy);
    const __m128i out = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), round), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, zero)));
#else
    std::uint32_t t[4];
    __builtin_memcpy(t, row0, 8);
    __builtin_memcpy(t + 2, row1, 8);
    return bilinear(t[0], t[1], t[2], t[3], fx, fy);
#endif
}

// (a * (256 - w) + b * w + 128) >> 8 on every byte of n pixels: one pass
// of the bilinear filter.
void lerpSpan(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w);

// n bilinear samples with one pair of fractions, output k from texels k and
// k + 1 of both rows: n + 1 texels of each row are read.
void bilinearRow(std::uint8_t* out, const std::uint8_t* row0, const std::uint8_t* row1, int n, unsigned fx,
                 unsigned fy);

}  // namespace eng::pixel
