// The SSE2 kernel set: four pixels a register.
#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "engine/render/BlendFunc.h"
#include "engine/render/KernelSets.h"
#include "engine/render/PixelKernels.h"
#include "engine/render/TexelMath.h"

#include "engine/render/SimdSpanKernels.h"
#include "engine/render/SimdSampling.h"

namespace eng::pixel {

namespace {

// Filters and samples pixels in 128-bit registers, widening bytes to 16-bit lanes for the
// arithmetic and packing them back. The struct supplies the register type and operations with
// which the shared span templates are instantiated, and the column filter and bilinear sampler
// here use the same operations. Both work on two pixels per widened register and join two such
// halves into one store of four. Leftover pixels are handled apart, so that no store runs past the
// end of the output.
struct Sse2 {
    using V = __m128i;
    static constexpr int kPixels = 4;

    static V load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(std::uint8_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V zero() { return _mm_setzero_si128(); }
    static V set16(int x) { return _mm_set1_epi16(static_cast<short>(x)); }
    static V set64(std::uint64_t x) { return _mm_set1_epi64x(static_cast<long long>(x)); }
    static V or_(V a, V b) { return _mm_or_si128(a, b); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    // Saturates at 65535 instead of wrapping.
    static V adds16(V a, V b) { return _mm_adds_epu16(a, b); }
    static V adds8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    // The upper half of the unsigned 32-bit product, of which mullo16 gives the lower half.
    static V mulhi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    template <int N>
    static V srli16(V a) {
        return _mm_srli_epi16(a, N);
    }
    // (a * wa + b * wb + 128) >> 8, wa + wb = 256.
    static V lerp16(V a, V b, V wa, V wb) {
        // With byte inputs the sum is at most 255 * 256 + 128 = 65408, so it fits an unsigned
        // lane. It can pass 32767, so the shift has to be the logical one.
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)),
                                            _mm_set1_epi16(128)),
                              8);
    }
    // Zero-extends pixels 0 and 1 to 16-bit lanes; hi8 does the same for pixels 2 and 3, and
    // pack(lo, hi) restores the order.
    static V lo8(V a) { return _mm_unpacklo_epi8(a, _mm_setzero_si128()); }
    static V hi8(V a) { return _mm_unpackhi_epi8(a, _mm_setzero_si128()); }
    // Reads the lanes as signed and clamps to 0 to 255, so a lane above 32767 would come out as 0.
    static V pack(V a, V b) { return _mm_packus_epi16(a, b); }
    static V alpha16(V a) {
        // Copies lane 3 of each pixel, its alpha, over that pixel's four lanes.
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    }
    // 255 - alpha in the 16-bit lanes of lo8(s) and hi8(s).
    static V inverseAlphaLo(V s) { return _mm_sub_epi16(_mm_set1_epi16(255), alpha16(lo8(s))); }
    static V inverseAlphaHi(V s) { return _mm_sub_epi16(_mm_set1_epi16(255), alpha16(hi8(s))); }
    static int zeroBytes(V s) { return _mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_setzero_si128())); }
    static bool opaque(V s) {
        // The mask has one bit per byte, and 0x8888 keeps bits 3, 7, 11 and 15, the alpha bytes of
        // the four pixels.
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
    }
    static bool transparent(V s) { return (zeroBytes(s) & 0x8888) == 0x8888; }
    // Stricter than transparent: a pixel with alpha 0 but some colour is transparent and not
    // empty.
    static bool empty(V s) { return zeroBytes(s) == 0xFFFF; }

    // Reads eight bytes, so both texels of the pair must exist.
    static V loadPair(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    // Two texel pairs (a0 b0, a1 b1) as lanes (a0 a1) and (b0 b1).
    static void pairs(const std::uint8_t* p0, const std::uint8_t* p1, V& a, V& b) {
        // Interleaving by texel gives a0 a1 b0 b1, so the low half holds the left texels and the
        // high half the right ones.
        const V x = _mm_unpacklo_epi32(loadPair(p0), loadPair(p1));
        a = lo8(x);
        b = hi8(x);
    }
    static void weights(const ColumnWeights& w0, const ColumnWeights& w1, V& left, V& right) {
        const V x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w0.lanes));
        const V y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w1.lanes));
        // Each entry holds four left weights and then four right ones. Joining equal halves puts
        // w0 over the first pixel and w1 over the second, the layout that pairs produces.
        left = _mm_unpacklo_epi64(x, y);
        right = _mm_unpackhi_epi64(x, y);
    }
};

