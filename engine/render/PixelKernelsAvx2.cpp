// The AVX2 kernel set: eight pixels a register. Everything below the
// target switch is built for AVX2 and only ever called once the processor
// has said it has it; the headers above it stay baseline code.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/render/BlendFunc.h"
#include "engine/render/KernelSets.h"
#include "engine/render/PixelKernels.h"
#include "engine/render/TexelMath.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "engine/render/SimdSampling.h"
#include "engine/render/SimdSpanKernels.h"

namespace eng::pixel {

namespace {

struct Avx2 {
    using V = __m256i;
    static constexpr int kPixels = 8;

    static V load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(std::uint8_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V zero() { return _mm256_setzero_si256(); }
    static V set16(int x) { return _mm256_set1_epi16(static_cast<short>(x)); }
    static V set64(std::uint64_t x) { return _mm256_set1_epi64x(static_cast<long long>(x)); }
    static V or_(V a, V b) { return _mm256_or_si256(a, b); }
    static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V adds16(V a, V b) { return _mm256_adds_epu16(a, b); }
    static V adds8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V mulhi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    template <int N>
    static V srli16(V a) {
        return _mm256_srli_epi16(a, N);
    }
    // (a * wa + b * wb + 128) >> 8 with wa + wb = 256, as
    // a + ((b - a) * wb + 128) >> 8: one rounding multiply of (b - a) * 128
    // (which fits the lane) by wb, whose product over 2^15 rounds the same way.
    static V lerp16(V a, V b, V, V wb) {
        return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), wb));
    }
    // Per 128-bit half, as the packs are: lo8 holds pixels 0, 1, 4, 5 and
    // hi8 pixels 2, 3, 6, 7, and pack puts them back in order.
    static V lo8(V a) { return _mm256_unpacklo_epi8(a, _mm256_setzero_si256()); }
    static V hi8(V a) { return _mm256_unpackhi_epi8(a, _mm256_setzero_si256()); }
    static V pack(V a, V b) { return _mm256_packus_epi16(a, b); }
    static V alpha16(V a) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    // 255 - alpha in the 16-bit lanes of lo8(s) and hi8(s), straight from
    // the inverted bytes.
    static V inverseAlphaLo(V s) {
        const V pick = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,  //
                                        3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
        return _mm256_shuffle_epi8(_mm256_xor_si256(s, _mm256_set1_epi8(-1)), pick);
    }
    static V inverseAlphaHi(V s) {
        const V pick = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,  //
                                        11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
        return _mm256_shuffle_epi8(_mm256_xor_si256(s, _mm256_set1_epi8(-1)), pick);
    }
    static V alphaBytes() { return _mm256_set1_epi32(static_cast<int>(0xFF000000u)); }
    static bool opaque(V s) { return _mm256_testc_si256(s, alphaBytes()) != 0; }
    static bool transparent(V s) { return _mm256_testz_si256(s, alphaBytes()) != 0; }
    static bool empty(V s) { return _mm256_testz_si256(s, s) != 0; }

    static __m128i loadPair(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    // Four texel pairs (a b) as (a0 a1 b0 b1 | a2 a3 b2 b3), which lo8 and
    // hi8 make lanes (a0 a1 | a2 a3) and (b0 b1 | b2 b3).
    static V pairBytes(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3) {
        const __m128i lo = _mm_unpacklo_epi32(loadPair(p0), loadPair(p1));
        const __m128i hi = _mm_unpacklo_epi32(loadPair(p2), loadPair(p3));
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }
    static void pairs(const std::uint8_t* p0, const std::uint8_t* p1, const std::uint8_t* p2, const std::uint8_t* p3,
                      V& a, V& b) {
        const V x = pairBytes(p0, p1, p2, p3);
        a = lo8(x);
        b = hi8(x);
    }
    // The weights of four consecutive columns in the same lanes.
    static void weights(const ColumnWeights* w, V& left, V& right) {
        const V x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w[0].lanes));
        const V y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w[2].lanes));
        const V p = _mm256_permute2x128_si256(x, y, 0x20), q = _mm256_permute2x128_si256(x, y, 0x31);
        left = _mm256_unpacklo_epi64(p, q);
        right = _mm256_unpackhi_epi64(p, q);
    }
    // Pixels (0 1 4 5 | 2 3 6 7) after a pack of two registers back in order.
    static V ordered(V packed) { return _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)); }
};

void filterColumnsAvx2(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets,
                       const ColumnWeights* weights, int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        Avx2::V a, b, wl, wr;
        const std::int32_t* o = offsets + k;
        Avx2::pairs(row + o[0], row + o[1], row + o[2], row + o[3], a, b);
        Avx2::weights(weights + k, wl, wr);
        const Avx2::V first = lerpLanes<Avx2>(a, b, wl, wr);
        Avx2::pairs(row + o[4], row + o[5], row + o[6], row + o[7], a, b);
        Avx2::weights(weights + k + 4, wl, wr);
        Avx2::store(out + k * 4, Avx2::ordered(Avx2::pack(first, lerpLanes<Avx2>(a, b, wl, wr))));
    }
    for (; k < n; ++k) filterColumnTail(out + k * 4, row + offsets[k], weights[k]);
}

