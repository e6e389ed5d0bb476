/*
 * Plays the CleanGame4 step with scripted touches and counted frames, then checks positions,
 * sounds and the pixels still opaque. Stamps land at the brush, which sits off the tool's
 * position, so a touch meant for a point is sent to that point minus the offset. The last test
 * wipes the hair in two sweeps and follows the flying heart until CleanGame5 has taken over.
 */
#include <algorithm>
#include <vector>

#include "FloorFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "games/cleaning/CleanGame4.h"
#include "games/cleaning/CleanGame5.h"

namespace {

class CleanGame4Test : public FloorTest {};

TEST_F(CleanGame4Test, TheBroomSlidesInSwayingAndTakesNoTouchOnItsWay) {
    CleanGame4* step = start<CleanGame4>();
    // The hair lies on the middle of the top floor picture.
    EXPECT_EQ(step->paintRect, eng::Rect(384 - 32, 576 - 150 - 24, 64, 48));
    EXPECT_EQ(step->eraseTexture->getZOrder(), 4);
    runFor(0.5);
    ASSERT_TRUE(step->isToolMoving);
    // The resting height comes from the tool's width, not its height: half of it above 576.
    const eng::Vec2 rest(384, 576 + step->tool->getContentSize().width / 2);
    // The drag starts while the tool is still sliding, so the hair has to stay fully opaque.
    drag({step->tool->getPosition(), eng::Vec2(step->paintRect.getMidX(), step->paintRect.getMidY())}, 0.3);
    EXPECT_EQ(opaqueShare(step->eraseTexture), 1.0) << "refused";
    runFor(0.3);
    EXPECT_EQ(step->tool->getPosition(), rest);
    EXPECT_FALSE(step->isToolMoving);

    // The sway never stops: through a drag and the return after it.
    float low = 0, high = 0;
    const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
    touchDown(step->tool->getPosition());
    for (int i = 0; i < 60; ++i) {
        frames(1);
        touchMove(rest + eng::Vec2(-2.f * i, -3.f * i));
        low = std::min(low, step->tool->getRotation());
        high = std::max(high, step->tool->getRotation());
    }
    touchUp(rest + eng::Vec2(-120, -180));
    // The extremes carry on from the drag, so the range checked below spans both the held tool and
    // its way back.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        low = std::min(low, step->tool->getRotation());
        high = std::max(high, step->tool->getRotation());
    }
    EXPECT_NEAR(low, -5.f, 0.2f);
    EXPECT_NEAR(high, 5.f, 0.2f);
    EXPECT_EQ(step->tool->getPosition(), rest);
    EXPECT_GT(offset.length(), 0.f);
}

TEST_F(CleanGame4Test, LandingStampsStartTheParticlesAndAMissStopsThem) {
    CleanGame4* step = start<CleanGame4>();
    runFor(1.1);
    eng::ParticleSystem* particle = step->getCurParticle();
    ASSERT_NE(particle, nullptr);
    const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
    const eng::Vec2 on(step->paintRect.getMidX(), step->paintRect.getMidY());
    touchDown(step->tool->getPosition());
    frames(1);
    touchMove(on - offset + eng::Vec2(-10, 0));
    frames(1);
    touchMove(on - offset);
    EXPECT_TRUE(particle->isActive());
    EXPECT_GT(heard("Game2:game2_007"), 0);
    frames(1);
    // The hair covers x 352 to 416 and y 402 to 450, so a brush at (100, 1000) misses it by far.
    touchMove(eng::Vec2(100, 1000) - offset);
    EXPECT_FALSE(particle->isActive());
    frames(1);
    touchMove(on - offset);
    EXPECT_TRUE(particle->isActive());
    EXPECT_EQ(particle->getPosition(), step->brushWorldPosition() - eng::Vec2(0, 20));
    touchUp(on - offset);
    EXPECT_FALSE(particle->isActive());
}

TEST_F(CleanGame4Test, TheHairMustAllButGoBeforeTheHeartAndTheBucket) {
    CleanGame4* step = start<CleanGame4>();
    runFor(1.1);
    const float s = step->brush->boundingBox().size.width;
    // One row of pixels left: 2 % of the hair, above the 0.3 % allowed.
    sweep(step, rowsLeaving(step->paintRect, s, 1), 0.6);
    runFor(2.0);
    EXPECT_TRUE(polling(step));
    EXPECT_GT(opaqueShare(step->eraseTexture), 0.003);
    // One row of 48 left 1/48, about 0.021, of the hair; this sweep is laid to leave none, which
    // gets below the 0.003 limit.
    sweep(step, rowsLeaving(step->paintRect, s, 0), 0.4);
    runFor(1.05);
    EXPECT_FALSE(polling(step));
    EXPECT_EQ(heartsFlying(step), 1);
    ASSERT_TRUE(untilHandedOver(step, 2.1));
    EXPECT_NE(layerAs<CleanGame5>(), nullptr);
    EXPECT_EQ(storedHearts(), 1);
    EXPECT_EQ(heard("Choose:choose_002"), 0) << "no praise";
}

}  // namespace
