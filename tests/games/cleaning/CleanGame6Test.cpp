/*
 * Covers the CleanGame6 step: three floor layers wiped away one after another, then a success
 * scene that returns to the hub by itself. stepIndex runs from 1 to 3 for the layers and is 4 for
 * the success; tests get ahead by sweeping or by calling startNextStep. Sweeps first stop just
 * short of a layer's threshold and then finish it. The step is entered through its station, so
 * that the hub can be searched afterwards for that station and its completed mark. One fixture
 * repeats the floor's geometry on a 4:3 screen.
 */
#include <string>
#include <vector>

#include "FloorFixture.h"
#include "app/MainScene.h"
#include "app/MiniGameNode.h"
#include "frame/MiniGameController.h"
#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "games/cleaning/CleanGame6.h"

namespace {

// The index 7 joins two helpers: play() enters by it and cleaningStation() looks for it, so they
// must change together.
class CleanGame6Test : public FloorTest {
protected:
    using FloorTest::FloorTest;

    CleanGame6* play() {
        // Entered from its station, as the hub enters it.
        MiniGameController::sceneWithMiniGameIdx(7);
        CleanGame6* step = start<CleanGame6>();
        runFor(1.1);
        return step;
    }
    // Ticks until the hub runs (its stations fade a while after).
    bool untilTheHub() {
        for (int i = 0; i < 90 && !leftForTheHub(); ++i) frames(1);
        return leftForTheHub();
    }
    // The hub now running, and its salon-cleaning station.
    static MiniGameNode* cleaningStation() {
        // A scene that is null, empty or led by another layer gives null, so tests assert the
        // result before using it.
        eng::Scene* running = eng::Director::getInstance().getRunningScene();
        if (!running || running->getChildren().empty()) return nullptr;
        auto* hub = dynamic_cast<MainScene*>(running->getChildren().front());
        if (!hub) return nullptr;
        for (eng::Node* c : hub->getRoomNode()->getChildren())
            if (auto* n = dynamic_cast<MiniGameNode*>(c); n && n->getCurMiniGameIdx() == 7) return n;
        return nullptr;
    }
};

// A 4:3 tablet: the visible area is 768 x 1024 from y 64.
class CleanGame6OnATablet : public CleanGame6Test {
protected:
    // At 2 pixels a unit the height shows 1024 units. The centre at y 576 makes the full height
    // 1152, so 128 are cut off, 64 of them at the bottom.
    CleanGame6OnATablet() : CleanGame6Test(eng::Size(1536, 2048)) {}
};

TEST_F(CleanGame6Test, TheFloorRectangleSpansTheVisibleWidthUpToTheFloorsTop) {
    CleanGame6* step = play();
    EXPECT_EQ(step->floorRect, eng::Rect(0, 0, 768, kFloorHeight));
    for (eng::RenderTexture* floor : {step->floor1, step->floor2, step->floor3}) {
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->getPixelsWide(), 768);
        EXPECT_EQ(floor->getPixelsHigh(), kFloorHeight);
        EXPECT_EQ(floor->getPosition(), eng::Vec2(384, kFloorHeight / 2));
        EXPECT_EQ(opaqueShare(floor), 1.0);
    }
    EXPECT_EQ(step->floor1->getZOrder(), 1);
    EXPECT_EQ(step->floor3->getZOrder(), 3);
}

TEST_F(CleanGame6OnATablet, TheFloorRectangleStartsAtTheVisibleOrigin) {
    CleanGame6* step = play();
    EXPECT_EQ(step->floorRect, eng::Rect(0, 64, 768, kFloorHeight - 64));
    ASSERT_NE(step->floor2, nullptr);
    EXPECT_EQ(step->floor2->getPixelsHigh(), kFloorHeight - 64);
    EXPECT_EQ(step->floor2->getPosition(), eng::Vec2(384, 64 + (kFloorHeight - 64) / 2.f));
    // The picture's top lies on the texture's top: the band kept is the top.
    EXPECT_EQ(fixtures::rtPixel(*step->floor2, 10, kFloorHeight - 64 - 1).a, 255);
}

