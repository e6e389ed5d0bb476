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

// n pixels, one at a time: for the few at the end of a span a call to the
// library's copy would cost more than the pixels.
inline void copyFew(std::uint8_t* dst, const std::uint8_t* src, int n) {
    for (int k = 0; k < n; ++k) std::memcpy(dst + k * 4, src + k * 4, 4);
}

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
    copyFew(s, src, n);
    copyFew(d, dst, n);
    blendChunk<X, S, D>(d, s);
    copyFew(dst, d, n);
}

// Where the main loop of a span kernel starts: the first pixel at which
// dst sits on a register's width in memory, so that no store straddles two
// cache lines (0 when the pixels are not even 4-byte aligned). The pixels
// before it and after the last whole register are covered by the first
// and last registers' worth, worked out from dst as it was and stored last,
// over what the main loop wrote there with the same values. The last one is
// worked out when the main loop reaches it, so that the end of a long span
// is not fetched before its start.
template <class X>
inline int headPixels(const std::uint8_t* dst, int n) {
    const auto at = reinterpret_cast<std::uintptr_t>(dst);
    if (at % 4 != 0) return 0;
    const int head = static_cast<int>((X::kPixels * 4 - at % (X::kPixels * 4)) % (X::kPixels * 4)) / 4;
    return head < n ? head : n;
}

// A span kernel over [0, n), n at least a register's worth, with the main
// loop on aligned stores: op.at(i) gives the result for pixels i onwards
// from dst as it is, op.run(i, stop) does the main loop's registers from i
// while i <= stop and gives where it stopped.
template <class X, class Op>
inline void alignedSpan(std::uint8_t* dst, int n, Op& op) {
    const int last = n - X::kPixels;
    const int start = headPixels<X>(dst, n);
    const bool ragged = (n - start) % X::kPixels != 0;
    typename X::V head = X::zero(), tail = X::zero();
    if (start > 0) head = op.at(0);
    int i = op.run(start, ragged ? last - X::kPixels : last);
    if (ragged) {
        tail = op.at(last);
        op.run(i, last);
    }
    if (start > 0) X::store(dst, head);
    if (ragged) X::store(dst + last * 4, tail);
}

template <class X, int S, int D>
inline typename X::V blendRegister(typename X::V s, typename X::V d) {
    return X::pack(blendLanes<X, S, D>(X::lo8(s), X::lo8(d)), blendLanes<X, S, D>(X::hi8(s), X::hi8(d)));
}

template <class X, int S, int D>
struct BlendAnyOp {
    std::uint8_t* dst;
    const std::uint8_t* src;
    typename X::V at(int i) const { return blendRegister<X, S, D>(X::load(src + i * 4), X::load(dst + i * 4)); }
    int run(int i, int stop) const {
        for (; i <= stop; i += X::kPixels) blendChunk<X, S, D>(dst + i * 4, src + i * 4);
        return i;
    }
};

template <class X, int S, int D>
void blendAny(std::uint8_t* dst, const std::uint8_t* src, int n) {
    if (n < X::kPixels) {
        blendTail<X, S, D>(dst, src, n);
        return;
    }
    BlendAnyOp<X, S, D> op{dst, src};
    alignedSpan<X>(dst, n, op);
}

template <class X>
inline typename X::V overRegister(typename X::V s, typename X::V d) {
    return X::adds8(s, scaleByInverseAlpha<X>(s, d));
}

// Registers of {ONE, ONE_MINUS_SRC_ALPHA} from pixel i while i <= stop:
// s + d * (255 - sa) / 255, saturated; runs of opaque pixels are copied and
// runs of empty ones skipped. Gives where it stopped.
template <class X>
inline int overRegisters(std::uint8_t* dst, const std::uint8_t* src, int i, int stop) {
    while (i <= stop) {
        typename X::V s = X::load(src + i * 4);
        if (X::opaque(s)) {
            do {
                X::store(dst + i * 4, s);
                i += X::kPixels;
            } while (i <= stop && X::opaque(s = X::load(src + i * 4)));
            continue;
        }
        if (X::empty(s)) {
            do {
                i += X::kPixels;
            } while (i <= stop && X::empty(X::load(src + i * 4)));
            continue;
        }
        X::store(dst + i * 4, overRegister<X>(s, X::load(dst + i * 4)));
        i += X::kPixels;
    }
    return i;
}

