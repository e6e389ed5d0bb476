// The fast drawing paths against the reference path: random pictures,
// places, scales, rotations, colours, programs and blend factors drawn by
// the reference and by each kernel set must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/PixelKernels.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TexelMath.h"
#include "support/RenderFixtures.h"

using namespace eng;

namespace {

std::vector<pixel::KernelSet> fastSets() {
    std::vector<pixel::KernelSet> sets;
    for (pixel::KernelSet s : {pixel::KernelSet::Sse2, pixel::KernelSet::Avx2})
        if (pixel::isAvailable(s)) sets.push_back(s);
    return sets;
}

class Random {
public:
    explicit Random(std::uint32_t seed) : bytes_(seed) {}
    std::uint32_t next() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | bytes_.next();
        return v;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    float uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(next() % 1000001) / 1e6f; }
    bool chance(int percent) { return below(100) < percent; }
    Color4B premultiplied() { return bytes_.premultiplied(); }
    std::uint8_t byte() { return bytes_.next(); }

private:
    fixtures::Bytes bytes_;
};

// Pictures in stretches of opaque, empty and partly covered texels, like
// art, and now and then colour above alpha, which premultiplied data should
// not hold but files can.
Texture* randomPicture(Random& r) {
    const int sizes[] = {1, 2, 3, 5, 8, 13, 31, 64, 97};
    const int w = sizes[r.below(9)], h = sizes[r.below(9)];
    std::vector<Color4B> px(static_cast<std::size_t>(w) * h);
    const bool invalid = r.chance(10);
    for (int y = 0; y < h; ++y) {
        int kind = 0, left = 0;
        for (int x = 0; x < w; ++x) {
            if (left-- <= 0) {
                kind = r.below(4);
                left = 1 + r.below(24);
            }
            Color4B c = r.premultiplied();
            if (kind == 0) c.a = 255;
            if (kind == 1) c = Color4B();
            if (invalid && r.chance(20)) c.r = 255;
            px[static_cast<std::size_t>(y) * w + x] = c;
        }
    }
    Texture* t = fixtures::makeTexture(w, h, [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; });
    TexParams params;
    params.minFilter = r.chance(70) ? TexFilter::LINEAR : TexFilter::NEAREST;
    params.magFilter = r.chance(70) ? TexFilter::LINEAR : TexFilter::NEAREST;
    t->setTexParameters(params);
    return t;
}

BlendFunc randomBlend(Random& r) {
    const BlendFactor factors[] = {BlendFactor::ZERO,      BlendFactor::ONE,        BlendFactor::SRC_COLOR,
                                   BlendFactor::ONE_MINUS_SRC_COLOR, BlendFactor::SRC_ALPHA,
                                   BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::DST_ALPHA,
                                   BlendFactor::ONE_MINUS_DST_ALPHA, BlendFactor::DST_COLOR,
                                   BlendFactor::ONE_MINUS_DST_COLOR};
    switch (r.below(8)) {
        case 0:
        case 1: return BlendFunc::alphaPremultiplied();
        case 2: return BlendFunc::disable();
        case 3: return {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA};
        case 4: return r.chance(50) ? BlendFunc{BlendFactor::DST_ALPHA, BlendFactor::ZERO}
                                    : BlendFunc{BlendFactor::DST_COLOR, BlendFactor::ZERO};
        default: return {factors[r.below(10)], factors[r.below(10)]};
    }
}

struct Draw {
    TexturedVertex strip[6];
    int count = 4;
    AffineTransform nodeToWorld;
    Texture* texture = nullptr;
    ShaderProgram* program = nullptr;
    BlendFunc blend;
    std::string what;
};

// Any draw, or only rectangles on whole pixels, which the fast contexts
// blend or fill in one call for the functions the game draws most with.
enum class Mix { Any, Rectangles };

TexturedVertex texturedVertex(float x, float y, float u, float v, const Color4B& color) {
    TexturedVertex t;
    t.position = {x, y, 0};
    t.texCoord = {u, v};
    t.color = color;
    return t;
}

// The draw's strip: a w x h quad from the origin over texture
// coordinates u0..u1, v0..v1, every corner in one colour.
void setQuad(Draw& d, float w, float h, float u0, float v0, float u1, float v1, const Color4B& color) {
    d.strip[0] = texturedVertex(0, h, u0, v0, color);
    d.strip[1] = texturedVertex(0, 0, u0, v1, color);
    d.strip[2] = texturedVertex(w, h, u1, v0, color);
    d.strip[3] = texturedVertex(w, 0, u1, v1, color);
}

