/*
 * Holds the pixel kernels for blending, tinting and bilinear sampling to exact byte results. A
 * plain per-channel formula judges blendSpan over every listed factor pair, and hand-written
 * pixels check it again without that formula. Each vector kernel set the machine offers must then
 * equal the scalar reference functions on random spans, and the modulate reference is itself held
 * to rounded division. Nothing is compared with a tolerance, so a change of rounding has to reach
 * the reference and all kernel sets together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/PixelKernels.h"
#include "support/RenderFixtures.h"

using namespace eng;
using fixtures::Bytes;

namespace {

// Ten factors, used for both source and destination, so the nested loops below run 100 pairs. A
// factor missing from this list goes untested.
const BlendFactor kFactors[] = {
    BlendFactor::ZERO,      BlendFactor::ONE,       BlendFactor::SRC_COLOR,           BlendFactor::ONE_MINUS_SRC_COLOR,
    BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::DST_ALPHA, BlendFactor::ONE_MINUS_DST_ALPHA,
    BlendFactor::DST_COLOR, BlendFactor::ONE_MINUS_DST_COLOR,
};

// The factor as a byte for channel c, straight from the GL definitions.
unsigned factorOf(BlendFactor f, const std::uint8_t* s, const std::uint8_t* d, int c) {
    // A byte of 255 stands for 1.0, which makes one minus x equal to 255 - x. Index 3 is alpha;
    // the colour factors read the channel being blended.
    switch (f) {
        case BlendFactor::ZERO: return 0;
        case BlendFactor::ONE: return 255;
        case BlendFactor::SRC_COLOR: return s[c];
        case BlendFactor::ONE_MINUS_SRC_COLOR: return 255 - s[c];
        case BlendFactor::SRC_ALPHA: return s[3];
        case BlendFactor::ONE_MINUS_SRC_ALPHA: return 255 - s[3];
        case BlendFactor::DST_ALPHA: return d[3];
        case BlendFactor::ONE_MINUS_DST_ALPHA: return 255 - d[3];
        case BlendFactor::DST_COLOR: return d[c];
        case BlendFactor::ONE_MINUS_DST_COLOR: return 255 - d[c];
    }
    return 0;
}

void expected(std::uint8_t* out, const std::uint8_t* s, const std::uint8_t* d, BlendFunc f) {
    for (int c = 0; c < 4; ++c) {
        // Both products are summed before the single division, so rounding happens once, and
        // adding 127 makes it round to nearest. With ONE and ONE, 200 over 100 gives (51000 +
        // 25500 + 127) / 255 = 300, which the next line clamps to 255.
        const unsigned v = (s[c] * factorOf(f.src, s, d, c) + d[c] * factorOf(f.dst, s, d, c) + 127) / 255;
        out[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
}

}  // namespace

TEST(Blend, EveryFactorPairMatchesTheFormulaOnAllFourChannels) {
    // Pairs chosen to hit the clamp, zero and full alpha, and unequal channels.
    const std::uint8_t src[][4] = {{200, 100, 50, 128}, {255, 255, 255, 255}, {0, 0, 0, 0},
                                   {10, 200, 30, 220},  {90, 0, 255, 255},    {64, 64, 64, 64}};
    // Paired with src by index. Under ONE and ONE the first pair gives red 230, while the second
    // gives 510 and must clamp.
    const std::uint8_t dst[][4] = {{30, 60, 90, 255}, {255, 0, 128, 200}, {1, 2, 3, 4},
                                   {250, 250, 5, 255}, {0, 0, 0, 0},       {128, 255, 77, 12}};
    constexpr int n = 6;
    for (BlendFactor fs : kFactors)
        for (BlendFactor fd : kFactors) {
            const BlendFunc func{fs, fd};
            std::vector<std::uint8_t> d(n * 4), want(n * 4);
            for (int i = 0; i < n; ++i) {
                // blendSpan writes its result over the destination, so each factor pair needs a
                // fresh copy. The expected bytes are computed from the untouched dst.
                std::copy(dst[i], dst[i] + 4, &d[i * 4]);
                expected(&want[i * 4], src[i], dst[i], func);
            }
            pixel::blendSpan(d.data(), &src[0][0], n, func);
            EXPECT_EQ(d, want) << "factors " << int(fs) << ", " << int(fd);
        }
}

TEST(Blend, WorkedExamples) {
    // The out pixel is a literal, so a mistake shared by factorOf and blendSpan would still show
    // here.
    struct Case {
        BlendFunc func;
        Color4B s, d, out;
    };
    // In the third case red is 200 * 128 / 255 = 100.39, which rounds to 100.
    const Case cases[] = {
        // Premultiplied over: 100 + 40 * 127 / 255 rounds to 120.
        {BlendFunc::alphaPremultiplied(), {100, 50, 25, 128}, {40, 80, 120, 255}, {120, 90, 85, 255}},
        {BlendFunc::disable(), {1, 2, 3, 4}, {200, 200, 200, 200}, {1, 2, 3, 4}},
        {{BlendFactor::DST_ALPHA, BlendFactor::ZERO}, {200, 100, 50, 255}, {9, 9, 9, 128}, {100, 50, 25, 128}},
        {{BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA}, {0, 0, 0, 64}, {255, 255, 255, 255},
         {191, 191, 191, 191}},
        {{BlendFactor::DST_COLOR, BlendFactor::ZERO}, {128, 255, 0, 255}, {255, 128, 77, 255}, {128, 128, 0, 255}},
        // Non-premultiplied alpha squares the alpha channel, as on a GPU.
        {BlendFunc::alphaNonPremultiplied(), {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 191}},
        // Additive saturates.
        {{BlendFactor::ONE, BlendFactor::ONE}, {200, 10, 0, 200}, {100, 10, 0, 100}, {255, 20, 0, 255}},
    };
    for (const Case& c : cases) {
        // The kernels take bytes in the order r, g, b, a, whatever the layout of Color4B.
        std::uint8_t s[4] = {c.s.r, c.s.g, c.s.b, c.s.a};
        std::uint8_t d[4] = {c.d.r, c.d.g, c.d.b, c.d.a};
        pixel::blendSpan(d, s, 1, c.func);
        EXPECT_EQ(Color4B(d[0], d[1], d[2], d[3]), c.out) << int(c.func.src) << ", " << int(c.func.dst);
    }
}

// Every set's kernels against the reference, every factor pair: runs of
// opaque, transparent and mixed pixels in the source, and then in the
// destination as well, reach every branch, and lengths that are not whole
// registers reach the tails.
TEST(Blend, EveryKernelSetMatchesTheReferenceOnRandomSpans) {
    Bytes bytes(7);
    // Runs of a kind every 8 pixels from the first, or every 32 from the
    // fifth (each holding two whole registers of the widest set, wherever
    // registers start).
    auto runPixel = [&](int i, int width, int offset) {
        // With width 8 and offset 0, pixels 0 to 7 are run 0 and opaque, 8 to 15 are run 1 and
        // clear, and 16 to 23 are run 2, colour without alpha. Runs 4 and 5 keep their random
        // pixels.
        const int run = (i + offset) / width;
        Color4B c = bytes.premultiplied();
        // Later rules win: run 6 is made opaque here and then cleared by the next line. Raising
        // alpha alone keeps the pixel validly premultiplied, since no colour can exceed 255.
        if (run % 3 == 0) c.a = 255;
        if (run % 5 == 1) c = Color4B(0, 0, 0, 0);
        if (run % 7 == 2) c = Color4B(c.r, c.g, c.b, 0);  // not premultiplied: colour without alpha
        return c;
    };
    for (pixel::KernelSet set : {pixel::KernelSet::Sse2, pixel::KernelSet::Avx2}) {
        // A set the processor lacks is skipped, so a pass on such a machine says nothing about
        // that set.
        if (!pixel::isAvailable(set)) continue;
        const pixel::SpanKernels& k = pixel::spanKernels(set);
        // An SSE2 register holds 4 pixels and an AVX2 register 8, so the lengths sit just below,
        // at and just above one and two registers. The 256 pixel span takes the source through
        // runs 0 to 31.
        for (int n : {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 37, 256}) {
            for (bool destinationRuns : {false, true}) {
                std::vector<std::uint8_t> s(n * 4), d(n * 4);
                for (int i = 0; i < n; ++i) {
                    const Color4B c = runPixel(i, 8, 0);
                    s[i * 4] = c.r, s[i * 4 + 1] = c.g, s[i * 4 + 2] = c.b, s[i * 4 + 3] = c.a;
                    const Color4B e = runPixel(i, 32, 4);
                    const std::uint8_t run[4] = {e.r, e.g, e.b, e.a};
                    // Without runs the destination is raw random bytes, so a colour may exceed its
                    // alpha there.
                    for (int b = 0; b < 4; ++b) d[i * 4 + b] = destinationRuns ? run[b] : bytes.next();
                }
                // Invalid premultiplied data too: the clamp must hold.
                if (n > 2) s[4] = 255, s[7] = 10;
                for (BlendFactor fs : kFactors)
                    for (BlendFactor fd : kFactors) {
                        const BlendFunc f{fs, fd};
                        // Both copies start from the same d, which stays unchanged for the next
                        // factor pair.
                        std::vector<std::uint8_t> fast = d, ref = d;
                        k.blend(fast.data(), s.data(), n, f);
                        pixel::blendSpanReference(ref.data(), s.data(), n, f);
                        ASSERT_EQ(fast, ref) << pixel::kernelSetName(set) << " n " << n << " factors " << int(f.src)
                                             << ", " << int(f.dst) << (destinationRuns ? ", runs in the destination" : "");
                    }
                // White must leave every byte as it was, the zero blue must wipe that channel, and
                // 1 and 254 sit next to the ends of the range.
                for (const Color4B& c : {Color4B(255, 255, 255, 255), Color4B(128, 64, 0, 128), Color4B(1, 254, 127, 200)}) {
                    std::vector<std::uint8_t> fast(n * 4), ref(n * 4);
                    k.modulate(fast.data(), s.data(), n, c);
                    pixel::modulateSpanReference(ref.data(), s.data(), n, c);
                    ASSERT_EQ(fast, ref) << pixel::kernelSetName(set) << " n " << n;
                }
            }
        }
    }
}

TEST(Blend, ModulateRoundsToNearest) {
    Bytes bytes(3);
    const Color4B colors[] = {{255, 255, 255, 255}, {128, 64, 0, 128}, {12, 12, 12, 12}, {1, 254, 127, 200}};
    for (const Color4B& c : colors) {
        std::vector<std::uint8_t> in(41 * 4), ref(41 * 4);
        for (auto& b : in) b = bytes.next();
        pixel::modulateSpanReference(ref.data(), in.data(), 41, c);
        const unsigned ch[4] = {c.r, c.g, c.b, c.a};
        // For example 3 * 128 = 384 gives (384 + 127) / 255 = 2, where plain truncation would give
        // 1. The index modulo 4 picks the colour's channel for each byte.
        for (int i = 0; i < 41 * 4; ++i) ASSERT_EQ(ref[i], (in[i] * ch[i % 4] + 127) / 255);
    }
}

TEST(Blend, BilinearIsExactAtZeroFractionsAndRoundsEachPass) {
    Bytes bytes(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::uint32_t t[4];
        // The multiplication copies one byte into all four channels, then the shifted byte alters
        // channel 1 alone. Bytes 0x12 and 0x30 give 0x12122212, so a mix-up between channels can
        // show.
        for (auto& v : t) v = static_cast<std::uint32_t>(bytes.next()) * 0x01010101u ^ bytes.next() << 8;
        // At zero fractions the first texel has the full weight of 256, and (v * 256 + 128) >> 8
        // is v again, so the other three must leave no trace.
        EXPECT_EQ(pixel::bilinear(t[0], t[1], t[2], t[3], 0, 0), t[0]);
    }
    // Channel 0 only: a = 1, b = 2, fx = 128 gives (128 + 256 + 128) >> 8 = 2
    // on top, c = d = 0 gives 0 below; fy = 128 gives (256 + 128) >> 8 = 1.
    EXPECT_EQ(pixel::bilinear(1, 2, 0, 0, 128, 128), 1u);
}
