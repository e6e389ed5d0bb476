// The reference kernels (plain scalar code, the definition the other sets
// are held to), the choice of set and the kernels by name.
#include "engine/render/PixelKernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/render/KernelSets.h"
#include "engine/render/TexelMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::pixel {

namespace {

// Scalar pixel kernels and the dispatch that picks a kernel set at run time. The reference
// functions do plain integer arithmetic on four-byte pixels and are gathered in kReference, which
// serves as the fallback whenever a faster set is unavailable. The public span functions reject
// empty spans and then go through fastest(), which settles the set on its first use and keeps it.
// Products of two bytes get 127 added before the truncating division by 255, which rounds to the
// nearest value.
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
    // Reached only by a value outside the enumerators, which then acts as ONE and keeps the table
    // index in range.
    return kOne;
}

// The factor is a template argument, so the choice is made at compile time and the pixel loop has
// no branch on it. Results are 0 to 255, with 255 standing for one; colour factors follow channel
// c, alpha factors read byte 3 for every channel.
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
            // The two products can sum to 130050, which divides to 510, hence the clamp to 255.
            // With {ONE, ONE_MINUS_SRC_ALPHA}, source 128 at alpha 128 over 200 gives (128 * 255 +
            // 200 * 127 + 127) / 255 = 228.
            const unsigned v = div255(src[c] * factor<S>(src, dst, c) + dst[c] * factor<D>(src, dst, c) + 127);
            out[c] = static_cast<std::uint8_t>(std::min(255u, v));
        }
        std::memcpy(dst, out, 4);
    }
}

using Kernel = BlendKernel;

// Expands to one row of the table: source factor S fixed, the destination factor running through
// all indexes in enum order.
template <int S, std::size_t... D>
constexpr std::array<Kernel, kFactorCount> kernelRow(std::index_sequence<D...>) {
    return {&blendKernel<S, static_cast<int>(D)>...};
}

template <std::size_t... S>
constexpr std::array<std::array<Kernel, kFactorCount>, kFactorCount> kernelTable(std::index_sequence<S...>) {
    return {kernelRow<static_cast<int>(S)>(std::make_index_sequence<kFactorCount>())...};
}

// Built at compile time with one instantiation per factor pair, indexed [source][destination]. The
// indexes come from factorIndex, so the table does not depend on the numeric values of
// BlendFactor.
constexpr auto kKernels = kernelTable(std::make_index_sequence<kFactorCount>());

BlendKernel blendKernelReference(BlendFunc func) { return kKernels[factorIndex(func.src)][factorIndex(func.dst)]; }

// Null for every function, so rectangles are blended row by row with this set.
BlendRectKernel blendRectKernelReference(BlendFunc) { return nullptr; }

void blendReference(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    blendKernelReference(func)(dst, src, n);
}

void modulateReference(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
    const unsigned c[4] = {color.r, color.g, color.b, color.a};
    // i counts bytes, so i & 3 is the channel. No clamp is needed: the largest case, 255 * 255 +
    // 127, still divides to 255.
    for (int i = 0; i < n * 4; ++i) out[i] = static_cast<std::uint8_t>(div255(in[i] * c[i & 3] + 127));
}

void fillReference(std::uint8_t* dst, int n, std::uint32_t value) {
    // Copying the value's bytes keeps their memory order on any endianness and asks no alignment
    // of dst.
    for (int i = 0; i < n; ++i) std::memcpy(dst + i * 4, &value, 4);
}

void fillRectReference(std::uint8_t* dst, std::ptrdiff_t stride, int n, int rows, std::uint32_t value) {
    for (int y = 0; y < rows; ++y) fillReference(dst + y * stride, n, value);
}

void lerpReference(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w) {
    // Weight 0 returns a and weight 256 returns b exactly. For a = 10, b = 20, w = 64 the sum is
    // 1920 + 1280 + 128 = 3328, which shifts to 13.
    for (int i = 0; i < n * 4; ++i) out[i] = static_cast<std::uint8_t>((a[i] * (256 - w) + b[i] * w + 128) >> 8);
}

void lerpOverReference(std::uint8_t* dst, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w) {
    for (int k = 0; k < n; ++k) {
        std::uint8_t s[4];
        // The mix is rounded to bytes before it is blended, so there are two roundings per
        // channel; merging them into one step could change the result.
        lerpReference(s, a + k * 4, b + k * 4, 1, w);
        blendKernel<kOne, kOneMinusSrcAlpha>(dst + k * 4, s, 1);
    }
}

void filterColumnsReference(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets,
                            const ColumnWeights* weights, int n) {
    for (int k = 0; k < n; ++k) {
        const std::uint8_t* a = row + offsets[k];
        // Each weight is repeated over four lanes for the vector sets, so one lane of each half is
        // enough here.
        const unsigned wl = weights[k].lanes[0], wr = weights[k].lanes[4];
        for (int c = 0; c < 4; ++c) out[k * 4 + c] = static_cast<std::uint8_t>((a[c] * wl + a[c + 4] * wr + 128) >> 8);
    }
}