// A picture's quad under one of the maps the game draws with: whole-pixel
// copies (mirrored too), fractional offsets, scales, rotations (right
// angles and any), far beyond the target, or a strip whose corners and
// colours differ.
Draw randomDraw(Random& r, int targetW, int targetH, Mix mix) {
    const bool rectangles = mix == Mix::Rectangles;
    Draw d;
    d.texture = r.chance(rectangles ? 65 : 90) ? randomPicture(r) : nullptr;
    const float w = d.texture ? static_cast<float>(d.texture->getPixelsWide()) : r.uniform(1, 60);
    const float h = d.texture ? static_cast<float>(d.texture->getPixelsHigh()) : r.uniform(1, 60);
    // Texture coordinates: the picture, a part of it, or past its edges.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (r.chance(25)) {
        u0 = r.uniform(-0.3f, 0.5f), u1 = r.uniform(0.5f, 1.3f), v0 = r.uniform(-0.3f, 0.5f), v1 = r.uniform(0.5f, 1.3f);
    }
    Color4B color(255, 255, 255, 255);
    if (r.chance(30)) {
        const std::uint8_t o = r.byte();
        color = Color4B(static_cast<std::uint8_t>(r.byte() * o / 255), static_cast<std::uint8_t>(r.byte() * o / 255),
                        static_cast<std::uint8_t>(r.byte() * o / 255), o);
    }
    setQuad(d, w, h, u0, v0, u1, v1, color);

    const float cx = r.uniform(-10, static_cast<float>(targetW) + 10), cy = r.uniform(-10, static_cast<float>(targetH) + 10);
    float sx = 1, sy = 1, angle = 0;
    std::ostringstream what;
    // Whole pixels along neither, one or both axes.
    bool wholeX = false, wholeY = false;
    switch (rectangles ? 0 : r.below(9)) {
        case 0:  // whole pixels, mirrored or not
        case 8:
            sx = r.chance(25) ? -1.f : 1.f;
            sy = r.chance(25) ? -1.f : 1.f;
            wholeX = wholeY = true;
            what << "whole";
            break;
        case 1:  // a fractional offset, along one axis or both (a room scrolling sideways)
        case 7:
            wholeX = r.chance(30);
            wholeY = !wholeX && r.chance(50);
            what << "offset" << (wholeX ? ", whole columns" : "") << (wholeY ? ", whole rows" : "");
            break;
        case 2:
        case 3:  // scaled along the axes
            sx = r.uniform(0.2f, 3.f) * (r.chance(20) ? -1.f : 1.f);
            sy = r.uniform(0.2f, 3.f) * (r.chance(20) ? -1.f : 1.f);
            what << "scaled " << sx << " x " << sy;
            break;
        case 4:  // a right angle
            angle = static_cast<float>(90 * (1 + r.below(3)));
            what << "turned " << angle;
            break;
        case 5:  // any rotation
            angle = r.uniform(-180, 180);
            sx = r.uniform(0.3f, 2.5f);
            sy = r.chance(50) ? sx : r.uniform(0.3f, 2.5f);
            what << "rotated " << angle << " scaled " << sx << " x " << sy;
            break;
        default:  // very large
            sx = sy = r.uniform(20, 400);
            angle = r.chance(50) ? 0.f : r.uniform(-30, 30);
            what << "huge " << sx << " rotated " << angle;
            break;
    }
    float cs = 1, sn = 0;
    if (angle == 90.f) {
        cs = 0, sn = 1;
    } else if (angle == 180.f) {
        cs = -1, sn = 0;
    } else if (angle == 270.f) {
        cs = 0, sn = -1;
    } else if (angle != 0.f) {
        cs = std::cos(angle * 3.14159265f / 180), sn = std::sin(angle * 3.14159265f / 180);
    }
    // Whole and mirrored copies sit on whole pixels; the others anywhere.
    float tx = cx, ty = cy;
    if (wholeX) tx = std::round(cx);
    if (wholeY) ty = std::round(cy);
    d.nodeToWorld = AffineTransform{sx * cs, sx * sn, -sy * sn, sy * cs, tx, ty};

    if (!rectangles && r.chance(12)) {
        // Corners moved off the parallelogram and colours that differ: the
        // strip is drawn as triangles with colours across them.
        for (int i = 0; i < 4; ++i) {
            d.strip[i].position.x += r.uniform(-3, 3);
            d.strip[i].position.y += r.uniform(-3, 3);
            d.strip[i].color = r.premultiplied();
        }
        what << ", uneven strip";
    }
    if (!rectangles && r.chance(8)) {
        d.strip[4] = texturedVertex(2 * w, h, u1, v0, color);
        d.strip[5] = texturedVertex(2 * w, 0, u1, v1, color);
        d.count = 6;
        what << ", six vertices";
    }
    d.blend = randomBlend(r);
    if (rectangles) {
        const BlendFunc oneCall[] = {BlendFunc::alphaPremultiplied(), BlendFunc::disable(),
                                     {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA},
                                     {BlendFactor::DST_ALPHA, BlendFactor::ZERO},
                                     {BlendFactor::DST_COLOR, BlendFactor::ZERO}};
        if (r.chance(80)) d.blend = oneCall[r.below(5)];
    }
    if (!rectangles && d.texture && r.chance(10)) {
        d.program = ShaderProgram::createWithFunction(r.chance(50) ? &fragmentGray : &fragmentPositionTextureColor, {});
        what << ", program";
    }
    what << (d.texture ? "" : ", no texture") << ", blend " << int(d.blend.src) << "/" << int(d.blend.dst);
    d.what = what.str();
    return d;
}

struct Target {
    std::vector<std::uint8_t> pixels;
    Surface surface;
};

Target makeTarget(int w, int h, Random& r) {
    Target t;
    t.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        const Color4B c = r.chance(30) ? Color4B(0, 0, 0, 0) : r.premultiplied();
        std::memcpy(&t.pixels[static_cast<std::size_t>(i) * 4], &c, 4);
    }
    t.surface = Surface{t.pixels.data(), w, h, static_cast<std::ptrdiff_t>(w) * 4};
    return t;
}

// The first pixel that differs, as text.
std::string firstDifference(const Target& a, const Target& b) {
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        if (std::memcmp(&a.pixels[i], &b.pixels[i], 4) != 0) {
            const int p = static_cast<int>(i / 4);
            std::ostringstream s;
            s << "pixel (" << p % a.surface.width << ", " << p / a.surface.width << "): reference "
              << int(a.pixels[i]) << "," << int(a.pixels[i + 1]) << "," << int(a.pixels[i + 2]) << ","
              << int(a.pixels[i + 3]) << " fast " << int(b.pixels[i]) << "," << int(b.pixels[i + 1]) << ","
              << int(b.pixels[i + 2]) << "," << int(b.pixels[i + 3]);
            return s.str();
        }
    return "";
}

