#pragma once

// The span kernels that work pixel by pixel, written once over a vector
// type X (X::kPixels pixels a register) and built by each instruction-set
// file with its own X. Included by those files only, after their target
// is set, so everything here has internal linkage.

#include <cstdint>
#include <cstring>

#include "engine/render/BlendFunc.h"
#include "engine/render/PixelKernels.h"

namespace eng::pixel {
namespace {

// Factor indexes, in the order of the kernel table.
enum SimdFactor { kZ, kO, kSC, kOMSC, kSA, kOMSA, kDA, kOMDA, kDC, kOMDC, kSimdFactorCount };

inline int simdFactorIndex(BlendFactor f) {
    switch (f) {
        case BlendFactor::ZERO: return kZ;
        case BlendFactor::ONE: return kO;
        case BlendFactor::SRC_COLOR: return kSC;
        case BlendFactor::ONE_MINUS_SRC_COLOR: return kOMSC;
        case BlendFactor::SRC_ALPHA: return kSA;
        case BlendFactor::ONE_MINUS_SRC_ALPHA: return kOMSA;
        case BlendFactor::DST_ALPHA: return kDA;
        case BlendFactor::ONE_MINUS_DST_ALPHA: return kOMDA;
        case BlendFactor::DST_COLOR: return kDC;
        case BlendFactor::ONE_MINUS_DST_COLOR: return kOMDC;
    }
    return kO;
}

// floor(x / 255) for 16-bit lanes; exact for every x below 65536.
template <class X>
inline typename X::V div255(typename X::V x) {
    return X::template srli16<7>(X::mulhi16(x, X::set16(0x8081)));
}

// (a * b + 127) / 255 for 16-bit lanes holding bytes.
template <class X>
inline typename X::V scale(typename X::V a, typename X::V b) {
    return div255<X>(X::add16(X::mullo16(a, b), X::set16(127)));
}

template <class X, int F>
inline typename X::V blendFactor(typename X::V s, typename X::V d) {
    if constexpr (F == kO) return X::set16(255);
    else if constexpr (F == kSC) return s;
    else if constexpr (F == kOMSC) return X::sub16(X::set16(255), s);
    else if constexpr (F == kSA) return X::alpha16(s);
    else if constexpr (F == kOMSA) return X::sub16(X::set16(255), X::alpha16(s));
    else if constexpr (F == kDA) return X::alpha16(d);
    else if constexpr (F == kOMDA) return X::sub16(X::set16(255), X::alpha16(d));
    else if constexpr (F == kDC) return d;
    else return X::sub16(X::set16(255), d);
}

// min(255, (s * fs + d * fd + 127) / 255) on 16-bit lanes. A sum past
// 65535 saturates, which still divides to more than 255 and packs to 255.
template <class X, int S, int D>
inline typename X::V blendLanes(typename X::V s, typename X::V d) {
    typename X::V x = X::set16(127);
    if constexpr (S != kZ) x = X::adds16(x, X::mullo16(s, blendFactor<X, S>(s, d)));
    if constexpr (D != kZ) x = X::adds16(x, X::mullo16(d, blendFactor<X, D>(s, d)));
    return div255<X>(x);
}

template <class X, int S, int D>
inline void blendChunk(std::uint8_t* dst, const std::uint8_t* src) {
    const typename X::V s = X::load(src), d = X::load(dst);
    X::store(dst, X::pack(blendLanes<X, S, D>(X::lo8(s), X::lo8(d)), blendLanes<X, S, D>(X::hi8(s), X::hi8(d))));
}

// d * (255 - sa) / 255 rounded, for a register of pixels.
template <class X>
inline typename X::V scaleByInverseAlpha(typename X::V s, typename X::V d) {
    return X::pack(scale<X>(X::lo8(d), X::inverseAlphaLo(s)), scale<X>(X::hi8(d), X::inverseAlphaHi(s)));
}

// The last n < kPixels pixels through a whole register's worth of scratch.
template <class X, int S, int D>
inline void blendTail(std::uint8_t* dst, const std::uint8_t* src, int n) {
    alignas(32) std::uint8_t s[X::kPixels * 4] = {}, d[X::kPixels * 4] = {};
    std::memcpy(s, src, static_cast<std::size_t>(n) * 4);
    std::memcpy(d, dst, static_cast<std::size_t>(n) * 4);
    blendChunk<X, S, D>(d, s);
    std::memcpy(dst, d, static_cast<std::size_t>(n) * 4);
}

template <class X, int S, int D>
void blendAny(std::uint8_t* dst, const std::uint8_t* src, int n) {
    int i = 0;
    for (; i + X::kPixels <= n; i += X::kPixels) blendChunk<X, S, D>(dst + i * 4, src + i * 4);
    if (i < n) blendTail<X, S, D>(dst + i * 4, src + i * 4, n - i);
}

// {ONE, ONE_MINUS_SRC_ALPHA}: s + d * (255 - sa) / 255, saturated. Runs of
// opaque pixels are copied and runs of empty ones skipped.
template <class X>
void blendOver(std::uint8_t* dst, const std::uint8_t* src, int n) {
    int i = 0;
    while (i + X::kPixels <= n) {
        typename X::V s = X::load(src + i * 4);
        if (X::opaque(s)) {
            do {
                X::store(dst + i * 4, s);
                i += X::kPixels;
            } while (i + X::kPixels <= n && X::opaque(s = X::load(src + i * 4)));
            continue;
        }
        if (X::empty(s)) {
            do {
                i += X::kPixels;
            } while (i + X::kPixels <= n && X::empty(X::load(src + i * 4)));
            continue;
        }
        X::store(dst + i * 4, X::adds8(s, scaleByInverseAlpha<X>(s, X::load(dst + i * 4))));
        i += X::kPixels;
    }
    if (i < n) blendTail<X, kO, kOMSA>(dst + i * 4, src + i * 4, n - i);
}

// {ZERO, ONE_MINUS_SRC_ALPHA}: the eraser. Transparent runs leave the
// destination alone, opaque ones clear it.
template <class X>
void blendErase(std::uint8_t* dst, const std::uint8_t* src, int n) {
    int i = 0;
    while (i + X::kPixels <= n) {
        typename X::V s = X::load(src + i * 4);
        if (X::transparent(s)) {
            do {
                i += X::kPixels;
            } while (i + X::kPixels <= n && X::transparent(X::load(src + i * 4)));
            continue;
        }
        if (X::opaque(s)) {
            do {
                X::store(dst + i * 4, X::zero());
                i += X::kPixels;
            } while (i + X::kPixels <= n && X::opaque(s = X::load(src + i * 4)));
            continue;
        }
        X::store(dst + i * 4, scaleByInverseAlpha<X>(s, X::load(dst + i * 4)));
        i += X::kPixels;
    }
    if (i < n) blendTail<X, kZ, kOMSA>(dst + i * 4, src + i * 4, n - i);
}

using SimdBlendKernel = BlendKernel;

template <class X, int S>
constexpr SimdBlendKernel blendFor(int d) {
    switch (d) {
        case kZ: return &blendAny<X, S, kZ>;
        case kO: return &blendAny<X, S, kO>;
        case kSC: return &blendAny<X, S, kSC>;
        case kOMSC: return &blendAny<X, S, kOMSC>;
        case kSA: return &blendAny<X, S, kSA>;
        case kOMSA: return &blendAny<X, S, kOMSA>;
        case kDA: return &blendAny<X, S, kDA>;
        case kOMDA: return &blendAny<X, S, kOMDA>;
        case kDC: return &blendAny<X, S, kDC>;
        default: return &blendAny<X, S, kOMDC>;
    }
}

template <class X>
SimdBlendKernel blendKernelFor(BlendFunc func) {
    const int d = simdFactorIndex(func.dst);
    switch (simdFactorIndex(func.src)) {
        case kZ: return d == kOMSA ? &blendErase<X> : blendFor<X, kZ>(d);
        case kO: return d == kOMSA ? &blendOver<X> : blendFor<X, kO>(d);
        case kSC: return blendFor<X, kSC>(d);
        case kOMSC: return blendFor<X, kOMSC>(d);
        case kSA: return blendFor<X, kSA>(d);
        case kOMSA: return blendFor<X, kOMSA>(d);
        case kDA: return blendFor<X, kDA>(d);
        case kOMDA: return blendFor<X, kOMDA>(d);
        case kDC: return blendFor<X, kDC>(d);
        default: return blendFor<X, kOMDC>(d);
    }
}

template <class X>
void copyPixels(std::uint8_t* dst, const std::uint8_t* src, int n) {
    int i = 0;
    for (; i + 2 * X::kPixels <= n; i += 2 * X::kPixels) {
        const typename X::V a = X::load(src + i * 4), b = X::load(src + (i + X::kPixels) * 4);
        X::store(dst + i * 4, a);
        X::store(dst + (i + X::kPixels) * 4, b);
    }
    if (i < n && dst != src) std::memmove(dst + i * 4, src + i * 4, static_cast<std::size_t>(n - i) * 4);
}

template <class X>
BlendKernel blendKernelSimd(BlendFunc func) {
    return func == BlendFunc::disable() ? &copyPixels<X> : blendKernelFor<X>(func);
}

template <class X>
void blendSimd(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    if (n > 0) blendKernelSimd<X>(func)(dst, src, n);
}

template <class X>
inline typename X::V modulateChunk(typename X::V t, typename X::V c) {
    return X::pack(scale<X>(X::lo8(t), c), scale<X>(X::hi8(t), c));
}

template <class X>
void modulateSimd(std::uint8_t* out, const std::uint8_t* in, int n, Color4B color) {
    const std::uint32_t rg = color.r | static_cast<std::uint32_t>(color.g) << 16;
    const std::uint32_t ba = color.b | static_cast<std::uint32_t>(color.a) << 16;
    const typename X::V c = X::set64(rg | static_cast<std::uint64_t>(ba) << 32);
    int i = 0;
    for (; i + X::kPixels <= n; i += X::kPixels) X::store(out + i * 4, modulateChunk<X>(X::load(in + i * 4), c));
    if (i < n) {
        alignas(32) std::uint8_t t[X::kPixels * 4] = {};
        std::memcpy(t, in + i * 4, static_cast<std::size_t>(n - i) * 4);
        X::store(t, modulateChunk<X>(X::load(t), c));
        std::memcpy(out + i * 4, t, static_cast<std::size_t>(n - i) * 4);
    }
}

// (a * wa + b * wb + 128) >> 8 on 16-bit lanes, wa + wb = 256.
template <class X>
inline typename X::V lerpLanes(typename X::V a, typename X::V b, typename X::V wa, typename X::V wb) {
    return X::template srli16<8>(X::add16(X::add16(X::mullo16(a, wa), X::mullo16(b, wb)), X::set16(128)));
}

template <class X>
inline typename X::V lerpChunk(typename X::V a, typename X::V b, typename X::V wa, typename X::V wb) {
    return X::pack(lerpLanes<X>(X::lo8(a), X::lo8(b), wa, wb), lerpLanes<X>(X::hi8(a), X::hi8(b), wa, wb));
}

template <class X>
void lerpSimd(std::uint8_t* out, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w) {
    const typename X::V wa = X::set16(static_cast<int>(256 - w)), wb = X::set16(static_cast<int>(w));
    int i = 0;
    for (; i + X::kPixels <= n; i += X::kPixels)
        X::store(out + i * 4, lerpChunk<X>(X::load(a + i * 4), X::load(b + i * 4), wa, wb));
    if (i < n) {
        alignas(32) std::uint8_t x[X::kPixels * 4] = {}, y[X::kPixels * 4] = {};
        std::memcpy(x, a + i * 4, static_cast<std::size_t>(n - i) * 4);
        std::memcpy(y, b + i * 4, static_cast<std::size_t>(n - i) * 4);
        X::store(x, lerpChunk<X>(X::load(x), X::load(y), wa, wb));
        std::memcpy(out + i * 4, x, static_cast<std::size_t>(n - i) * 4);
    }
}

template <class X>
void gatherSimd(std::uint8_t* out, const std::uint8_t* row, const std::int32_t* offsets, int n) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        std::uint32_t t[4];
        for (int m = 0; m < 4; ++m) std::memcpy(&t[m], row + offsets[k + m], 4);
        std::memcpy(out + k * 4, t, 16);
    }
    for (; k < n; ++k) std::memcpy(out + k * 4, row + offsets[k], 4);
}

}  // namespace
}  // namespace eng::pixel