template <class X>
struct OverOp {
    std::uint8_t* dst;
    const std::uint8_t* src;
    typename X::V at(int i) const { return overRegister<X>(X::load(src + i * 4), X::load(dst + i * 4)); }
    int run(int i, int stop) const { return overRegisters<X>(dst, src, i, stop); }
};

template <class X>
void blendOver(std::uint8_t* dst, const std::uint8_t* src, int n) {
    if (n < X::kPixels) {
        blendTail<X, kO, kOMSA>(dst, src, n);
        return;
    }
    OverOp<X> op{dst, src};
    alignedSpan<X>(dst, n, op);
}

// The same for {ZERO, ONE_MINUS_SRC_ALPHA}, the eraser: transparent runs
// leave the destination alone, opaque ones clear it.
template <class X>
inline int eraseRegisters(std::uint8_t* dst, const std::uint8_t* src, int i, int stop) {
    while (i <= stop) {
        typename X::V s = X::load(src + i * 4);
        if (X::transparent(s)) {
            do {
                i += X::kPixels;
            } while (i <= stop && X::transparent(X::load(src + i * 4)));
            continue;
        }
        if (X::opaque(s)) {
            do {
                X::store(dst + i * 4, X::zero());
                i += X::kPixels;
            } while (i <= stop && X::opaque(s = X::load(src + i * 4)));
            continue;
        }
        X::store(dst + i * 4, scaleByInverseAlpha<X>(s, X::load(dst + i * 4)));
        i += X::kPixels;
    }
    return i;
}

template <class X>
struct EraseOp {
    std::uint8_t* dst;
    const std::uint8_t* src;
    typename X::V at(int i) const { return scaleByInverseAlpha<X>(X::load(src + i * 4), X::load(dst + i * 4)); }
    int run(int i, int stop) const { return eraseRegisters<X>(dst, src, i, stop); }
};

template <class X>
void blendErase(std::uint8_t* dst, const std::uint8_t* src, int n) {
    if (n < X::kPixels) {
        blendTail<X, kZ, kOMSA>(dst, src, n);
        return;
    }
    EraseOp<X> op{dst, src};
    alignedSpan<X>(dst, n, op);
}

// {DST_ALPHA, ZERO} and {DST_COLOR, ZERO}, a picture masked by what is
// already there: s * da / 255 or s * d / 255 rounded. An empty destination
// stays empty without the source being read. Two registers a step, so that
// the test costs little where nothing is empty.
template <class X, int S>
inline int maskRegisters(std::uint8_t* dst, const std::uint8_t* src, int i, int stop) {
    for (; i + X::kPixels <= stop; i += 2 * X::kPixels) {
        const typename X::V d0 = X::load(dst + i * 4), d1 = X::load(dst + (i + X::kPixels) * 4);
        if (X::empty(X::or_(d0, d1))) continue;
        X::store(dst + i * 4, blendRegister<X, S, kZ>(X::load(src + i * 4), d0));
        X::store(dst + (i + X::kPixels) * 4, blendRegister<X, S, kZ>(X::load(src + (i + X::kPixels) * 4), d1));
    }
    for (; i <= stop; i += X::kPixels) blendChunk<X, S, kZ>(dst + i * 4, src + i * 4);
    return i;
}

template <class X, int S>
struct MaskOp {
    std::uint8_t* dst;
    const std::uint8_t* src;
    typename X::V at(int i) const { return blendRegister<X, S, kZ>(X::load(src + i * 4), X::load(dst + i * 4)); }
    int run(int i, int stop) const { return maskRegisters<X, S>(dst, src, i, stop); }
};

template <class X, int S>
void blendMask(std::uint8_t* dst, const std::uint8_t* src, int n) {
    if (n < X::kPixels) {
        blendTail<X, S, kZ>(dst, src, n);
        return;
    }
    MaskOp<X, S> op{dst, src};
    alignedSpan<X>(dst, n, op);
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
        case kDA: return d == kZ ? &blendMask<X, kDA> : blendFor<X, kDA>(d);
        case kOMDA: return blendFor<X, kOMDA>(d);
        case kDC: return d == kZ ? &blendMask<X, kDC> : blendFor<X, kDC>(d);
        default: return blendFor<X, kOMDC>(d);
    }
}