class FastPathEqualityTest : public fixtures::EngineTest {};

// Draws of the mix on every seed, by the reference and by each kernel set,
// compared now and then and at the end; the rows each path took are added
// to reached.
void drawAndCompare(const std::vector<std::uint32_t>& seeds, Mix mix, RenderContext::PathRows& reached) {
    const std::vector<pixel::KernelSet> sets = fastSets();
    ASSERT_FALSE(sets.empty());
    for (std::uint32_t seed : seeds) {
        Random r(seed);
        const int w = 1 + r.below(260), h = 1 + r.below(180);
        Target reference = makeTarget(w, h, r);
        std::vector<Target> fast(sets.size(), reference);
        for (Target& t : fast) t.surface.pixels = t.pixels.data();
        // Render textures map one unit to a pixel; the screen flips the rows
        // and scales by the view.
        AffineTransform designToPixel;
        if (r.chance(50)) {
            const float scale = r.chance(70) || mix == Mix::Rectangles ? 1.f : r.uniform(0.5f, 2.f);
            const float shift = r.uniform(-5, 5);
            const bool whole = r.chance(50) || mix == Mix::Rectangles;
            designToPixel = AffineTransform{scale, 0, 0, -scale, whole ? std::round(shift) : shift, static_cast<float>(h)};
        }
        RenderContext ref(reference.surface, designToPixel);
        ref.setKernelSet(pixel::KernelSet::Reference);
        std::vector<std::unique_ptr<RenderContext>> contexts;
        for (std::size_t i = 0; i < sets.size(); ++i) {
            contexts.push_back(std::make_unique<RenderContext>(fast[i].surface, designToPixel));
            contexts.back()->setKernelSet(sets[i]);
        }
        // Clips of any corners (empty ones too), or for rectangles a part
        // of the target they are cut to.
        auto clipAll = [&] {
            const PixelRect clip = mix == Mix::Rectangles
                                       ? PixelRect{r.below(w / 2 + 1), r.below(h / 2 + 1), w - r.below(w / 2 + 1), h - r.below(h / 2 + 1)}
                                       : PixelRect{r.below(w), r.below(h), r.below(w + 1), r.below(h + 1)};
            ref.setClipRect(clip);
            for (auto& c : contexts) c->setClipRect(clip);
        };
        if (r.chance(30)) clipAll();
        for (int n = 0; n < 20; ++n) {
            if (r.chance(5)) clipAll();
            // Now and then a clear, which the fast contexts put off until rows are drawn on.
            if (r.chance(15)) {
                const Color4B c = r.premultiplied();
                ref.clear(c);
                for (auto& ctx : contexts) ctx->clear(c);
            }
            const Draw d = randomDraw(r, w, h, mix);
            ref.drawTriangleStrip(d.strip, d.count, d.nodeToWorld, d.texture, d.program, d.blend);
            for (std::size_t i = 0; i < sets.size(); ++i) {
                contexts[i]->drawTriangleStrip(d.strip, d.count, d.nodeToWorld, d.texture, d.program, d.blend);
                // Rows left from a clear are not drawn yet: compare what is there so far only at the end.
                if (n % 5 != 4) continue;
                contexts[i]->flush();
                ASSERT_EQ(firstDifference(reference, fast[i]), "")
                    << pixel::kernelSetName(sets[i]) << ", seed " << seed << ", draw " << n << ": " << d.what;
            }
        }
        for (auto& c : contexts) {
            reached.direct += c->getPathRows().direct;
            reached.filtered += c->getPathRows().filtered;
            reached.general += c->getPathRows().general;
        }
        EXPECT_EQ(ref.getPathRows().direct + ref.getPathRows().filtered + ref.getPathRows().general, 0);
    }
}

}  // namespace

TEST_F(FastPathEqualityTest, EveryKernelSetDrawsWhatTheReferenceDraws) {
    RenderContext::PathRows reached;
    drawAndCompare({1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987, 1597, 2584, 4181, 6765, 10946, 17711,
                    28657, 46368, 75025},
                   Mix::Any, reached);
    // The seeds reach every path.
    EXPECT_GT(reached.direct, 0);
    EXPECT_GT(reached.filtered, 0);
    EXPECT_GT(reached.general, 0);
}

// Rectangles on whole pixels, mirrored or not, solid or textured, on rows
// of the target a clear has left: the one-call fills and blends.
TEST_F(FastPathEqualityTest, RectanglesInOneCallDrawWhatTheReferenceDraws) {
    RenderContext::PathRows reached;
    drawAndCompare({4, 7, 11, 18, 29, 47, 76, 123, 199, 322, 521, 843, 1364, 2207, 3571, 5778, 9349, 15127}, Mix::Rectangles, reached);
    EXPECT_GT(reached.direct, 0);
}

