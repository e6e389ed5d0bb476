#include "engine/render/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::pixel {

namespace {

inline unsigned div255(unsigned x) { return x / 255u; }

// Factor indexes, in the order of the kernel table.
enum Factor { kZero, kOne, kSrcColor, kOneMinusSrcColor, kSrcAlpha, kOneMinusSrcAlpha, kDstAlpha,
              kOneMinusDstAlpha, kDstColor, kOneMinusDstColor, kFactorCount };

int factorIndex(BlendFactor f) {
    switch (f) {
        case BlendFactor::ZERO: return kZero;
        case BlendFactor::ONE: return kOne;
        case BlendFactor::SRC_COLOR: return kSrcColor;
        case BlendFactor::ONE_MINUS_SRC_COLOR: return kOneMinusSrcColor;
        case BlendFactor::SRC_ALPHA: return kSrcAlpha;
        case BlendFactor::ONE_MINUS_SRC_ALPHA: return kOneMinusSrcAlpha;
        case BlendFactor::DST_ALPHA: return kDstAlpha;
        case BlendFactor::ONE_MINUS_DST_ALPHA: return kOneMinusDstAlpha;
        case BlendFactor::DST_COLOR: return kDstColor;
        case BlendFactor::ONE_MINUS_DST_COLOR: return kOneMinusDstColor;
    }
    return kOne;
}

template <int F>
inline unsigned factor(const std::uint8_t* s, const std::uint8_t* d, int c) {
    if constexpr (F == kZero) return 0;
    else if constexpr (F == kOne) return 255;
    else if constexpr (F == kSrcColor) return s[c];
    else if constexpr (F == kOneMinusSrcColor) return 255u - s[c];
    else if constexpr (F == kSrcAlpha) return s[3];
    else if constexpr (F == kOneMinusSrcAlpha) return 255u - s[3];
    else if constexpr (F == kDstAlpha) return d[3];
    else if constexpr (F == kOneMinusDstAlpha) return 255u - d[3];
    else if constexpr (F == kDstColor) return d[c];
    else return 255u - d[c];
}

template <int S, int D>
void blendKernel(std::uint8_t* dst, const std::uint8_t* src, int n) {
    for (int i = 0; i < n; ++i, dst += 4, src += 4) {
        std::uint8_t out[4];
        for (int c = 0; c < 4; ++c) {
            const unsigned v = div255(src[c] * factor<S>(src, dst, c) + dst[c] * factor<D>(src, dst, c) + 127);
            out[c] = static_cast<std::uint8_t>(std::min(255u, v));
        }
        std::memcpy(dst, out, 4);
    }
}

using Kernel = void (*)(std::uint8_t*, const std::uint8_t*, int);

template <int S, std::size_t... D>
constexpr std::array<Kernel, kFactorCount> kernelRow(std::index_sequence<D...>) {
    return {&blendKernel<S, static_cast<int>(D)>...};
}

template <std::size_t... S>
constexpr std::array<std::array<Kernel, kFactorCount>, kFactorCount> kernelTable(std::index_sequence<S...>) {
    return {kernelRow<static_cast<int>(S)>(std::make_index_sequence<kFactorCount>())...};
}

constexpr auto kKernels = kernelTable(std::make_index_sequence<kFactorCount>());

Kernel referenceKernel(BlendFunc func) { return kKernels[factorIndex(func.src)][factorIndex(func.dst)]; }

#if defined(__SSE2__)

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// (x + 127) / 255 for 16-bit lanes holding at most 65025.
inline __m128i div255Rounded(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

inline __m128i broadcastAlpha16(__m128i v) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// (d * (255 - sa) + 127) / 255 for four pixels.
inline __m128i scaleByInverseAlpha(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i iaLo = _mm_sub_epi16(full, broadcastAlpha16(sLo));
    const __m128i iaHi = _mm_sub_epi16(full, broadcastAlpha16(sHi));
    return _mm_packus_epi16(div255Rounded(_mm_mullo_epi16(dLo, iaLo)), div255Rounded(_mm_mullo_epi16(dHi, iaHi)));
}

// {ONE, ONE_MINUS_SRC_ALPHA}: s + (d * (255 - sa) + 127) / 255, saturated.
void blendOver(std::uint8_t* dst, const std::uint8_t* src, int n) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load(src + i * 4);
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask));
        if (opaque == 0xFFFF) {
            store(dst + i * 4, s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xFFFF) continue;
        const __m128i d = load(dst + i * 4);
        store(dst + i * 4, _mm_adds_epu8(s, scaleByInverseAlpha(s, d)));
    }
    if (i < n) blendKernel<kOne, kOneMinusSrcAlpha>(dst + i * 4, src + i * 4, n - i);
}

// {ZERO, ONE_MINUS_SRC_ALPHA}: the eraser.
void blendErase(std::uint8_t* dst, const std::uint8_t* src, int n) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load(src + i * 4);
        const __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            store(dst + i * 4, _mm_setzero_si128());
            continue;
        }
        store(dst + i * 4, scaleByInverseAlpha(s, load(dst + i * 4)));
    }
    if (i < n) blendKernel<kZero, kOneMinusSrcAlpha>(dst + i * 4, src + i * 4, n - i);
}

