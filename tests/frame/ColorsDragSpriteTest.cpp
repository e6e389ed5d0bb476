/*
 * Checks the brush that the player drags: a pen picture whose children are a tinted tip, a hidden
 * paint sprite and a sparkle, the three sharing one position. A table gives the expected layout of
 * seven kinds, and the working point is derived from it. The other tests follow a colour into the
 * tip and paint, restart the sparkle, take pictures away to make creation fail, and watch the
 * brush being destroyed.
 */
#include <gtest/gtest.h>

#include "PaintPanelSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ShaderProgram.h"
#include "frame/ColorsDragSprite.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

class ColorsDragSpriteTest : public paint::PaintTest {};

// Looks the size up by file name, so the expected layout follows from the picture list and not
// from the brush under test. An unknown name gives an empty size.
Size sizeOf(const char* name) {
    for (const paint::PictureSize& p : paint::kPictures)
        if (std::string(p.name) == name) return Size(static_cast<float>(p.w), static_cast<float>(p.h));
    return {};
}

}  // namespace

TEST_F(ColorsDragSpriteTest, EachKindPlacesItsTipPaintPointAndSparkleByItsRow) {
    struct Row {
        ColorsType type;
        const char* pen;
        const char* tip;
        // Computes the tip's place inside the pen from both picture sizes. A lipstick pen of 56 by
        // 150 with a tip of 40 by 50 gives (20 + 3, 150 - 25 - 1) = (23, 124). The lambdas capture
        // nothing, so they convert to this plain function pointer.
        Vec2 (*tipAt)(Size pen, Size tip);
        // -1 puts the tip below the paint sprite, which has z-order 0, and 1 puts it above.
        int tipZ;
        Vec2 anchor;
        float particleScale, paintScale;
    };
    // Nail and cuticle share their pictures and layout, so getColorsType() is what tells these two
    // rows apart.
    const Row rows[] = {
        {kColorsLipstick, "ct_listick.png", "ct_listick_bc.png",
         [](Size P, Size t) { return Vec2(t.width / 2 + 3, P.height - t.height / 2 - 1); }, -1, {0.9f, 0.1f}, 0.8f, 1},
        {kColorsEyeShadow, "ct_eyeShadow_pen.png", "ct_eyeShadow_bc.png",
         [](Size P, Size t) { return Vec2(t.width / 2, P.height - t.height / 2); }, 1, {0.9f, 0.1f}, 0.8f, 1},
        {kColorsEyebrow, "ct_eyebrow_pen.png", "ct_eyebrow_bc.png",
         [](Size P, Size) { return Vec2(0, P.height - 2); }, 1, {0.7f, 0.3f}, 0.8f, 1},
        {kColorsEyelash, "ct_eyelash_pen.png", "ct_eyelash_bc.png",
         [](Size P, Size) { return Vec2(0, P.height + 2); }, 1, {0.9f, 0.1f}, 0.8f, 1},
        {kColorsNail, "ct_cuticle.png", "ct_cuticle_bc.png",
         [](Size, Size t) { return Vec2(t.width / 2, t.height / 2); }, -1, {0.8f, 0.8f}, 1, 1},
        {kColorsCuticle, "ct_cuticle.png", "ct_cuticle_bc.png",
         [](Size, Size t) { return Vec2(t.width / 2, t.height / 2); }, -1, {0.8f, 0.8f}, 1, 1},
        {kColorsHairDye, "ct_color_brush.png", "ct_color_brush_bc.png",
         [](Size, Size t) { return Vec2(t.width - 28, t.height / 2); }, 1, {0.5f, 0.5f}, 1, 2},
    };
    // With the parent at the origin, a brush's position is the same in its parent and in the
    // world, and the sum for the working point needs no further offset.
    Node* parent = Node::create();  // at the world origin
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pen);
        ColorsDragSprite* brush = ColorsDragSprite::createDragSprite(r.type);
        ASSERT_NE(brush, nullptr);
        parent->addChild(brush);
        const Size pen = sizeOf(r.pen), tip = sizeOf(r.tip);
        EXPECT_EQ(brush->getColorsType(), r.type);
        EXPECT_EQ(brush->dragState, kDragStateIdle);
        EXPECT_EQ(brush->getContentSize(), pen);
        // The texture rectangle starts at zero and covers the whole pen picture.
        EXPECT_EQ(brush->getTextureRect(), Rect(Vec2(), pen));
        EXPECT_EQ(brush->getAnchorPoint(), r.anchor);

        ColorSprite* t = brush->getTipSprite();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getParent(), brush);
        EXPECT_TRUE(t->isVisible());
        EXPECT_EQ(t->getZOrder(), r.tipZ);
        EXPECT_EQ(t->getContentSize(), tip);
        const Vec2 tipAt = r.tipAt(pen, tip);
        EXPECT_EQ(t->getPosition(), tipAt);

        ColorSprite* paint = brush->getPaint();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(paint->getParent(), brush);
        // The paint sprite is placed and scaled but stays hidden on the brush.
        EXPECT_FALSE(paint->isVisible());
        EXPECT_EQ(paint->getZOrder(), 0);
        EXPECT_EQ(paint->getPosition(), tipAt);
        EXPECT_EQ(paint->getScale(), r.paintScale);

        ParticleSystem* sparkle = brush->getParticles();
        ASSERT_NE(sparkle, nullptr);
        EXPECT_EQ(sparkle->getParent(), brush);
        EXPECT_EQ(sparkle->getZOrder(), 66);
        EXPECT_EQ(sparkle->getPosition(), tipAt);
        EXPECT_EQ(sparkle->getScale(), r.particleScale);
        EXPECT_FALSE(sparkle->isActive());
        // A sparkle that removed itself when it ran out would be gone by the next playEffect().
        EXPECT_FALSE(sparkle->isAutoRemoveOnFinish());

        // The working point: the position minus the anchor's offset plus the tip.
        const Vec2 p(300, 400);
        brush->setPosition(p);
        // For the lipstick, (300, 400) minus the anchor's offset (50.4, 15) plus the tip at (23,
        // 124) gives (272.6, 509).
        const Vec2 expect = p - Vec2(r.anchor.x * pen.width, r.anchor.y * pen.height) + tipAt;
        EXPECT_NEAR(brush->getValidPs().x, expect.x, 1e-3);
        EXPECT_NEAR(brush->getValidPs().y, expect.y, 1e-3);
    }
}

