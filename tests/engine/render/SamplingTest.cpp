/*
 * Checks which pixels a sprite covers in a render texture and which texel, or mix of texels, a
 * covered pixel shows. The tests build a small texture, draw a sprite into a target, read pixels
 * back and compare them with values worked out in the test itself. Two vertical directions meet
 * here: target pixels count y upwards while texels count rows from the picture's top, so an
 * upright picture needs its row index reversed. Positions refer to the sprite's centre, which
 * decides whether texel centres fall exactly on pixel centres.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "support/RenderFixtures.h"

using namespace eng;
using fixtures::rtPixel;

namespace {

class SamplingTest : public fixtures::EngineTest {
protected:
    // The node is visited between begin and end, so the target is finished and can be read once
    // this returns.
    void draw(RenderTexture* rt, Node* node) {
        rt->begin();
        rt->visitNode(node);
        rt->end();
    }
};

Texture* randomTexture(int w, int h, std::uint32_t seed) {
    // The lambda holds the generator by reference, so the texels are taken from one running
    // sequence that starts at the seed.
    fixtures::Bytes bytes(seed);
    return fixtures::makeTexture(w, h, [&](int, int) { return bytes.premultiplied(); });
}

// Picture texel (x, y) with y counted from the picture's top.
Color4B texel(const Texture& t, int x, int y) { return fixtures::texelAt(t, x, y); }

}  // namespace

TEST_F(SamplingTest, WholePixelOffsetsCopyTexelsBitForBit) {
    Texture* t = randomTexture(37, 23, 9);
    struct Case {
        const char* what;
        BlendFunc blend;
        Vec2 parentPosition;
        Vec2 position;
        int dx, dy;  // where the picture's lower-left corner lands
    };
    // The picture is 37 x 23, so its centre is (18.5, 11.5) and a position of 18.5 + 3 puts its
    // left edge on column 3. The offsets keep it wholly inside the 48 x 32 target: the furthest
    // right edge is 7 + 37 = 44. Premultiplied blending over an empty target adds nothing to the
    // source, so that case must copy exactly too.
    const Case cases[] = {
        {"replace, centred", BlendFunc::disable(), {0, 0}, {18.5f + 3, 11.5f + 4}, 3, 4},
        {"over onto transparent", BlendFunc::alphaPremultiplied(), {0, 0}, {18.5f + 7, 11.5f}, 7, 0},
        // Offsets that add up to whole pixels only up to float error.
        {"through a parent", BlendFunc::disable(), {0.1f, 0.7f}, {18.4f + 2, 10.8f + 5}, 2, 5},
    };
    for (const Case& c : cases) {
        RenderTexture* rt = RenderTexture::create(48, 32);
        Node* parent = Node::create();
        parent->setPosition(c.parentPosition);
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(c.position);
        s->setBlendFunc(c.blend);
        parent->addChild(s);
        draw(rt, parent);
        int mismatches = 0, covered = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                // Undoes the offset. With offset (3, 4), target pixel (3, 4) becomes (0, 0), the
                // lower-left corner, which is texel row 22 - 0 = 22, the bottom row.
                const int tx = x - c.dx, ty = y - c.dy;
                const bool inside = tx >= 0 && tx < 37 && ty >= 0 && ty < 23;
                // y up in the target, the picture's row 0 on top.
                const Color4B want = inside ? texel(*t, tx, 22 - ty) : Color4B();
                mismatches += rtPixel(*rt, x, y) != want;
                covered += inside;
            }
        EXPECT_EQ(mismatches, 0) << c.what;
        // Shows that the whole picture, 851 pixels, fell inside the target, so the mismatch count
        // above has seen every texel.
        EXPECT_EQ(covered, 37 * 23);
    }
}

TEST_F(SamplingTest, StrokeCopiedIntoPaintHasEqualAlphaBytes) {
    // A stroke drawn at fractional places, then copied whole into another target.
    RenderTexture* stroke = RenderTexture::create(31, 17);
    Sprite* brush = Sprite::createWithTexture(randomTexture(6, 6, 4));
    stroke->begin();
    for (int i = 0; i < 12; ++i) {
        // Steps of 2.1 by 0.8 pixels are smaller than the 6 x 6 brush, so neighbouring dabs
        // overlap. The last centre is (26.4, 13.5).
        brush->setPosition(3.3f + i * 2.1f, 4.7f + i * 0.8f);
        stroke->visitNode(brush);
    }
    stroke->end();
    RenderTexture* paint = RenderTexture::create(31, 17);
    // Half of 31 x 17 lines the stroke's pixels up with those of the paint target, so the copy
    // needs no filtering between neighbours.
    stroke->setPosition(15.5f, 8.5f);
    draw(paint, stroke);
    Image* a = stroke->newImage();
    Image* b = paint->newImage();
    // Compares whole images, colour as well as alpha. Both targets have the same size, so one
    // length serves for both.
    EXPECT_EQ(std::memcmp(a->getData(), b->getData(), a->getDataLen()), 0);
    a->release();
    b->release();
}

TEST_F(SamplingTest, FlipsMirrorTheTexels) {
    Texture* t = randomTexture(5, 4, 21);
    struct Case {
        bool flipX, flipY;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        RenderTexture* rt = RenderTexture::create(5, 4);
        Sprite* s = Sprite::createWithTexture(t);
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setPosition(2.5f, 2.f);
        s->setBlendFunc(BlendFunc::disable());
        draw(rt, s);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                // A mirrored column counts from the far side: with five columns, pixel 0 shows
                // texel 4.
                const int tx = c.flipX ? 4 - x : x;
                // Upright, the bottom pixel row 0 shows texel row 3. A vertical flip reverses that
                // once more, so the two reversals cancel and the row is simply y.
                const int ty = c.flipY ? y : 3 - y;
                ASSERT_EQ(rtPixel(*rt, x, y), texel(*t, tx, ty)) << c.flipX << c.flipY << " at " << x << "," << y;
            }
    }
}

// Rotated and scaled sprites against a bilinear reference in double
// precision: covered exactly where the pixel centre is inside, colours
// within 2 of the reference.
TEST_F(SamplingTest, RotatedAndScaledSpritesMatchAReference) {
    const int tw = 16, th = 12;
    // Opaque texels let alpha alone tell coverage: 255 inside the sprite, 0 outside. The colours
    // differ along both axes, so a sample taken from the wrong place shows up as a wrong colour.
    Texture* t = fixtures::makeTexture(tw, th, [](int x, int y) {
        return Color4B(static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 20),
                       static_cast<std::uint8_t>((x * y * 7) % 256), 255);
    });
    struct Case {
        float rotation, sx, sy;
        Vec2 position;
        bool linear;
        bool flipX;
    };
    const Case cases[] = {
        {30.f, 1.7f, 1.3f, {32.3f, 30.6f}, true, false},  {-115.f, 2.5f, 0.8f, {31.f, 29.f}, true, true},
        {0.f, 2.25f, 3.f, {30.2f, 33.9f}, true, false},    {0.f, 0.6f, 0.45f, {20.5f, 20.5f}, true, false},
        {45.f, 1.f, 1.f, {25.f, 25.f}, true, false},       {12.f, 3.f, 2.f, {33.3f, 31.1f}, false, false},
        {0.f, -1.f, 1.f, {20.3f, 21.6f}, true, false},
        // Unscaled at fractional offsets, also hanging over the target's edge.
        {0.f, 1.f, 1.f, {20.3f, 21.6f}, true, false},      {0.f, 1.f, -1.f, {30.75f, 40.125f}, true, true},
        {0.f, 1.f, 1.f, {3.4f, 62.2f}, true, false},
    };
    for (const Case& c : cases) {
        // The cases share one texture and the filter setting stays on it, so each case must set
        // its own before drawing.
        if (c.linear) {
            t->setAntiAliasTexParameters();
        } else {
            t->setAliasTexParameters();
        }
        RenderTexture* rt = RenderTexture::create(64, 64);
        Sprite* s = Sprite::createWithTexture(t);
        s->setRotation(c.rotation);
        s->setScaleX(c.sx);
        s->setScaleY(c.sy);
        s->setPosition(c.position);
        s->setFlipX(c.flipX);
        s->setBlendFunc(BlendFunc::disable());
        draw(rt, s);
        // Maps a target pixel back into the sprite's own space, where the picture is the upright
        // rectangle from (0, 0) to (16, 12). Rotation, scale and negative scale are all undone
        // here; setFlipX is not, and is handled where u is computed.
        const AffineTransform toNode = s->nodeToParentTransform().inverse();
        int checked = 0, worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const Vec2 p = toNode.apply(Vec2(x + 0.5f, y + 0.5f));
                // Pixel centres within 0.02 of the sprite's edge may count as covered or not
                // because of float rounding. They are neither inside nor outside, and the loop
                // skips them.
                const float margin = 0.02f;
                const bool inside = p.x > margin && p.x < tw - margin && p.y > margin && p.y < th - margin;
                const bool outside = p.x < -margin || p.x > tw + margin || p.y < -margin || p.y > th + margin;
                const Color4B got = rtPixel(*rt, x, y);
                if (outside) {
                    ASSERT_EQ(got.a, 0) << "pixel " << x << "," << y << " rotation " << c.rotation;
                    continue;
                }
                if (!inside) continue;
                ASSERT_EQ(got.a, 255) << "pixel " << x << "," << y << " rotation " << c.rotation;
                double u = c.flipX ? tw - p.x : p.x;
                // Node space has y up and texel rows run down, so p.y = 11.5 gives v = 0.5, the
                // middle of the top row.
                double v = th - p.y;
                double want[3];
                auto channel = [&](int i, int j, int k) {
                    // Samples near the edge reach past the picture and repeat the border texel.
                    // For u = 0.2 the left neighbour has index -1, which is clamped to 0.
                    i = std::clamp(i, 0, tw - 1);
                    j = std::clamp(j, 0, th - 1);
                    const Color4B q = texel(*t, i, j);
                    return k == 0 ? q.r : k == 1 ? q.g : q.b;
                };
                if (c.linear) {
                    // Texel centres lie at half coordinates, so the shift makes the whole part the
                    // left or upper neighbour and the fraction its partner's weight. For u = 3.7
                    // this gives 3.2: texel 3 weighs 0.8 and texel 4 weighs 0.2.
                    u -= 0.5;
                    v -= 0.5;
                    const int i = static_cast<int>(std::floor(u)), j = static_cast<int>(std::floor(v));
                    const double fx = u - i, fy = v - j;
                    for (int k = 0; k < 3; ++k)
                        want[k] = (channel(i, j, k) * (1 - fx) + channel(i + 1, j, k) * fx) * (1 - fy) +
                                  (channel(i, j + 1, k) * (1 - fx) + channel(i + 1, j + 1, k) * fx) * fy;
                } else {
                    const double fu = u - std::floor(u), fv = v - std::floor(v);
                    // Close to a border, rounding could choose either neighbour, and nearest
                    // sampling has no tolerance below, so such pixels are left out.
                    if (fu < 0.01 || fu > 0.99 || fv < 0.01 || fv > 0.99) continue;  // on a texel border
                    for (int k = 0; k < 3; ++k)
                        want[k] = channel(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)), k);
                }
                const int gotc[3] = {got.r, got.g, got.b};
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, static_cast<int>(std::lround(std::fabs(gotc[k] - want[k]))));
                ++checked;
            }
        EXPECT_LE(worst, c.linear ? 2 : 0) << "rotation " << c.rotation << " scale " << c.sx << "x" << c.sy;
        // Guards against a case that passes only because nearly all its pixels were skipped.
        EXPECT_GT(checked, 20);
    }
}

TEST_F(SamplingTest, VertexColourScalesRgbByColourAndAllChannelsByOpacity) {
    RenderTexture* rt = RenderTexture::create(2, 2);
    Sprite* s = Sprite::createWithTexture(fixtures::solidTexture(2, 2, Color4B(200, 100, 50, 200)));
    s->setPosition(1, 1);
    // The vertex colour is premultiplied by the opacity: green becomes 128 * 128 / 255 = 64.25,
    // rounded to 64, and red becomes 128.
    s->setColor(Color3B(255, 128, 0));
    s->setOpacity(128);
    s->setBlendFunc(BlendFunc::disable());
    draw(rt, s);
    // vertex colour (128, 64, 0, 128); texel * colour / 255 rounded
    EXPECT_EQ(rtPixel(*rt, 0, 0), Color4B(100, 25, 0, 100));
}

TEST_F(SamplingTest, SpritesHangingOverTheEdgesAreClipped) {
    Texture* t = randomTexture(8, 6, 2);
    // Includes (40, 40) and (-40, 3), where the 8 x 6 sprite misses the 12 x 9 target completely
    // and the whole target must stay empty.
    const Vec2 places[] = {{0, 0}, {-3, 2}, {12, 9}, {11.5f, -1.5f}, {2.3f, 8.7f}, {-3.9f, -2.9f}, {40, 40}, {-40, 3}};
    for (float rotation : {0.f, 33.f}) {
        for (const Vec2& at : places) {
            RenderTexture* rt = RenderTexture::create(12, 9);
            Sprite* s = Sprite::createWithTexture(t);
            s->setPosition(at);
            s->setRotation(rotation);
            s->setBlendFunc(BlendFunc::disable());
            draw(rt, s);
            const AffineTransform toNode = s->nodeToParentTransform().inverse();
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x) {
                    const Vec2 p = toNode.apply(Vec2(x + 0.5f, y + 0.5f));
                    const bool inside = p.x > 0.01f && p.x < 7.99f && p.y > 0.01f && p.y < 5.99f;
                    const bool outside = p.x < -0.01f || p.x > 8.01f || p.y < -0.01f || p.y > 6.01f;
                    if (outside) {
                        ASSERT_EQ(rtPixel(*rt, x, y), Color4B()) << at.x << "," << at.y;
                    }
                    // Exact texels are checked only without rotation and at whole offsets. Testing
                    // x is enough, since the places with a whole x also have a whole y. At (0, 0),
                    // pixel (0, 0) maps to (4.5, 3.5), which is texel column 4 and row 5 - 3 = 2.
                    if (inside && rotation == 0.f && at.x == std::floor(at.x)) {
                        ASSERT_EQ(rtPixel(*rt, x, y), texel(*t, static_cast<int>(p.x), 5 - static_cast<int>(p.y)));
                    }
                }
        }
    }
}

TEST_F(SamplingTest, SpritesReachingFarBeyondEveryEdgeStillCoverTheTarget) {
    // One colour, so every covered pixel shows it whatever texel it samples.
    Texture* t = fixtures::makeTexture(4, 4, [](int, int) { return Color4B(200, 100, 50, 255); });
    // At 1e12 the edges lie about 2e12 pixels away, far beyond a 32-bit integer, and neighbouring
    // floats there are 131072 apart. Coverage must still come out right when the corners cannot
    // resolve single pixels.
    for (float scale : {1e6f, 1e10f, 1e12f}) {
        for (bool flipped : {false, true}) {
            RenderTexture* rt = RenderTexture::create(12, 9);
            Sprite* s = Sprite::createWithTexture(t);
            s->setPosition(6.3f, 4.6f);
            s->setScale(scale);
            s->setFlipX(flipped);
            s->setBlendFunc(BlendFunc::disable());
            draw(rt, s);
            int covered = 0;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x) covered += rtPixel(*rt, x, y) == Color4B(200, 100, 50, 255);
            EXPECT_EQ(covered, 12 * 9) << scale << (flipped ? " flipped" : "");
        }
    }
}