void modulateFast(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_set_epi16(color.a, color.b, color.g, color.r, color.a, color.b, color.g, color.r);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i t = load(in + i * 4);
        const __m128i lo = div255Rounded(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), c));
        const __m128i hi = div255Rounded(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), c));
        store(out + i * 4, _mm_packus_epi16(lo, hi));
    }
    if (i < n) modulateSpanReference(out + i * 4, in + i * 4, n - i, color);
}

#endif


}  // namespace

void blendSpanReference(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    referenceKernel(func)(dst, src, n);
}

void blendSpan(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    if (n <= 0) return;
    if (func == BlendFunc::disable()) {
        if (dst != src) copyBytes(dst, src, static_cast<std::size_t>(n) * 4);
        return;
    }
#if defined(__SSE2__)
    if (func == BlendFunc::alphaPremultiplied()) {
        blendOver(dst, src, n);
        return;
    }
    if (func.src == BlendFactor::ZERO && func.dst == BlendFactor::ONE_MINUS_SRC_ALPHA) {
        blendErase(dst, src, n);
        return;
    }
#endif
    referenceKernel(func)(dst, src, n);
}

void modulateSpanReference(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
    const unsigned c[4] = {color.r, color.g, color.b, color.a};
    for (int i = 0; i < n * 4; ++i) out[i] = static_cast<std::uint8_t>(div255(in[i] * c[i & 3] + 127));
}

void modulateSpan(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
#if defined(__SSE2__)
    modulateFast(out, in, n, color);
#else
    modulateSpanReference(out, in, n, color);
#endif
}

void modulateSpanVarying(std::uint8_t* out, const std::uint8_t* in, int n, const Color4B* colors) {
    for (int i = 0; i < n; ++i) {
        const unsigned c[4] = {colors[i].r, colors[i].g, colors[i].b, colors[i].a};
        for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<std::uint8_t>(div255(in[i * 4 + k] * c[k] + 127));
    }
}

void fillSpan(std::uint8_t* dst, int n, Color4B color) {
    std::uint32_t v;
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(&v, bytes, 4);
    int i = 0;
#if defined(__SSE2__)
    const __m128i all = _mm_set1_epi32(static_cast<int>(v));
    for (; i + 4 <= n; i += 4) store(dst + i * 4, all);
#endif
    for (; i < n; ++i) std::memcpy(dst + i * 4, &v, 4);
}

void reverseSpan(std::uint8_t* out, const std::uint8_t* in, int n) {
    for (int i = 0; i < n; ++i) std::memcpy(out + i * 4, in + (n - 1 - i) * 4, 4);
}

void bilinearRow(std::uint8_t* out, const std::uint8_t* row0, const std::uint8_t* row1, int n, unsigned fx,
                 unsigned fy) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i wl = _mm_set1_epi16(static_cast<short>(256 - fx)), wr = _mm_set1_epi16(static_cast<short>(fx));
    const __m128i wt = _mm_set1_epi16(static_cast<short>(256 - fy)), wb = _mm_set1_epi16(static_cast<short>(fy));
    // The loads of texels k + 1 .. k + 4 stay inside the n + 1 texels.
    auto horizontal = [&](const std::uint8_t* row, __m128i& lo, __m128i& hi) {
        const __m128i left = load(row), right = load(row + 4);
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(left, zero), wl),
                                                        _mm_mullo_epi16(_mm_unpacklo_epi8(right, zero), wr)),
                                          round),
                            8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(left, zero), wl),
                                                        _mm_mullo_epi16(_mm_unpackhi_epi8(right, zero), wr)),
                                          round),
                            8);
    };
    for (; k + 4 <= n; k += 4) {
        __m128i tlo, thi, blo, bhi;
        horizontal(row0 + k * 4, tlo, thi);
        horizontal(row1 + k * 4, blo, bhi);
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(tlo, wt), _mm_mullo_epi16(blo, wb)), round), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(thi, wt), _mm_mullo_epi16(bhi, wb)), round), 8);
        store(out + k * 4, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < n; ++k) {
        std::uint32_t t[4];
        std::memcpy(t, row0 + k * 4, 8);
        std::memcpy(t + 2, row1 + k * 4, 8);
        const std::uint32_t v = bilinear(t[0], t[1], t[2], t[3], fx, fy);
        std::memcpy(out + k * 4, &v, 4);
    }
}

void lerpSpan(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w) {
    int k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w)), wb = _mm_set1_epi16(static_cast<short>(w));
    for (; k + 4 <= n; k += 4) {
        const __m128i x = load(a + k * 4), y = load(b + k * 4);
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb)),
                          round),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb)),
                          round),
            8);
        store(out + k * 4, _mm_packus_epi16(lo, hi));
    }
#endif
    for (int i = k * 4; i < n * 4; ++i)
        out[i] = static_cast<std::uint8_t>((a[i] * (256 - w) + b[i] * w + 128) >> 8);
}

void copyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 64 <= n; i += 64) {
        const __m128i a = load(src + i), b = load(src + i + 16), c = load(src + i + 32), d = load(src + i + 48);
        store(dst + i, a);
        store(dst + i + 16, b);
        store(dst + i + 32, c);
        store(dst + i + 48, d);
    }
    for (; i + 16 <= n; i += 16) store(dst + i, load(src + i));
#endif
    for (; i < n; ++i) dst[i] = src[i];
}

}  // namespace eng::pixel