TEST_F(ColorsDragSpriteTest, UpdateColorTintsTipAndPaintPointOnly) {
    ColorsDragSprite* brush = ColorsDragSprite::createDragSprite(kColorsNail);
    ASSERT_NE(brush, nullptr);
    EXPECT_TRUE(brush->getTipSprite()->isShowOriginallyColor());
    brush->updateColor(Color3B(10, 20, 30));
    EXPECT_EQ(brush->getTipSprite()->getCurrentDesignatingColor(), Color3B(10, 20, 30));
    EXPECT_EQ(brush->getPaint()->getCurrentDesignatingColor(), Color3B(10, 20, 30));
    EXPECT_FALSE(brush->getTipSprite()->isShowOriginallyColor());
    EXPECT_FALSE(brush->getPaint()->isShowOriginallyColor());
    // The brush keeps a standard program, so the pen itself is not tinted.
    EXPECT_TRUE(brush->getShaderProgram()->isStandard());
}

TEST_F(ColorsDragSpriteTest, PlayEffectRestartsTheSparkleFromItsBeginning) {
    Scene* scene = Scene::create();
    ColorsDragSprite* brush = ColorsDragSprite::createDragSprite(kColorsLipstick);
    scene->addChild(brush);
    // The sparkle advances with the frames of a running scene, so the brush has to be in one
    // before runFor() can age it.
    Director::getInstance().runWithScene(scene);
    runFor(0.1);
    ParticleSystem* sparkle = brush->getParticles();
    // A tenth of a second has passed and nothing has started by itself.
    EXPECT_FALSE(sparkle->isActive());
    EXPECT_EQ(sparkle->getParticleCount(), 0u);
    brush->playEffect();
    runFor(0.2);
    EXPECT_TRUE(sparkle->isActive());
    // The effect must have aged here, or the zero expected after the second call would prove
    // nothing.
    EXPECT_GT(sparkle->getElapsed(), 0.1f);
    EXPECT_GT(sparkle->getParticleCount(), 0u);
    brush->playEffect();
    EXPECT_TRUE(sparkle->isActive());
    // No frame runs between the restart and these checks, so the elapsed time is exactly 0 and the
    // old particles are already gone.
    EXPECT_EQ(sparkle->getElapsed(), 0.f);
    EXPECT_EQ(sparkle->getParticleCount(), 0u);
    // It never leaves the brush.
    runFor(2.0);
    // Two seconds later the sparkle is still a child and can be played again.
    EXPECT_EQ(sparkle->getParent(), brush);
}