// Whole-pixel copies of pictures of every width a row copy splits
// differently (whole steps of four registers of either set, steps and
// single registers, a ragged end), upright or flipped, onto a target
// that holds them whole or cuts them at its edges.
TEST_F(FastPathEqualityTest, CopiesOfEveryRowWidthDrawWhatTheReferenceDraws) {
    const std::vector<pixel::KernelSet> sets = fastSets();
    ASSERT_FALSE(sets.empty());
    Random r(41);
    const Color4B white(255, 255, 255, 255);
    for (int width : {4, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 40, 48, 63, 64, 65, 96, 100, 127, 128, 130}) {
        for (int trial = 0; trial < 6; ++trial) {
            const int h = 1 + r.below(40);
            Texture* t = fixtures::makeTexture(width, h, [&](int, int) { return r.premultiplied(); });
            const float w = static_cast<float>(width), fh = static_cast<float>(h);
            const TexturedQuad quad{{{0, fh, 0}, white, {0, 0}}, {{0, 0, 0}, white, {0, 1}},
                                    {{w, fh, 0}, white, {1, 0}}, {{w, 0, 0}, white, {1, 1}}};
            // Inside the target for the first four trials, over its left edge after.
            const bool flipped = trial % 2 == 1;
            const float x = static_cast<float>(trial < 4 ? r.below(20) : r.below(40) - 30), y = static_cast<float>(r.below(20));
            const AffineTransform at{1, 0, 0, flipped ? -1.f : 1.f, x, flipped ? y + fh : y};
            const Target start = makeTarget(width + 20, h + 20, r);
            Target reference = start;
            reference.surface.pixels = reference.pixels.data();
            RenderContext ref(reference.surface, AffineTransform::identity());
            ref.setKernelSet(pixel::KernelSet::Reference);
            ref.drawQuad(quad, at, t, nullptr, BlendFunc::disable());
            for (pixel::KernelSet set : sets) {
                Target fast = start;
                fast.surface.pixels = fast.pixels.data();
                RenderContext ctx(fast.surface, AffineTransform::identity());
                ctx.setKernelSet(set);
                ctx.drawQuad(quad, at, t, nullptr, BlendFunc::disable());
                ctx.flush();
                ASSERT_EQ(firstDifference(reference, fast), "") << pixel::kernelSetName(set) << ", width " << width
                                                               << (flipped ? " flipped" : "") << " at " << x << ", " << y;
                EXPECT_EQ(ctx.getPathRows().direct, x + w > 0 ? h : 0) << pixel::kernelSetName(set) << ", width " << width;
            }
        }
    }
}

// Pictures that hide much of what is under them: opaque texels with a few
// of every other alpha among them (254 too), and now and then a hole.
Texture* mostlyOpaquePicture(Random& r) {
    const int w = 4 + r.below(140), h = 4 + r.below(110);
    const bool holes = r.chance(40);
    const int hx = r.below(w), hy = r.below(h), hr = 2 + r.below(20);
    Texture* t = fixtures::makeTexture(w, h, [&](int x, int y) {
        Color4B c = r.premultiplied();
        if (r.chance(92)) c.a = 255;
        if (r.chance(2)) c = Color4B(c.r < 254 ? c.r : 254, c.g < 254 ? c.g : 254, c.b < 254 ? c.b : 254, 254);
        if (holes && std::abs(x - hx) < hr && std::abs(y - hy) < hr) c = Color4B();
        return c;
    });
    TexParams params;
    params.minFilter = r.chance(70) ? TexFilter::LINEAR : TexFilter::NEAREST;
    params.magFilter = r.chance(70) ? TexFilter::LINEAR : TexFilter::NEAREST;
    t->setTexParameters(params);
    return t;
}

// Layers of a scene: pictures of the target's size or larger on whole
// pixels, moved by a fraction sideways or both ways, scaled, rotated,
// tinted or below full opacity, colour fills, and the picture of a render
// target that changes between draws.
Draw sceneDraw(Random& r, int targetW, int targetH, Texture* target) {
    Draw d = randomDraw(r, targetW, targetH, Mix::Any);
    const int kind = r.below(10);
    if (kind < 7) {
        d.texture = kind == 6 && target ? target : mostlyOpaquePicture(r);
        const float w = static_cast<float>(d.texture->getPixelsWide()), h = static_cast<float>(d.texture->getPixelsHigh());
        Color4B color(255, 255, 255, 255);
        if (r.chance(15)) color = r.chance(50) ? Color4B(200, 120, 40, 255) : Color4B(254, 254, 254, 254);
        setQuad(d, w, h, 0, 0, 1, 1, color);
        d.count = 4;
        d.program = nullptr;
        float x = r.uniform(-w, static_cast<float>(targetW)), y = r.uniform(-h, static_cast<float>(targetH));
        float sx = 1, sy = 1, angle = 0;
        switch (r.below(6)) {
            case 0:
            case 1: x = std::round(x), y = std::round(y); break;
            case 2: y = std::round(y); break;  // scrolling sideways
            case 3: break;
            case 4: sx = r.uniform(0.5f, 2.f), sy = r.chance(50) ? sx : r.uniform(0.5f, 2.f); break;
            default: angle = r.uniform(-40, 40) * 3.14159265f / 180; break;
        }
        d.nodeToWorld = AffineTransform{sx * std::cos(angle), sx * std::sin(angle), -sy * std::sin(angle),
                                        sy * std::cos(angle), x, y};
        d.blend = r.chance(75) ? BlendFunc::alphaPremultiplied() : r.chance(50) ? BlendFunc::disable() : randomBlend(r);
        std::ostringstream what;
        what << (d.texture == target ? "render target" : "picture") << " " << w << " x " << h << " at " << x << ", " << y
             << " scaled " << sx << " x " << sy << " rotated " << angle << ", colour " << int(color.r) << ","
             << int(color.a) << ", blend " << int(d.blend.src) << "/" << int(d.blend.dst);
        d.what = what.str();
    } else if (kind < 9) {
        // A fill, opaque or nearly.
        d.texture = nullptr;
        const float w = r.uniform(5, static_cast<float>(targetW)), h = r.uniform(5, static_cast<float>(targetH));
        const Color4B c = r.chance(60) ? Color4B(30, 90, 150, 255) : Color4B(30, 90, 150, 254);
        for (int i = 0; i < 4; ++i) d.strip[i].color = c;
        d.strip[0].position = {0, h, 0}, d.strip[1].position = {0, 0, 0}, d.strip[2].position = {w, h, 0},
        d.strip[3].position = {w, 0, 0};
        d.count = 4;
        d.program = nullptr;
        d.nodeToWorld = AffineTransform{1, 0, 0, 1, std::round(r.uniform(-w / 2, static_cast<float>(targetW))),
                                        r.uniform(-h / 2, static_cast<float>(targetH))};
        d.blend = r.chance(80) ? BlendFunc::alphaPremultiplied() : BlendFunc::disable();
        d.what = "fill of alpha " + std::to_string(int(c.a));
    }
    return d;
}