TEST_F(CleanGame6Test, EachSubStepCleansItsLayerAndTakesItAwayWhenItEnds) {
    // The layer is named by a member pointer, not a plain one, because it is read again after the
    // sub-step ends to see that the member has become null.
    struct Case {
        int step;
        eng::RenderTexture* CleanGame6::*floor;
        float threshold;
        const char* sound;
        bool praise;
        const char* toolPicture;  // null: the spray can
    } cases[] = {
        {1, &CleanGame6::floor3, 0.01f, "Game2:game2_011", true, "ct_swab.png"},
        {2, &CleanGame6::floor2, 0.25f, "Game2:game2_002", false, nullptr},
        {3, &CleanGame6::floor1, 0.2f, "Game2:game2_012", false, "ct_mopp.png"},
    };
    CleanGame6* step = play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(step->stepIndex, c.step);
        ASSERT_FALSE(step->isToolMoving);
        eng::RenderTexture* floor = step->*c.floor;
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(dynamic_cast<eng::Armature*>(step->tool) != nullptr, c.toolPicture == nullptr);
        // With these factors the result is what was there times (1 - stamp alpha): an opaque stamp
        // clears the pixel to 0 and a transparent one leaves it.
        EXPECT_EQ(step->brush->getBlendFunc(),
                  (eng::BlendFunc{eng::BlendFactor::ZERO, eng::BlendFactor::ONE_MINUS_SRC_ALPHA}));
        clearAudio();
        const float s = step->brush->boundingBox().size.width;
        // Just past the threshold: a band of the floor's top left.
        const float band = c.threshold * kFloorHeight + 2;
        // The band is two rows above the threshold: on a floor 200 high with 0.25, say, 52 rows
        // stay, a share of 0.26, and the sub-step must go on.
        sweep(step, rowsLeaving(step->floorRect, s, band), 1.0);
        runFor(2.0);
        EXPECT_TRUE(polling(step));
        EXPECT_GT(heard(c.sound), 0);
        sweep(step, rowsLeaving(step->floorRect, s, 0), 1.0);
        runFor(1.05);
        EXPECT_EQ(heartsFlying(step), 1);
        runFor(2.0);
        EXPECT_EQ(heard("Choose:choose_002"), c.praise ? 1 : 0);
        EXPECT_EQ(step->stepIndex, c.step + 1);
        EXPECT_EQ(step->*c.floor, nullptr) << "the whole layer goes";
        // The next tool needs this second to arrive; the following round begins by asserting that
        // it is at rest.
        runFor(1.1);
    }
    EXPECT_EQ(storedHearts(), 3);
}

TEST_F(CleanGame6Test, TheSprayCanSpraysAgainOnlyOnceItsSprayHasEnded) {
    CleanGame6* step = play();
    step->startNextStep(false);
    runFor(1.1);
    auto* can = dynamic_cast<eng::Armature*>(step->tool);
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->getRotation(), -30.f);
    const eng::Vec2 offset = step->brushWorldPosition() - can->getPosition();
    touchDown(can->getPosition());
    int starts = 0;
    // Stamps on every frame for two seconds.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // Read before the move, as the move itself may start the spray. No frame passes in
        // between, so an unchanged frame number shows that a running spray was left alone.
        const bool spraying = can->getAnimation()->isPlaying();
        const double frame = can->getAnimation()->getCurrentFrame();
        touchMove(eng::Vec2(100.f + (i % 2) * 30.f, 60.f) - offset);
        if (spraying) {
            EXPECT_EQ(can->getAnimation()->getCurrentFrame(), frame) << "restarted while spraying, at " << i;
        } else {
            EXPECT_TRUE(can->getAnimation()->isPlaying()) << "not restarted once over, at " << i;
            ++starts;
        }
    }
    touchUp({100, 60});
    EXPECT_EQ(can->getAnimation()->getCurrentMovementIndex(), 1);
    // A 20-frame spray, restarted each time right after it ended.
    EXPECT_GE(starts, 4);
}

TEST_F(CleanGame6Test, TheSuccessWobblesForFourSecondsThenGoesHomeCompleted) {
    CleanGame6* step = play();
    for (int i = 0; i < 3; ++i) step->startNextStep(i == 2);
    ASSERT_EQ(step->stepIndex, 4);
    EXPECT_FALSE(step->isTouchEnabled());
    EXPECT_EQ(step->tool, nullptr);
    EXPECT_EQ(step->floor1, nullptr);
    EXPECT_FALSE(polling(step));
    EXPECT_EQ(heard("Common:common_013"), 1);
    runFor(0.6);
    EXPECT_EQ(heard("Game2:game2_021"), 1);
    tap({384, 576});
    tap({600, 60});
    runFor(3.3);
    EXPECT_FALSE(leftForTheHub());
    // The waits add up to 3.9 s before this one and 4.05 s after it, closing in on the four
    // seconds.
    runFor(0.15);
    EXPECT_TRUE(step->isLeaving);
    ASSERT_TRUE(untilTheHub());
    ASSERT_NE(cleaningStation(), nullptr);
    EXPECT_TRUE(cleaningStation()->isGameOver());
}

TEST_F(CleanGame6Test, HomeDuringTheWobbleLeavesOnceAndStillCompletes) {
    CleanGame6* step = play();
    for (int i = 0; i < 3; ++i) step->startNextStep(i == 2);
    runFor(2.0);
    step->gobackMain();
    ASSERT_TRUE(untilTheHub());
    eng::Scene* hub = eng::Director::getInstance().getRunningScene();
    ASSERT_NE(cleaningStation(), nullptr);
    EXPECT_TRUE(cleaningStation()->isGameOver());
    // Runs past the fourth second, when the wobble would have gone home by itself, so a second
    // return would show up as another running scene.
    runFor(3.0);
    EXPECT_EQ(eng::Director::getInstance().getRunningScene(), hub) << "no second return";
}

}  // namespace