// Where the texel pairs of four samples are and their fractions, for
// samples near the edge: clamping needs no texel that is not there. An
// index before the first column takes the first pair with all the weight
// on its left texel, one at or past the last column the last pair with
// all of it on the right, which gives the same sample; likewise for rows.
// The indexes sit in the low 32 bits of each 64-bit lane, the high ones
// zero.
struct QuadTaps {
    Avx2::V fx, fy;
    const std::uint8_t* top[4];
};

inline Avx2::V clampToPairs(Avx2::V index, Avx2::V fraction, int lastPair, Avx2::V& weight) {
    const Avx2::V zero = _mm256_setzero_si256(), limit = _mm256_set1_epi64x(lastPair);
    const Avx2::V below = _mm256_cmpgt_epi32(zero, index), above = _mm256_cmpgt_epi32(index, limit);
    weight = _mm256_or_si256(_mm256_and_si256(above, _mm256_set1_epi64x(256)),
                             _mm256_andnot_si256(_mm256_or_si256(below, above), fraction));
    return _mm256_max_epi32(_mm256_min_epi32(index, limit), zero);
}

inline void clampedTaps(const TexelGrid& tex, Avx2::V u, Avx2::V v, QuadTaps& q) {
    const Avx2::V mask = _mm256_set1_epi64x(0xFF);
    q.fx = _mm256_and_si256(_mm256_srli_epi64(u, 24), mask);
    q.fy = _mm256_and_si256(_mm256_srli_epi64(v, 24), mask);
    Avx2::V i = _mm256_srli_epi64(u, 32), j = _mm256_srli_epi64(v, 32);
    // Zero-extended, an index before the first pair compares as past the last.
    const Avx2::V inside = _mm256_and_si256(_mm256_cmpgt_epi64(_mm256_set1_epi64x(tex.width - 1), i),
                                            _mm256_cmpgt_epi64(_mm256_set1_epi64x(tex.height - 1), j));
    if (_mm256_movemask_pd(_mm256_castsi256_pd(inside)) != 0xF) {
        i = clampToPairs(i, q.fx, tex.width - 2, q.fx);
        j = clampToPairs(j, q.fy, tex.height - 2, q.fy);
    }
    const Avx2::V offset = _mm256_add_epi64(_mm256_mul_epu32(j, _mm256_set1_epi64x(static_cast<long long>(tex.stride))),
                                            _mm256_slli_epi64(i, 2));
    alignas(32) std::uint64_t o[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(o), offset);
    for (int m = 0; m < 4; ++m) q.top[m] = tex.texels + o[m];
}

// Four bilinear samples as 16-bit lanes (0 1 | 2 3) from the top texel
// pair of each and the weights (0 to 256) of the right and of the lower
// texels, each spread over its pixel's four lanes.
inline Avx2::V bilinearFour(const std::uint8_t* const* top, std::size_t stride, Avx2::V wx, Avx2::V wy) {
    const Avx2::V topPairs = Avx2::pairBytes(top[0], top[1], top[2], top[3]);
    const Avx2::V bottomPairs = Avx2::pairBytes(top[0] + stride, top[1] + stride, top[2] + stride, top[3] + stride);
    // Samples among empty texels are empty.
    if (Avx2::empty(Avx2::or_(topPairs, bottomPairs))) return Avx2::zero();
    const Avx2::V upper = lerpLanes<Avx2>(Avx2::lo8(topPairs), Avx2::hi8(topPairs), wx, wx);
    const Avx2::V lower = lerpLanes<Avx2>(Avx2::lo8(bottomPairs), Avx2::hi8(bottomPairs), wx, wx);
    return lerpLanes<Avx2>(upper, lower, wy, wy);
}

// The low two bytes of each 64-bit lane in that lane's four 16-bit lanes.
inline Avx2::V spreadWord(Avx2::V x) {
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9,  //
                                                   0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9));
}

// The fraction of each 64-bit coordinate (bits 24 to 31) times 128, in the
// lane's four 16-bit lanes.
inline Avx2::V fractionTimes128(Avx2::V c) {
    return _mm256_and_si256(spreadWord(_mm256_srli_epi64(c, 17)), _mm256_set1_epi16(0x7F80));
}

// a + ((b - a) * w + 128) >> 8 from w * 128, for w up to 255 (w * 128 must
// fit the lane): the rounding multiply of b - a by it over 2^15 rounds the
// same way.
inline Avx2::V lerpTimes128(Avx2::V a, Avx2::V b, Avx2::V w128) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), w128));
}