// Stores of the main loop fall on a register's width in memory; the first
// and last registers' worth are stored unaligned over them.
template <class X>
void copyPixels(std::uint8_t* dst, const std::uint8_t* src, int n) {
    if (dst == src) return;
    if (n < X::kPixels) {
        copyFew(dst, src, n);
        return;
    }
    const typename X::V first = X::load(src);
    int i = headPixels<X>(dst, n);
    for (; i + 2 * X::kPixels <= n; i += 2 * X::kPixels) {
        const typename X::V a = X::load(src + i * 4), b = X::load(src + (i + X::kPixels) * 4);
        X::store(dst + i * 4, a);
        X::store(dst + (i + X::kPixels) * 4, b);
    }
    if (i + X::kPixels <= n) X::store(dst + i * 4, X::load(src + i * 4));
    X::store(dst, first);
    X::store(dst + (n - X::kPixels) * 4, X::load(src + (n - X::kPixels) * 4));
}

template <class X>
BlendKernel blendKernelSimd(BlendFunc func) {
    return func == BlendFunc::disable() ? &copyPixels<X> : blendKernelFor<X>(func);
}

// A row kernel over a rectangle, without a call between rows.
template <BlendKernel K>
void blendRect(const BlendRect& r) {
    for (int y = 0; y < r.rows; ++y) K(r.dst + y * r.dstStride, r.src + y * r.srcStride, r.n);
}

// Rows copied in one loop: for the short rows of small pictures the
// setting up of a call per row costs as much as the copy; long rows gain
// from the aligned stores.
template <class X>
void copyRect(const BlendRect& r) {
    if (r.n >= 128) {
        for (int y = 0; y < r.rows; ++y) copyPixels<X>(r.dst + y * r.dstStride, r.src + y * r.srcStride, r.n);
        return;
    }
    if (r.n < X::kPixels) {
        for (int y = 0; y < r.rows; ++y) copyFew(r.dst + y * r.dstStride, r.src + y * r.srcStride, r.n);
        return;
    }
    // Four registers a step and the rest one at a time, the last one ending
    // on the row's end: a 64-pixel row is two steps. The fields are read
    // once, as the stores could otherwise be taken to change them.
    constexpr int k = X::kPixels;
    const int n = r.n, rows = r.rows, last = n - k;
    const std::ptrdiff_t dstStride = r.dstStride, srcStride = r.srcStride;
    std::uint8_t* dst = r.dst;
    const std::uint8_t* src = r.src;
    auto step = [](std::uint8_t* to, const std::uint8_t* from, int i) {
        const typename X::V a = X::load(from + i * 4), b = X::load(from + (i + k) * 4);
        const typename X::V c = X::load(from + (i + 2 * k) * 4), d = X::load(from + (i + 3 * k) * 4);
        X::store(to + i * 4, a);
        X::store(to + (i + k) * 4, b);
        X::store(to + (i + 2 * k) * 4, c);
        X::store(to + (i + 3 * k) * 4, d);
    };
    if (n % (4 * k) == 0) {
        // Rows of whole steps, as power-of-two pictures have: nothing else
        // to test, and two rows a turn of the loop.
        int y = 0;
        for (; y + 2 <= rows; y += 2, dst += 2 * dstStride, src += 2 * srcStride)
            for (int i = 0; i < n; i += 4 * k) {
                step(dst, src, i);
                step(dst + dstStride, src + srcStride, i);
            }
        if (y < rows)
            for (int i = 0; i < n; i += 4 * k) step(dst, src, i);
        return;
    }
    for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride) {
        int i = 0;
        for (; i + 4 * k <= n; i += 4 * k) step(dst, src, i);
        for (; i < last; i += k) X::store(dst + i * 4, X::load(src + i * 4));
        if (i < n) X::store(dst + last * 4, X::load(src + last * 4));
    }
}

// For the functions the game draws most with.
template <class X>
BlendRectKernel blendRectKernelSimd(BlendFunc func) {
    if (func == BlendFunc::disable()) return &copyRect<X>;
    if (func == BlendFunc::alphaPremultiplied()) return &blendRect<&blendOver<X>>;
    if (func.dst == BlendFactor::ONE_MINUS_SRC_ALPHA && func.src == BlendFactor::ZERO) return &blendRect<&blendErase<X>>;
    if (func.dst == BlendFactor::ZERO && func.src == BlendFactor::DST_ALPHA) return &blendRect<&blendMask<X, kDA>>;
    if (func.dst == BlendFactor::ZERO && func.src == BlendFactor::DST_COLOR) return &blendRect<&blendMask<X, kDC>>;
    return nullptr;
}