// Scenes drawn by a context that holds its draws and leaves out what later
// ones hide, against the reference drawing everything in turn.
TEST_F(FastPathEqualityTest, HiddenPixelsLeftOutChangeNothing) {
    for (std::uint32_t seed : {3u, 14u, 15u, 92u, 65u, 358u, 979u, 3238u, 4626u, 43383u, 27950u, 28841u, 97169u, 39937u,
                               51058u, 20974u}) {
        Random r(seed);
        const int w = 40 + r.below(220), h = 40 + r.below(150);
        Target reference = makeTarget(w, h, r);
        Target held = reference;
        held.surface.pixels = held.pixels.data();
        AffineTransform designToPixel;
        if (r.chance(50)) designToPixel = AffineTransform{1, 0, 0, -1, 0, static_cast<float>(h)};
        RenderContext ref(reference.surface, designToPixel);
        ref.setKernelSet(pixel::KernelSet::Reference);
        RenderContext fast(held.surface, designToPixel);
        fast.setOcclusionCulling(true);
        // A render target's picture: its pixels change between draws, so a
        // draw of it cannot wait.
        Texture* target = Texture::createWithSize(32 + r.below(64), 32 + r.below(64));
        const Surface targetPixels = target->getSurface();
        std::string log;
        for (int n = 0; n < 24; ++n) {
            if (r.chance(10)) {
                const PixelRect clip{r.below(w / 2), r.below(h / 2), w / 2 + r.below(w / 2 + 1), h / 2 + r.below(h / 2 + 1)};
                ref.setClipRect(clip);
                fast.setClipRect(clip);
            }
            if (r.chance(8)) {
                const Color4B c = r.premultiplied();
                ref.clear(c);
                fast.clear(c);
                log += "clear; ";
            }
            if (r.chance(30)) {
                const Color4B c = r.premultiplied();
                const int y0 = r.below(targetPixels.height);
                for (int y = y0; y < targetPixels.height; ++y)
                    for (int x = 0; x < targetPixels.width; ++x) std::memcpy(targetPixels.row(y) + x * 4, &c, 4);
            }
            if (r.chance(5)) fast.flush();
            const Draw d = sceneDraw(r, w, h, target);
            ref.drawTriangleStrip(d.strip, d.count, d.nodeToWorld, d.texture, d.program, d.blend);
            fast.drawTriangleStrip(d.strip, d.count, d.nodeToWorld, d.texture, d.program, d.blend);
            log += d.what + "; ";
        }
        fast.flush();
        ASSERT_EQ(firstDifference(reference, held), "") << "seed " << seed << ": " << log;
    }
}

// Pictures of texels with nothing in them around and between what they
// show: empty borders (or none, so that the edge texels are drawn where
// clamping repeats them) or the corners around a disc, holes, windows
// (bands of empty columns across the middle rows, so that rows hold
// several stretches), and among them now and then a texel of alpha 0 with
// colour, which over adds all the same, or of alpha 1. Pictures with few
// zero texels a row are drawn whole, so many are wide enough to hold more.
Texture* sparsePicture(Random& r) {
    const int w = 2 + r.below(180), h = 2 + r.below(90);
    const int bx = r.chance(40) ? 0 : r.below(w / 2 + 1), by = r.chance(40) ? 0 : r.below(h / 2 + 1);
    const int hx = r.below(w), hy = r.below(h), hr = r.chance(50) ? 0 : 1 + r.below(12);
    const bool disc = r.chance(40);
    const int band = r.chance(30) ? 2 + r.below(24) : 0;
    const float cx = r.uniform(0, static_cast<float>(w)), cy = r.uniform(0, static_cast<float>(h));
    const float radius = r.uniform(1, static_cast<float>(std::max(w, h)));
    Texture* t = fixtures::makeTexture(w, h, [&](int x, int y) {
        Color4B c = r.chance(70) ? Color4B(r.byte(), r.byte(), r.byte(), 255) : r.premultiplied();
        const bool border = disc ? std::hypot(x + 0.5f - cx, y + 0.5f - cy) > radius
                                 : x < bx || x >= w - bx || y < by || y >= h - by;
        const bool window = band > 0 && (x / band) % 2 == 1 && y >= h / 8 && y < h - h / 8;
        if (border || window || (std::abs(x - hx) < hr && std::abs(y - hy) < hr)) c = Color4B();
        if (r.chance(3)) c = Color4B(static_cast<std::uint8_t>(r.byte() | 1), 0, 0, 0);
        if (r.chance(3)) c = Color4B(1, 0, 0, 1);
        return c;
    });
    TexParams params;
    params.minFilter = params.magFilter = r.chance(75) ? TexFilter::LINEAR : TexFilter::NEAREST;
    t->setTexParameters(params);
    return t;
}