// Four texel pairs at base + o[m], laid out as pairBytes lays them.
inline Avx2::V pairsAt(const std::uint8_t* base, const std::uint64_t* o) {
    return Avx2::pairBytes(base + o[0], base + o[1], base + o[2], base + o[3]);
}

// Four samples at the coordinates in the lanes of u and v (the half
// fraction added), all of which have both their texel pairs: no clamping,
// and fractions under 256.
inline Avx2::V sampleFourInside(const TexelGrid& tex, Avx2::V u, Avx2::V v, Avx2::V stride) {
    const Avx2::V offset = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(v, 32), stride),
                                            _mm256_slli_epi64(_mm256_srli_epi64(u, 32), 2));
    alignas(32) std::uint64_t o[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(o), offset);
    // Each row read from its own base plus the offsets: no pointers to form.
    const Avx2::V topPairs = pairsAt(tex.texels, o), bottomPairs = pairsAt(tex.texels + tex.stride, o);
    if (Avx2::empty(Avx2::or_(topPairs, bottomPairs))) return Avx2::zero();
    const Avx2::V wx = fractionTimes128(u), wy = fractionTimes128(v);
    const Avx2::V upper = lerpTimes128(Avx2::lo8(topPairs), Avx2::hi8(topPairs), wx);
    const Avx2::V lower = lerpTimes128(Avx2::lo8(bottomPairs), Avx2::hi8(bottomPairs), wx);
    return lerpTimes128(upper, lower, wy);
}

// The same for samples that may need clamping.
inline Avx2::V sampleFour(const TexelGrid& tex, Avx2::V u, Avx2::V v, Avx2::V stride, bool inside) {
    if (inside) return sampleFourInside(tex, u, v, stride);
    QuadTaps q;
    clampedTaps(tex, u, v, q);
    return bilinearFour(q.top, tex.stride, spreadWord(q.fx), spreadWord(q.fy));
}

void sampleLinearAvx2(std::uint8_t* out, const TexelGrid& grid, std::uint64_t u, std::uint64_t v, std::uint64_t du,
                      std::uint64_t dv, int n) {
    if (grid.width < 2 || grid.height < 2) {
        // No pair of texels to clamp to.
        for (int k = 0; k < n; ++k, u += du, v += dv) texel::put(out + k * 4, texel::linearSample(grid, u, v));
        return;
    }
    // A copy, which the stores to out cannot change, keeps the texture's
    // fields in registers.
    const TexelGrid tex = grid;
    const PairSpan pairs(tex, du, dv);
    // The half fraction that rounds to the nearest 1/256 is added once here.
    std::uint64_t su = u + texel::kHalfFraction, sv = v + texel::kHalfFraction;
    Avx2::V us = _mm256_set_epi64x(static_cast<long long>(su + 3 * du), static_cast<long long>(su + 2 * du),
                                   static_cast<long long>(su + du), static_cast<long long>(su));
    Avx2::V vs = _mm256_set_epi64x(static_cast<long long>(sv + 3 * dv), static_cast<long long>(sv + 2 * dv),
                                   static_cast<long long>(sv + dv), static_cast<long long>(sv));
    const Avx2::V du4 = _mm256_set1_epi64x(static_cast<long long>(4 * du));
    const Avx2::V dv4 = _mm256_set1_epi64x(static_cast<long long>(4 * dv));
    const Avx2::V stride = _mm256_set1_epi64x(static_cast<long long>(tex.stride));
    alignas(32) std::uint8_t last[32];
    for (int k = 0; k < n; k += 8, su += 8 * du, sv += 8 * dv) {
        const bool inside = pairs.inside(su, sv, 7);
        const Avx2::V first = sampleFour(tex, us, vs, stride, inside);
        us = _mm256_add_epi64(us, du4);
        vs = _mm256_add_epi64(vs, dv4);
        Avx2::V second = first;
        if (k + 4 < n) second = sampleFour(tex, us, vs, stride, inside);
        us = _mm256_add_epi64(us, du4);
        vs = _mm256_add_epi64(vs, dv4);
        const Avx2::V eight = Avx2::ordered(Avx2::pack(first, second));
        if (k + 8 <= n) {
            Avx2::store(out + k * 4, eight);
        } else {
            Avx2::store(last, eight);
            copyFew(out + k * 4, last, n - k);
        }
    }
}

constexpr SpanKernels kAvx2{&blendKernelSimd<Avx2>, &blendRectKernelSimd<Avx2>, &blendSimd<Avx2>,
                            &fillSimd<Avx2>, &fillRectSimd<Avx2>, &modulateSimd<Avx2>,
                            &lerpSimd<Avx2>, &lerpOverSimd<Avx2>, &filterColumnsAvx2,
                            &gatherSimd<Avx2>, &sampleLinearAvx2, &sampleNearestScalar};

}  // namespace

const SpanKernels& avx2Kernels() { return kAvx2; }

}  // namespace eng::pixel

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

#endif