void filterColumnsSse2(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets,
                       const ColumnWeights* weights, int n) {
    int k = 0;
    // Two columns fill one widened register, so each round filters two halves and packs them. With
    // n = 7 one round runs and three columns go to the tail.
    for (; k + 4 <= n; k += 4) {
        Sse2::V a, b, wl, wr;
        Sse2::pairs(row + offsets[k], row + offsets[k + 1], a, b);
        Sse2::weights(weights[k], weights[k + 1], wl, wr);
        const Sse2::V lo = lerpLanes<Sse2>(a, b, wl, wr);
        Sse2::pairs(row + offsets[k + 2], row + offsets[k + 3], a, b);
        Sse2::weights(weights[k + 2], weights[k + 3], wl, wr);
        Sse2::store(out + k * 4, Sse2::pack(lo, lerpLanes<Sse2>(a, b, wl, wr)));
    }
    for (; k < n; ++k) filterColumnTail(out + k * 4, row + offsets[k], weights[k]);
}

// Two bilinear samples as 16-bit lanes.
inline Sse2::V bilinearTwo(const LinearTap& p, const LinearTap& q) {
    // Both rows are filtered across first and the results then down, with p in the lower pixel and
    // q in the upper. Top texels 0 and 100 with fx 128 give 50, bottom texels 100 and 200 give
    // 150, and fy 64 mixes these to 75.
    Sse2::V ta, tb, ba, bb, wl, wr;
    Sse2::pairs(p.top, q.top, ta, tb);
    Sse2::pairs(p.bottom, q.bottom, ba, bb);
    Sse2::weights(kFractionWeights.of[p.fx], kFractionWeights.of[q.fx], wl, wr);
    const Sse2::V top = lerpLanes<Sse2>(ta, tb, wl, wr), bottom = lerpLanes<Sse2>(ba, bb, wl, wr);
    Sse2::weights(kFractionWeights.of[p.fy], kFractionWeights.of[q.fy], wl, wr);
    return lerpLanes<Sse2>(top, bottom, wl, wr);
}

void sampleLinearSse2(std::uint8_t* out, const TexelGrid& grid, std::uint64_t u, std::uint64_t v, std::uint64_t du,
                      std::uint64_t dv, int n) {
    // A copy, which the stores to out cannot change, keeps the texture's
    // fields in registers.
    const TexelGrid tex = grid;
    const PairSpan pairs(tex, du, dv);
    LinearTap taps[4];
    std::uint8_t scratch[4][16];
    alignas(16) std::uint8_t last[16];
    for (int k = 0; k < n; k += 4) {
        // The test covers all four samples, including those past n in the last group, because all
        // four are read. The half fraction is added first since the indexes below are taken from
        // the shifted coordinates.
        if (pairs.inside(u + texel::kHalfFraction, v + texel::kHalfFraction, 3)) {
            for (int m = 0; m < 4; ++m, u += du, v += dv) {
                const std::uint64_t su = u + texel::kHalfFraction, sv = v + texel::kHalfFraction;
                // The high 32 bits are the texel index. Row 2 and column 5 with a stride of 256
                // give byte 2 * 256 + 5 * 4 = 532.
                taps[m].top = tex.texels + (sv >> 32) * tex.stride + (su >> 32) * 4;
                taps[m].bottom = taps[m].top + tex.stride;
                // The top eight fraction bits, so a coordinate of 5.25 gives 64.
                taps[m].fx = static_cast<unsigned>(su >> 24) & 0xFF;
                taps[m].fy = static_cast<unsigned>(sv >> 24) & 0xFF;
            }
        } else {
            // linearTap takes the coordinates without the half fraction. Each tap has its own
            // scratch row because the four are filtered together only after this loop.
            for (int m = 0; m < 4; ++m, u += du, v += dv) linearTap(tex, u, v, taps[m], scratch[m]);
        }
        const Sse2::V four = Sse2::pack(bilinearTwo(taps[0], taps[1]), bilinearTwo(taps[2], taps[3]));
        if (k + 4 <= n) {
            Sse2::store(out + k * 4, four);
        } else {
            Sse2::store(last, four);
            // With n = 6 the second group still computes four samples, but only two are copied
            // out.
            copyFew(out + k * 4, last, n - k);
        }
    }
}

// Initialized by position in the field order of SpanKernels. Nearest sampling uses the scalar
// kernel.
constexpr SpanKernels kSse2{&blendKernelSimd<Sse2>, &blendRectKernelSimd<Sse2>, &blendSimd<Sse2>,
                            &fillSimd<Sse2>, &fillRectSimd<Sse2>, &modulateSimd<Sse2>,
                            &lerpSimd<Sse2>, &lerpOverSimd<Sse2>, &filterColumnsSse2,
                            &gatherSimd<Sse2>, &sampleLinearSse2, &sampleNearestScalar};

}  // namespace

const SpanKernels& sse2Kernels() { return kSse2; }

}  // namespace eng::pixel

#endif