// A sparse picture moved on whole pixels or by fractions, scaled across,
// with the texture coordinates past its edges one texel a pixel, mirrored
// or rotated; tinted or below full opacity; over, adding, erasing, or
// under a function for which a zero texel still changes what is there.
Draw sparseDraw(Random& r, int targetW, int targetH) {
    Draw d;
    d.texture = sparsePicture(r);
    const float w = static_cast<float>(d.texture->getPixelsWide()), h = static_cast<float>(d.texture->getPixelsHigh());
    const Color4B colors[] = {Color4B(255, 255, 255, 255), Color4B(200, 120, 40, 255), Color4B(254, 254, 254, 254),
                              Color4B(90, 60, 20, 128)};
    const Color4B color = r.chance(60) ? colors[0] : colors[1 + r.below(3)];
    const BlendFunc blends[] = {BlendFunc::alphaPremultiplied(),
                                {BlendFactor::ONE, BlendFactor::ONE},
                                {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA},
                                {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA},
                                {BlendFactor::DST_ALPHA, BlendFactor::ZERO},
                                {BlendFactor::ZERO, BlendFactor::SRC_COLOR},
                                {BlendFactor::ONE_MINUS_DST_ALPHA, BlendFactor::ONE_MINUS_SRC_COLOR},
                                BlendFunc::disable()};
    d.blend = r.chance(50) ? blends[0] : blends[r.below(8)];
    // Past the edges by up to a third of the picture, the quad as much wider.
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (r.chance(30)) u0 = -r.uniform(0, 0.35f), u1 = 1 + r.uniform(0, 0.35f);
    if (r.chance(20)) v0 = -r.uniform(0, 0.35f), v1 = 1 + r.uniform(0, 0.35f);
    const float qw = w * (u1 - u0), qh = h * (v1 - v0);
    setQuad(d, qw, qh, u0, v0, u1, v1, color);
    float x = r.uniform(-qw, static_cast<float>(targetW)), y = r.uniform(-qh, static_cast<float>(targetH));
    float sx = 1, sy = 1, angle = 0;
    std::ostringstream what;
    switch (r.below(9)) {
        case 0: x = std::round(x), y = std::round(y), what << "whole"; break;
        case 1: y = std::round(y), what << "sideways"; break;
        case 2: what << "both ways"; break;
        case 3: sx = r.uniform(0.4f, 2.5f), y = std::round(y), what << "scaled across"; break;
        case 4: sy = r.uniform(0.4f, 2.5f), what << "scaled down"; break;
        case 5: sx = -1, what << "mirrored"; break;
        default:
            angle = r.uniform(-180, 180) * 3.14159265f / 180, sx = r.uniform(0.5f, 1.5f), sy = sx;
            what << "rotated " << angle << " scaled " << sx;
            break;
    }
    float cos = std::cos(angle), sin = std::sin(angle);
    // Quarter and eighth turns exactly: along a row one coordinate, or
    // their sum or difference, does not move at all.
    if (angle != 0 && r.chance(35)) {
        const int turn = r.below(8);
        const float half = std::sqrt(0.5f), c[8] = {1, half, 0, -half, -1, -half, 0, half};
        cos = c[turn], sin = c[(turn + 6) % 8];
        what << " (" << turn << " eighths exactly)";
    }
    d.nodeToWorld = AffineTransform{sx * cos, sx * sin, -sy * sin, sy * cos, x, y};
    what << " " << w << " x " << h << " at " << x << ", " << y << " u " << u0 << ".." << u1 << " v " << v0 << ".."
         << v1 << ", colour " << int(color.r) << "," << int(color.a) << ", blend " << int(d.blend.src) << "/"
         << int(d.blend.dst);
    d.what = what.str();
    return d;
}

// Runs of zero texels are left out where the blend keeps what is under a
// zero source: drawn at once by each kernel set and held by a context that
// leaves out hidden pixels, against the reference.
TEST_F(FastPathEqualityTest, ZeroTexelsLeftOutChangeNothing) {
    for (std::uint32_t seed : {7u, 19u, 31u, 101u, 257u, 1009u, 4099u, 8191u, 16381u, 65521u, 99991u, 123457u}) {
        Random r(seed);
        const int w = 30 + r.below(200), h = 30 + r.below(140);
        Target reference = makeTarget(w, h, r);
        AffineTransform designToPixel;
        if (r.chance(50)) designToPixel = AffineTransform{1, 0, 0, -1, 0, static_cast<float>(h)};
        RenderContext ref(reference.surface, designToPixel);
        ref.setKernelSet(pixel::KernelSet::Reference);
        const std::vector<pixel::KernelSet> sets = fastSets();
        std::vector<Target> fast(sets.size() + 1, reference);
        std::vector<std::unique_ptr<RenderContext>> contexts;
        for (std::size_t i = 0; i < fast.size(); ++i) {
            fast[i].surface.pixels = fast[i].pixels.data();
            contexts.push_back(std::make_unique<RenderContext>(fast[i].surface, designToPixel));
            if (i < sets.size()) contexts.back()->setKernelSet(sets[i]);
        }
        contexts.back()->setOcclusionCulling(true);
        std::string log;
        for (int n = 0; n < 16; ++n) {
            const Draw d = sparseDraw(r, w, h);
            ref.drawTriangleStrip(d.strip, d.count, d.nodeToWorld, d.texture, d.program, d.blend);
            for (auto& c : contexts) c->drawTriangleStrip(d.strip, d.count, d.nodeToWorld, d.texture, d.program, d.blend);
            log += d.what + "; ";
        }
        for (std::size_t i = 0; i < fast.size(); ++i) {
            contexts[i]->flush();
            ASSERT_EQ(firstDifference(reference, fast[i]), "")
                << (i < sets.size() ? pixel::kernelSetName(sets[i]) : "held") << ", seed " << seed << ": " << log;
        }
    }
}