void gatherReference(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets, int n) {
    // Offsets are in bytes, not pixels, and may repeat or come in any order.
    for (int k = 0; k < n; ++k) std::memcpy(out + k * 4, row + offsets[k], 4);
}

void sampleLinearReference(std::uint8_t* out, const TexelGrid& tex, std::uint64_t u, std::uint64_t v,
                           std::uint64_t du, std::uint64_t dv, int n) {
    // The coordinates are unsigned and wrap, so a negative step works as its two's complement.
    for (int k = 0; k < n; ++k, u += du, v += dv) texel::put(out + k * 4, texel::linearSample(tex, u, v));
}

void sampleNearestReference(std::uint8_t* out, const TexelGrid& tex, std::uint64_t u, std::uint64_t v,
                            std::uint64_t du, std::uint64_t dv, int n) {
    for (int k = 0; k < n; ++k, u += du, v += dv) texel::put(out + k * 4, texel::nearestSample(tex, u, v));
}

// The initializers are positional and must stay in the field order of SpanKernels.
constexpr SpanKernels kReference{&blendKernelReference, &blendRectKernelReference, &blendReference,
                                 &fillReference, &fillRectReference, &modulateReference,
                                 &lerpReference, &lerpOverReference, &filterColumnsReference,
                                 &gatherReference, &sampleLinearReference, &sampleNearestReference};

bool processorHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The feature query needs this initialization when it runs before the program's constructors
    // have.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace

const SpanKernels& referenceKernels() { return kReference; }

bool isAvailable(KernelSet set) {
    switch (set) {
        case KernelSet::Reference: return true;
#if defined(__x86_64__)
        // SSE2 is part of the x86-64 baseline, so there is nothing to ask the processor.
        case KernelSet::Sse2: return true;
        case KernelSet::Avx2: {
            // The processor is asked once; later calls reuse the answer.
            static const bool avx2 = processorHasAvx2();
            return avx2;
        }
#else
        case KernelSet::Sse2:
        case KernelSet::Avx2: return false;
#endif
    }
    return false;
}

// Tries the widest set first. The reference is available everywhere, so there is always a result.
KernelSet fastestKernelSet() {
    if (isAvailable(KernelSet::Avx2)) return KernelSet::Avx2;
    if (isAvailable(KernelSet::Sse2)) return KernelSet::Sse2;
    return KernelSet::Reference;
}

const char* kernelSetName(KernelSet set) {
    switch (set) {
        case KernelSet::Reference: return "reference";
        case KernelSet::Sse2: return "sse2";
        case KernelSet::Avx2: return "avx2";
    }
    return "?";
}

const SpanKernels& spanKernels(KernelSet set) {
    // Checked before the switch so that AVX2 code is never handed to a processor that cannot run
    // it.
    if (!isAvailable(set)) return kReference;
    switch (set) {
        case KernelSet::Reference: return kReference;
#if defined(__x86_64__)
        case KernelSet::Sse2: return sse2Kernels();
        case KernelSet::Avx2: return avx2Kernels();
#else
        default: break;
#endif
    }
    return kReference;
}

namespace {
const SpanKernels& fastest() {
    // Initialized on the first call, which C++ makes thread-safe, so later spans skip the
    // availability checks.
    static const SpanKernels& kernels = spanKernels(fastestKernelSet());
    return kernels;
}
}  // namespace

void blendSpanReference(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    blendReference(dst, src, n, func);
}

void blendSpan(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    // A zero or negative count does nothing, so the kernels behind this call see at least one
    // pixel.
    if (n > 0) fastest().blend(dst, src, n, func);
}

void modulateSpanReference(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
    modulateReference(out, in, n, color);
}

void modulateSpan(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
    if (n > 0) fastest().modulate(out, in, n, color);
}

// Scalar whichever set is fastest. It uses the rounding of modulateReference, so equal colours
// throughout give the same bytes as that function.
void modulateSpanVarying(std::uint8_t* out, const std::uint8_t* in, int n, const Color4B* colors) {
    for (int i = 0; i < n; ++i) {
        const unsigned c[4] = {colors[i].r, colors[i].g, colors[i].b, colors[i].a};
        for (int k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<std::uint8_t>(div255(in[i * 4 + k] * c[k] + 127));
    }
}

void fillSpan(std::uint8_t* dst, int n, Color4B color) {
    std::uint32_t v;
    // Laid out as r, g, b, a in memory, the form in which fill takes its value.
    const std::uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    std::memcpy(&v, bytes, 4);
    if (n > 0) fastest().fill(dst, n, v);
}

// The two spans must not overlap: in place, the first half would be overwritten before it is read.
// For n = 3 the output is pixels 2, 1, 0.
void reverseSpan(std::uint8_t* out, const std::uint8_t* in, int n) {
    for (int i = 0; i < n; ++i) std::memcpy(out + i * 4, in + (n - 1 - i) * 4, 4);
}

void copyBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    auto load = [](const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store = [](std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    // Comparing i + 64 with n avoids n - 64, which would wrap for short blocks. A copy of 100
    // bytes takes one round here, two of 16 bytes and then 4 single bytes. The moves are
    // unaligned, so neither pointer needs alignment.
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