template <class X>
void blendSimd(std::uint8_t* dst, const std::uint8_t* src, int n, BlendFunc func) {
    if (n > 0) blendKernelSimd<X>(func)(dst, src, n);
}

template <class X>
void fillSimd(std::uint8_t* dst, int n, std::uint32_t value) {
    if (n < X::kPixels) {
        for (int k = 0; k < n; ++k) std::memcpy(dst + k * 4, &value, 4);
        return;
    }
    const typename X::V v = X::set64(value | static_cast<std::uint64_t>(value) << 32);
    X::store(dst, v);
    int i = headPixels<X>(dst, n);
    for (; i + 2 * X::kPixels <= n; i += 2 * X::kPixels) {
        X::store(dst + i * 4, v);
        X::store(dst + (i + X::kPixels) * 4, v);
    }
    if (i + X::kPixels <= n) X::store(dst + i * 4, v);
    X::store(dst + (n - X::kPixels) * 4, v);
}

template <class X>
void fillRectSimd(std::uint8_t* dst, std::ptrdiff_t stride, int n, int rows, std::uint32_t value) {
    for (int y = 0; y < rows; ++y) fillSimd<X>(dst + y * stride, n, value);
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
        copyFew(t, in + i * 4, n - i);
        X::store(t, modulateChunk<X>(X::load(t), c));
        copyFew(out + i * 4, t, n - i);
    }
}

// (a * wa + b * wb + 128) >> 8 on 16-bit lanes, wa + wb = 256.
template <class X>
inline typename X::V lerpLanes(typename X::V a, typename X::V b, typename X::V wa, typename X::V wb) {
    return X::lerp16(a, b, wa, wb);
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
        copyFew(x, a + i * 4, n - i);
        copyFew(y, b + i * 4, n - i);
        X::store(x, lerpChunk<X>(X::load(x), X::load(y), wa, wb));
        copyFew(out + i * 4, x, n - i);
    }
}

// lerp(a, b, w) blended over dst with {ONE, ONE_MINUS_SRC_ALPHA}, without
// the lerp's bytes going through memory; pixels whose texels are all zero
// leave dst alone.
template <class X>
inline int lerpOverRegisters(std::uint8_t* dst, const std::uint8_t* a, const std::uint8_t* b, int i, int stop,
                             typename X::V wa, typename X::V wb) {
    for (; i <= stop; i += X::kPixels) {
        const typename X::V x = X::load(a + i * 4), y = X::load(b + i * 4);
        if (X::empty(X::or_(x, y))) continue;
        const typename X::V s = lerpChunk<X>(x, y, wa, wb);
        X::store(dst + i * 4, X::opaque(s) ? s : overRegister<X>(s, X::load(dst + i * 4)));
    }
    return i;
}

template <class X>
struct LerpOverOp {
    std::uint8_t* dst;
    const std::uint8_t* a;
    const std::uint8_t* b;
    typename X::V wa, wb;
    typename X::V at(int i) const {
        return overRegister<X>(lerpChunk<X>(X::load(a + i * 4), X::load(b + i * 4), wa, wb), X::load(dst + i * 4));
    }
    int run(int i, int stop) const { return lerpOverRegisters<X>(dst, a, b, i, stop, wa, wb); }
};

template <class X>
void lerpOverSimd(std::uint8_t* dst, const std::uint8_t* a, const std::uint8_t* b, int n, unsigned w) {
    const typename X::V wa = X::set16(static_cast<int>(256 - w)), wb = X::set16(static_cast<int>(w));
    if (n < X::kPixels) {
        alignas(32) std::uint8_t x[X::kPixels * 4] = {}, y[X::kPixels * 4] = {};
        copyFew(x, a, n);
        copyFew(y, b, n);
        X::store(x, lerpChunk<X>(X::load(x), X::load(y), wa, wb));
        blendTail<X, kO, kOMSA>(dst, x, n);
        return;
    }
    LerpOverOp<X> op{dst, a, b, wa, wb};
    alignedSpan<X>(dst, n, op);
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