// Pictures scaled up many times and turned a little over a fill: many
// samples fall next to the edges of their opaque texels, where one texel
// more or less decides whether the fill under them is seen.
TEST_F(FastPathEqualityTest, PicturesScaledUpHideOnlyWhereTheirSamplesAreOpaque) {
    for (std::uint32_t seed : {2u, 17u, 40u, 77u, 300u, 4242u}) {
        Random r(seed);
        const int w = 160, h = 120;
        Target reference = makeTarget(w, h, r);
        Target held = reference;
        held.surface.pixels = held.pixels.data();
        RenderContext ref(reference.surface, AffineTransform{});
        ref.setKernelSet(pixel::KernelSet::Reference);
        RenderContext fast(held.surface, AffineTransform{});
        fast.setOcclusionCulling(true);
        // Opaque inside a frame of texels of alpha 128.
        const int pw = 3 + r.below(5), ph = 3 + r.below(5);
        Texture* picture = fixtures::makeTexture(pw, ph, [&](int x, int y) {
            const bool frame = x == 0 || y == 0 || x == pw - 1 || y == ph - 1;
            return frame ? Color4B(60, 20, 90, 128) : Color4B(r.byte(), r.byte(), r.byte(), 255);
        });
        TexParams params;
        params.minFilter = params.magFilter = r.chance(70) ? TexFilter::LINEAR : TexFilter::NEAREST;
        picture->setTexParameters(params);
        const Vec2 fill[4] = {{0, 0}, {0, static_cast<float>(h)}, {static_cast<float>(w), static_cast<float>(h)},
                              {static_cast<float>(w), 0}};
        for (int n = 0; n < 4; ++n) {
            const Color4B c(r.byte(), r.byte(), r.byte(), 255);
            ref.fillPolygon(fill, 4, AffineTransform{}, c, BlendFunc::alphaPremultiplied());
            fast.fillPolygon(fill, 4, AffineTransform{}, c, BlendFunc::alphaPremultiplied());
            const float scale = r.uniform(15, 45), angle = r.uniform(-0.2f, 0.2f);
            const AffineTransform m{scale * std::cos(angle), scale * std::sin(angle), -scale * std::sin(angle),
                                    scale * std::cos(angle), r.uniform(-20, 40), r.uniform(-20, 30)};
            TexturedVertex strip[4];
            const float px[4][4] = {{0, static_cast<float>(ph), 0, 0},
                                    {0, 0, 0, 1},
                                    {static_cast<float>(pw), static_cast<float>(ph), 1, 0},
                                    {static_cast<float>(pw), 0, 1, 1}};
            for (int i = 0; i < 4; ++i) {
                strip[i].position = {px[i][0], px[i][1], 0};
                strip[i].texCoord = {px[i][2], px[i][3]};
                strip[i].color = Color4B(255, 255, 255, 255);
            }
            ref.drawTriangleStrip(strip, 4, m, picture, nullptr, BlendFunc::alphaPremultiplied());
            fast.drawTriangleStrip(strip, 4, m, picture, nullptr, BlendFunc::alphaPremultiplied());
            fast.flush();
            ASSERT_EQ(firstDifference(reference, held), "") << "seed " << seed << ", scale " << scale << ", turned "
                                                            << angle;
        }
    }
}

// The samplers at coordinates anywhere, near and past every edge, with
// steps of every size and sign.
TEST(FastPathEquality, SamplersMatchTheReferenceEverywhere) {
    Random r(99);
    for (pixel::KernelSet set : fastSets()) {
        const pixel::SpanKernels& fast = pixel::spanKernels(set);
        const pixel::SpanKernels& ref = pixel::spanKernels(pixel::KernelSet::Reference);
        for (int trial = 0; trial < 300; ++trial) {
            const int w = 1 + r.below(20), h = 1 + r.below(20);
            std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h * 4);
            for (auto& b : texels) b = r.byte();
            const pixel::TexelGrid tex{texels.data(), w, h, static_cast<std::size_t>(w) * 4};
            auto coordinate = [&](int size) {
                return texel::toFixed(r.uniform(-3.f, static_cast<float>(size) + 3.f));
            };
            const std::uint64_t u = coordinate(w), v = coordinate(h);
            const std::uint64_t du = texel::toFixed(r.uniform(-1.5f, 1.5f)), dv = texel::toFixed(r.uniform(-1.5f, 1.5f));
            const int n = 1 + r.below(40);
            std::vector<std::uint8_t> a(static_cast<std::size_t>(n) * 4), b(a.size());
            fast.sampleLinear(a.data(), tex, u, v, du, dv, n);
            ref.sampleLinear(b.data(), tex, u, v, du, dv, n);
            ASSERT_EQ(a, b) << pixel::kernelSetName(set) << " linear, trial " << trial;
            fast.sampleNearest(a.data(), tex, u, v, du, dv, n);
            ref.sampleNearest(b.data(), tex, u, v, du, dv, n);
            ASSERT_EQ(a, b) << pixel::kernelSetName(set) << " nearest, trial " << trial;
        }
    }
}