TEST_F(ColorsDragSpriteTest, NoBrushWithoutItsPicturesOrForAKindOutOfRange) {
    {
        testsupport::LogCapture log;
        // The casts produce values outside the enum's named kinds, one above and one below. Both
        // must give null before any picture is looked up by them.
        EXPECT_EQ(ColorsDragSprite::createDragSprite(static_cast<ColorsType>(7)), nullptr);
        EXPECT_EQ(ColorsDragSprite::createDragSprite(static_cast<ColorsType>(-1)), nullptr);
        EXPECT_TRUE(log.contains("no brush for colour kind 7"));
    }
    // One case lacks a pen, one a tip, and one a picture that the layout table does not mention.
    // Any of these is enough to refuse the brush, and the log must name the file.
    struct Case {
        const char* missing;
        ColorsType type;
    } cases[] = {
        {"ct_eyeShadow_pen.png", kColorsEyeShadow},
        {"ct_eyebrow_bc.png", kColorsEyebrow},
        {"comm_brush.png", kColorsHairDye},
    };
    for (const Case& c : cases) {
        removePicture(c.missing);
        testsupport::LogCapture log;
        EXPECT_EQ(ColorsDragSprite::createDragSprite(c.type), nullptr) << c.missing;
        EXPECT_TRUE(log.contains(c.missing)) << c.missing;
        // Puts the picture back in its listed size, so the next case misses one file and not two.
        for (const paint::PictureSize& p : paint::kPictures)
            if (std::string(p.name) == c.missing) writePicture(p.name, p.w, p.h, white);
    }
    // The sparkle is decoration: a brush without it still paints.
    std::filesystem::remove(dir.file("particles/magic3.plist"));
    // Without the purge, particle data cached by earlier brushes could hide the missing file.
    eng::ParticleCache::getInstance().purge();
    testsupport::LogCapture log;
    ColorsDragSprite* plain = ColorsDragSprite::createDragSprite(kColorsLipstick);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getParticles(), nullptr);
    EXPECT_NE(plain->getPaint(), nullptr);
    // With no sparkle to restart, this call must simply do nothing.
    plain->playEffect();
    EXPECT_TRUE(log.contains("magic3.plist"));
}

TEST_F(ColorsDragSpriteTest, DestructionIsLogged) {
    testsupport::LogCapture log;
    {
        ColorsDragSprite* brush = ColorsDragSprite::createDragSprite(kColorsEyelash);
        // The guard holds a reference of its own. Draining the pool then gives up the one left by
        // creation, and the brush lives on until the guard goes out of scope at the closing brace.
        RefGuard keep(brush);
        AutoreleasePool::current().drain();
        EXPECT_FALSE(log.contains("ColorsDragSprite release"));
    }
    EXPECT_TRUE(log.contains("ColorsDragSprite release"));
}
