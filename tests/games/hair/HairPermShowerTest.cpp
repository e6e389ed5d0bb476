#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "games/StepFixture.h"
#include "games/hair/HairPerm.h"
#include "games/hair/HairPerm1.h"

namespace {

// The perm's second sub-step on the placeholders: the model's lower-left
// corner at (124, 0), the original hair (420 x 460) at (273, 643.1) on it,
// so drawn over (187..607, 413..873); the water cock (180 x 220) resting at
// (140, 1112), its brush (40 x 40 at scale 3) 30 below its bottom edge.
constexpr eng::Vec2 kCockRest{140, 1112};
const std::string kWater = "Game7:game7_016";

class HairPermShowerTest : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        perm = start<HairPerm>();
        runFor(1.05);
        drag({{678, 138}, {393, 340}}, 0.25);
        // The heart's flight and delay: the shower starts under the cover.
        runFor(2.05);
    }
    static bool sounding(const std::string& key) { return NQAudio::sound.isSoundPlaying(key); }
    // The finger on the cock, its brush taken to a point without a move
    // that counts, then one move of the given delta.
    void rub(const eng::Vec2& from, const eng::Vec2& delta) {
        const eng::Vec2 grip = kCockRest + eng::Vec2(0, -60);
        touchDown(grip);
        touchMove(grip + (from - perm->brushWorldPosition()));
        perm->washedHair->setOpacity(0);
        perm->oriHair->setOpacity(255);
        const eng::Vec2 at = grip + (from - kBrushAtRest);
        touchMove(at + delta);
        touchUp(at + delta);
        runFor(0.3);
    }

    static constexpr eng::Vec2 kBrushAtRest{140, 972};
    HairPerm* perm = nullptr;
};

TEST_F(HairPermShowerTest, TheCockDropsFromAboveAndTakesNoTouchUntilItRests) {
    ASSERT_EQ(perm->stepIndex, 2);
    EXPECT_EQ(storedHearts(), 1);
    ASSERT_NE(perm->tool, nullptr);
    EXPECT_EQ(perm->tool->getZOrder(), 88);
    EXPECT_EQ(perm->getCurParticle()->getParent(), perm->tool);
    EXPECT_EQ(perm->getCurParticle()->getPosition(), eng::Vec2(90, 15));
    EXPECT_FLOAT_EQ(perm->brush->getScale(), 3.f);
    EXPECT_FALSE(perm->brush->isVisible());
    EXPECT_EQ(perm->washedHair->getParent(), perm->model);
    EXPECT_EQ(perm->washedHair->getZOrder(), 3);
    EXPECT_EQ(perm->washedHair->getOpacity(), 0);
    // The drop runs for 1.0 s from the sub-step's start (0.05 s ago).
    EXPECT_GT(perm->tool->getPositionY(), kCockRest.y);
    touchDown(perm->tool->getPosition());
    EXPECT_FALSE(sounding(kWater));
    touchUp(perm->tool->getPosition());
    runFor(0.5);
    // The cover's end gives the prompt.
    EXPECT_EQ(heard("Game7:game7_009"), 1);
    runFor(0.5);
    EXPECT_EQ(perm->tool->getPosition(), kCockRest);
    EXPECT_EQ(perm->brushWorldPosition(), kBrushAtRest);
}

TEST_F(HairPermShowerTest, OnlyMovesOfTenUnitsOverWhereTheHairIsDrawnRubIt) {
    runFor(1.0);
    struct Case {
        const char* name;
        eng::Vec2 from, delta;
        int washed;
    } cases[] = {
        {"9 units over the hair", {400, 600}, {9, 0}, 0},
        {"10 units over the hair", {400, 600}, {10, 0}, 1},
        {"25 units over the hair", {400, 600}, {0, -25}, 2},
        {"25 units beside the hair", {700, 600}, {0, -25}, 0},
        // Inside the hair's box in the model's space, not where it is drawn.
        {"25 units at the hair's place in the model", {100, 600}, {0, -25}, 0},
        // Where it is drawn, outside its box in the model's space.
        {"25 units over its right part", {560, 600}, {0, -25}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rub(c.from, c.delta);
        EXPECT_EQ(perm->washedHair->getOpacity(), c.washed);
        EXPECT_EQ(perm->oriHair->getOpacity(), 255 - c.washed);
    }
}

TEST_F(HairPermShowerTest, TheWaterRunsWhileTheFingerHoldsTheCock) {
    runFor(1.0);
    const eng::Vec2 grip = kCockRest + eng::Vec2(0, -60);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        touchDown(grip);
        EXPECT_TRUE(sounding(kWater));
        EXPECT_TRUE(perm->getCurParticle()->isActive());
        touchMove(grip + eng::Vec2(100, -200));
        touchUp(grip + eng::Vec2(100, -200));
        EXPECT_FALSE(sounding(kWater));
        EXPECT_FALSE(perm->getCurParticle()->isActive());
        EXPECT_TRUE(perm->isToolMoving);
        runFor(0.25);
        EXPECT_EQ(perm->tool->getPosition(), kCockRest);
    }
}

TEST_F(HairPermShowerTest, TheWashedHairEarnsOneHeartThenTheWashingFollows) {
    eng::RefGuard keep(perm);
    runFor(1.0);
    // From the cock's rest over the hair, then across it and back.
    std::vector<eng::Vec2> path = {kCockRest + eng::Vec2(0, -60), {397, 700}};
    for (int i = 0; i < 14; ++i) path.push_back(i % 2 ? eng::Vec2(397, 700) : eng::Vec2(397 + 170, 700 - 150));
    const host::DragPath length(path);
    // 30 units a frame: each move adds 3 (a tenth of it, rounded down).
    drag(path, length.length() / 30.0 / 60.0);
    EXPECT_EQ(perm->washedHair->getOpacity(), 255);
    EXPECT_EQ(perm->oriHair->getOpacity(), 0);
    int hearts = 0;
    for (eng::Node* c : perm->getChildren()) hearts += c->getZOrder() == MiniGameBase::kHeartZ;
    EXPECT_EQ(hearts, 1);
    // More rubbing does nothing.
    drag({kCockRest + eng::Vec2(0, -60), {397, 700}, {500, 600}}, 0.5);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 2);
    EXPECT_EQ(heard("Choose:choose_002"), 0);
    runFor(1.0);
    EXPECT_NE(layerAs<HairPerm1>(), nullptr);
    EXPECT_FALSE(sounding(kWater));
}

}  // namespace