// Long spans of bilinear samples through larger pictures, where runs of
// samples have all their texels and the samplers leave out clamping:
// texels at 0 and 255, fractions held at 0 and at 255/256, spans that run
// into and out of the picture, and steps at the size up to which a run's
// two ends tell about the samples between.
TEST(FastPathEquality, LinearSamplesAlongLongSpansMatchTheReference) {
    constexpr std::uint64_t kOne = std::uint64_t(1) << 32;
    enum Texels { kAnyBytes, kZeroOr255 };
    struct Case {
        const char* name;
        int width, height;
        Texels texels;
        int fraction;   // the fraction every sample keeps, or -1 for any
        double du, dv;  // texels a pixel; 0 and 0 for a random turn and scale
        std::uint64_t wrap = 0;  // steps (fixed point) that wrap around, if not 0
    };
    const Case cases[] = {
        {"turned and scaled", 64, 48, kAnyBytes, -1, 0, 0},
        {"turned, texels 0 or 255", 64, 48, kZeroOr255, -1, 0, 0},
        {"whole steps across, fraction 0", 40, 30, kZeroOr255, 0, 1, 0},
        {"whole steps across, fraction 255", 40, 30, kZeroOr255, 255, 1, 0},
        {"whole steps down, fraction 255", 40, 30, kAnyBytes, 255, 0, -1},
        {"whole steps both ways, fraction 255", 40, 30, kZeroOr255, 255, -1, 2},
        {"whole steps both ways, fraction 1", 40, 30, kAnyBytes, 1, 2, 1},
        {"steps of just under 256 texels", 1900, 3, kAnyBytes, -1, 255.99, 0.001},
        {"steps of 256 texels", 1900, 3, kAnyBytes, -1, 256, 0},
        // Three or seven of these steps come back to within a few 2^-32 of
        // where they started: the samples between lie far off the picture.
        {"steps that wrap around in three", 40, 30, kAnyBytes, -1, 0, 0, (~std::uint64_t(0)) / 3 + 1},
        {"steps that wrap around in seven", 40, 30, kAnyBytes, -1, 0, 0, (~std::uint64_t(0)) / 7 + 1},
    };
    Random r(2024);
    const pixel::SpanKernels& ref = pixel::spanKernels(pixel::KernelSet::Reference);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(c.width) * c.height * 4);
        for (auto& b : texels) b = c.texels == kZeroOr255 ? (r.chance(50) ? 0 : 255) : r.byte();
        const pixel::TexelGrid tex{texels.data(), c.width, c.height, static_cast<std::size_t>(c.width) * 4};
        for (int trial = 0; trial < 60; ++trial) {
            // Somewhere on the picture or up to four texels off it, with a
            // fraction whose rounding gives the one asked for.
            auto start = [&](int size) {
                const auto at = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.below(size + 8) - 4)) * kOne;
                if (c.fraction < 0) return at + r.next();
                return at + (static_cast<std::uint64_t>(c.fraction) << 24) - texel::kHalfFraction + r.below(1 << 24);
            };
            const std::uint64_t u = start(c.width), v = start(c.height);
            std::uint64_t du, dv;
            if (c.wrap != 0) {
                du = c.wrap;
                dv = r.chance(50) ? 0 : c.wrap;
            } else if (c.du == 0 && c.dv == 0) {
                const float angle = r.uniform(0, 6.2831853f), scale = r.uniform(0.3f, 2.5f);
                du = texel::toFixed(std::cos(angle) * scale);
                dv = texel::toFixed(std::sin(angle) * scale);
            } else {
                du = texel::toFixed(c.du);
                dv = texel::toFixed(c.dv);
            }
            const int n = 1 + r.below(c.fraction < 0 ? 120 : 50);
            std::vector<std::uint8_t> expected(static_cast<std::size_t>(n) * 4), got(expected.size());
            ref.sampleLinear(expected.data(), tex, u, v, du, dv, n);
            for (pixel::KernelSet set : fastSets()) {
                pixel::spanKernels(set).sampleLinear(got.data(), tex, u, v, du, dv, n);
                ASSERT_EQ(got, expected) << pixel::kernelSetName(set) << ", " << c.name << ", trial " << trial;
            }
        }
    }
}

// Spans against the per-pixel definition of coverage, over polygons of
// every shape the renderer meets, ties on pixel centres included.
TEST(FastPathEquality, SpansMatchPixelByPixelCoverage) {
    Random r(5);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = 3 + r.below(2);
        Vec2 points[4];
        const bool onGrid = r.chance(40);
        if (n == 4 && r.chance(50)) {
            // Rectangles and parallelograms, as quads are.
            const Vec2 o(r.uniform(-5, 30), r.uniform(-5, 30));
            const Vec2 e1(r.uniform(-20, 20), r.chance(50) ? 0.f : r.uniform(-20, 20));
            const Vec2 e2(r.chance(50) ? 0.f : r.uniform(-20, 20), r.uniform(-20, 20));
            points[0] = o, points[1] = Vec2(o.x + e1.x, o.y + e1.y);
            points[2] = Vec2(o.x + e1.x + e2.x, o.y + e1.y + e2.y), points[3] = Vec2(o.x + e2.x, o.y + e2.y);
        } else {
            // Corners on an ellipse in order of angle: convex.
            const Vec2 c(r.uniform(0, 30), r.uniform(0, 30));
            const float rx = r.uniform(0.3f, 25), ry = r.uniform(0.3f, 25);
            float angles[4];
            for (int i = 0; i < n; ++i) angles[i] = r.uniform(0, 6.2831853f);
            std::sort(angles, angles + n);
            for (int i = 0; i < n; ++i) points[i] = Vec2(c.x + rx * std::cos(angles[i]), c.y + ry * std::sin(angles[i]));
        }
        if (onGrid)
            for (int i = 0; i < n; ++i) points[i] = Vec2(std::round(points[i].x * 2) / 2, std::round(points[i].y * 2) / 2);
        ConvexRasterizer raster;
        if (!raster.setup(points, n, PixelRect{0, 0, 30, 30})) continue;
        for (int y = 0; y < 30; ++y) {
            int x0 = 0, x1 = 0;
            const bool any = y >= raster.firstRow() && y <= raster.lastRow() && raster.span(y, x0, x1);
            for (int x = 0; x < 30; ++x) {
                const bool inSpan = any && x >= x0 && x < x1;
                ASSERT_EQ(inSpan, raster.covers(x, y)) << "trial " << trial << " pixel " << x << "," << y;
            }
        }
    }
}
