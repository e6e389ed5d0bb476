/*
 * Checks the two halves of painting with a brush: walking a segment and stamping the brush into a
 * texture, then combining the strokes with a shape's picture through blend functions. The stamping
 * tests compare the positions reported by the hooks, the returned counts and the pixels, so a
 * stamp that is counted but lands in the wrong place still fails. The mask test needs its order of
 * steps: reference first, then the strokes, then the recomposed paint read back pixel by pixel.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "games/common/ShapePaint.h"
#include "games/common/StampLoop.h"
#include "support/RenderFixtures.h"

namespace {

class StampLoopTest : public fixtures::EngineTest {
protected:
    void TearDown() override {
        // Sprites and textures made by the create functions wait in the pool; draining it here
        // releases them before the base fixture is torn down.
        eng::AutoreleasePool::current().drain();
        fixtures::EngineTest::TearDown();
    }
    // A square opaque brush, w wide (0: a sprite without picture).
    static eng::Sprite* brushOf(int w) {
        if (w == 0) return eng::Sprite::create();
        return eng::Sprite::createWithTexture(fixtures::solidTexture(w, w, {255, 255, 255, 255}));
    }
    // Any alpha above 0 counts, not just 255, so a result of 0 means that the texture is
    // completely untouched.
    static int opaquePixels(const eng::RenderTexture& rt) {
        int n = 0;
        for (int y = 0; y < rt.getPixelsHigh(); ++y)
            for (int x = 0; x < rt.getPixelsWide(); ++x) n += fixtures::rtPixel(rt, x, y).a > 0;
        return n;
    }
};

TEST_F(StampLoopTest, StampsEveryHalfBrushWidthAlongTheSegmentButNotItsEnd) {
    // The spacing is half the brush width but at least one unit: 2 for a brush 4 wide, 1 for a
    // brush 1 wide. A segment of 10 units with spacing 2 gives offsets 0, 2, 4, 6 and 8; the end
    // at 10 is left for the next segment to start with. A move of a single unit gives no point at
    // all.
    struct Case {
        const char* name;
        eng::Vec2 p0, p1;
        int brushWidth;
        // Brush positions walked (in the texture's space) and how many drew.
        std::vector<eng::Vec2> points;
        int drawn;
    } cases[] = {
        {"a move of 1 unit", {10, 10}, {11, 10}, 4, {}, 0},
        {"3 units, brush 4 wide: z 0 and 2", {10, 10}, {13, 10}, 4, {{10, 10}, {12, 10}}, 2},
        {"brush 1 wide: one unit a stamp", {10, 10}, {10, 14}, 1, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}, 4},
        {"brush without size", {10, 10}, {40, 10}, 0, {}, 0},
        {"wholly outside", {200, 200}, {206, 200}, 4, {{200, 200}, {202, 200}, {204, 200}}, 0},
        // Boxes reach the texture while x - 2 <= 100.
        {"crossing the edge", {96, 40}, {106, 40}, 4, {{96, 40}, {98, 40}, {100, 40}, {102, 40}, {104, 40}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::RenderTexture* texture = eng::RenderTexture::create(100, 80);
        eng::Sprite* brush = brushOf(c.brushWidth);
        // An arbitrary place off all the walked points, so the check after the call can tell a
        // restored position from a leftover one.
        brush->setPosition(7, 8);
        std::vector<eng::Vec2> walked;
        int calls = 0;
        std::vector<eng::Vec2> missed;
        // The hooks see each stamp at the brush's position, drawn or missed.
        const StampLoop::Result r = StampLoop::stamp(
            c.p0, c.p1, brush, texture, eng::Rect(0, 0, 100, 80),
            [&] {
                ++calls;
                // Despite the name this holds just the points that drew; the others go to the
                // second hook. In the edge case it gets x = 96 to 102, and 104 is missed.
                walked.push_back(brush->getPosition());
            },
            [&] { missed.push_back(brush->getPosition()); });
        EXPECT_EQ(r.points, static_cast<int>(c.points.size()));
        EXPECT_EQ(r.stamps, c.drawn);
        EXPECT_EQ(calls, c.drawn);
        EXPECT_EQ(missed.size(), c.points.size() - static_cast<std::size_t>(c.drawn));
        // Misses lie past the drawn stamps here.
        for (std::size_t i = 0; i < missed.size(); ++i) EXPECT_EQ(missed[i], c.points[c.drawn + i]) << i;
        // A zero-sized brush and a too short move both yield no points; this flag tells them
        // apart.
        EXPECT_EQ(r.brushWithoutSize, c.brushWidth == 0);
        // Stops the test before the loop below could index past the expected points.
        ASSERT_LE(walked.size(), c.points.size());
        for (std::size_t i = 0; i < walked.size(); ++i) EXPECT_EQ(walked[i], c.points[i]) << i;
        if (c.drawn == 0) EXPECT_EQ(opaquePixels(*texture), 0);
        else EXPECT_GT(opaquePixels(*texture), 0);
        // The brush goes back, hidden once it was walked.
        EXPECT_EQ(brush->getPosition(), eng::Vec2(7, 8));
        // Walking hides the brush even if no stamp reached the texture, as in the case wholly
        // outside; without a point it stays visible.
        EXPECT_EQ(brush->isVisible(), c.points.empty());
    }
}

TEST_F(StampLoopTest, StampsLandInTheTexturesSpaceAndNothingWithoutTexture) {
    eng::RenderTexture* texture = eng::RenderTexture::create(100, 80);
    eng::Sprite* brush = brushOf(4);
    // The texture covers (300, 200) to (400, 280) in the points' space.
    const StampLoop::Result r = StampLoop::stamp({310, 240}, {320, 240}, brush, texture, eng::Rect(300, 200, 100, 80));
    // The rectangle's origin is taken off, so (310, 240) becomes (10, 40). Ten units at spacing 2
    // put stamps at x = 10, 12, 14, 16 and 18.
    EXPECT_EQ(r.stamps, 5);
    EXPECT_GT(fixtures::rtPixel(*texture, 10, 40).a, 0);
    // The last stamp at 18 covers x from 16 to 20, so 19 is painted and 23 is not. Vertically the
    // stamps cover 38 to 42, which leaves 44 clear.
    EXPECT_GT(fixtures::rtPixel(*texture, 19, 40).a, 0);
    EXPECT_EQ(fixtures::rtPixel(*texture, 23, 40).a, 0);
    EXPECT_EQ(fixtures::rtPixel(*texture, 10, 44).a, 0);
    EXPECT_EQ(StampLoop::stamp({0, 0}, {50, 0}, brush, nullptr, eng::Rect(0, 0, 100, 80)).points, 0);
    EXPECT_EQ(StampLoop::stamp({0, 0}, {50, 0}, nullptr, texture, eng::Rect(0, 0, 100, 80)).points, 0);
}

TEST_F(StampLoopTest, TheMaskKeepsTheShapeWhereTheStrokesAre) {
    // A shape of two colours; a stroke over its left half only.
    eng::Sprite* shape = eng::Sprite::createWithTexture(fixtures::makeTexture(
        10, 10, [](int x, int) { return x < 5 ? eng::Color4B(200, 0, 0, 255) : eng::Color4B(0, 0, 200, 255); }));
    shape->setPosition(5, 5);
    // Made before a mask blend is set on the shape, and without any stroke, so the blue half is
    // there in full.
    eng::RenderTexture* reference = ShapePaint::makeReference(shape);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(fixtures::rtPixel(*reference, 8, 5), eng::Color4B(0, 0, 200, 255));
    eng::RenderTexture* stroke = eng::RenderTexture::create(10, 10);
    eng::RenderTexture* paint = eng::RenderTexture::create(10, 10);
    stroke->begin();
    // Half-transparent green with its colour already multiplied by alpha. Five wide and centred at
    // 2.5, it covers x from 0 to 5, the red half exactly.
    eng::Sprite* dab = eng::Sprite::createWithTexture(fixtures::solidTexture(5, 10, {0, 128, 0, 128}));
    dab->setPosition(2.5f, 5);
    stroke->visitNode(dab);
    stroke->end();

    // With kMask the shape's red is scaled by the stroke's alpha: 200 * 128 / 255 = 100. With
    // kColourMask green times red leaves no colour, but the alpha of 128 remains. Where there is
    // no stroke both give nothing.
    struct Case {
        const char* name;
        eng::BlendFunc mask;
        eng::Color4B painted, unpainted;
    } cases[] = {
        {"the shape's pixels, by the stroke's alpha", ShapePaint::kMask, {100, 0, 0, 128}, {0, 0, 0, 0}},
        {"the stroke's colour times the shape's", ShapePaint::kColourMask, {0, 0, 0, 128}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shape->setBlendFunc(c.mask);
        // Both cases use one paint texture, so recompose has to replace its contents; red left
        // from the first case would show in the second.
        ShapePaint::recompose(stroke, shape, paint);
        EXPECT_EQ(fixtures::rtPixel(*paint, 2, 5), c.painted);
        EXPECT_EQ(fixtures::rtPixel(*paint, 8, 5), c.unpainted);
    }
    // A highlight over the masked strokes, drawn only where they are.
    shape->setBlendFunc(ShapePaint::kMask);
    eng::Sprite* highlight = eng::Sprite::createWithTexture(fixtures::solidTexture(10, 10, {255, 255, 255, 255}));
    highlight->setPosition(5, 5);
    highlight->setBlendFunc(ShapePaint::kHighlight);
    ShapePaint::recompose(stroke, shape, paint, {highlight});
    EXPECT_EQ(fixtures::rtPixel(*paint, 8, 5), eng::Color4B(0, 0, 0, 0));
    // White scaled by the paint's alpha is 255 * 128 / 255 = 128. The highlight is opaque, so the
    // red of 100 beneath is replaced, while the alpha stays 128.
    EXPECT_EQ(fixtures::rtPixel(*paint, 2, 5), eng::Color4B(128, 128, 128, 128));
    // Nothing for a shape without size.
    EXPECT_EQ(ShapePaint::makeReference(eng::Sprite::create()), nullptr);
}

}  // namespace
