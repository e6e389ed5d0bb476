/*
 * Plays the CleanGame5 step through its three stages: stamping the dirty water away with the
 * bottle, rubbing up froth with the swab, and tapping nine bubbles. stepIndex names the stage, and
 * a test either plays up to the one it needs or jumps there with startNextStep. A stage's end
 * starts a heart and a tool change that take time, so the tests wait between the last touch and
 * the checks. Tool touches are sent to the wanted brush point minus the brush's offset from the
 * tool.
 */
#include <functional>
#include <string>
#include <vector>

#include "FloorFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "games/cleaning/CleanGame5.h"
#include "games/cleaning/CleanGame6.h"

namespace {

class CleanGame5Test : public FloorTest {
protected:
    // The step with its detergent in.
    CleanGame5* play() {
        CleanGame5* step = start<CleanGame5>();
        runFor(1.1);
        return step;
    }
    static bool waterLoop() { return NQAudio::sound.isSoundPlaying("Game2:game2_008"); }
    static eng::Rect water(const CleanGame5* step) { return step->cleanWater->boundingBox(); }
    static eng::Vec2 centreOf(const eng::Rect& r) { return {r.getMidX(), r.getMidY()}; }
    // Clears the dirty water and waits for the swab to come.
    void clearWater(CleanGame5* step) {
        sweep(step, rowsLeaving(water(step), step->brush->boundingBox().size.width, 0), 0.5);
        // The limit of 240 frames keeps a step that does not move on from hanging the run; the
        // caller's check of stepIndex then reports it.
        for (int i = 0; i < 240 && step->stepIndex == 1; ++i) frames(1);
        runFor(1.2);
    }
};

TEST_F(CleanGame5Test, TheWaterLoopSoundsOnlyWhileStampsLand) {
    CleanGame5* step = play();
    const eng::Rect box = water(step);
    ASSERT_EQ(step->paintRect.size, box.size);
    const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
    const eng::Vec2 in = centreOf(box);
    const eng::Vec2 out(100, 1000);
    // The rows are one continuous touch and must stay in this order: whether a landing starts the
    // loop depends on what the row before it left sounding.
    struct Event {
        const char* name;
        std::function<void()> play;
        bool sounding;
    } events[] = {
        {"a landing stamp", [&] { touchMove(in - offset); }, true},
        {"another landing", [&] { touchMove(in - offset + eng::Vec2(10, 0)); }, true},
        {"a miss", [&] { touchMove(out - offset); }, false},
        {"a landing again", [&] { touchMove(in - offset); }, true},
        {"the touch's end", [&] { touchUp(in - offset); }, false},
    };
    touchDown(step->tool->getPosition());
    EXPECT_FALSE(waterLoop()) << "not at the touch's begin";
    for (const Event& e : events) {
        SCOPED_TRACE(e.name);
        frames(1);
        e.play();
        EXPECT_EQ(waterLoop(), e.sounding);
    }
    // Rows one and four start the loop. Row two lands while it is already sounding and must not
    // start it again.
    EXPECT_EQ(heard("Game2:game2_008"), 2) << "started by the first landings only";
    EXPECT_TRUE(step->sparkle != nullptr && step->sparkle->getPosition() == in);

    // The heart's end leaves it silent as well.
    runFor(0.3);
    sweep(step, rowsLeaving(box, step->brush->boundingBox().size.width, 0), 0.5);
    EXPECT_FALSE(waterLoop());
    runFor(1.05);
    EXPECT_EQ(heartsFlying(step), 1);
    runFor(2.0);
    EXPECT_EQ(storedHearts(), 1);
    EXPECT_EQ(heard("Choose:choose_002"), 1);
    EXPECT_EQ(step->stepIndex, 2);
    EXPECT_FALSE(waterLoop());
}

TEST_F(CleanGame5Test, TheBottleTurnsIntoTheSwabEvenWhenItsFingerLiftsOnTheWay) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "a finger held from the water" : "no finger");
        CleanGame5* step = play();
        const std::vector<eng::Vec2> rows = rowsLeaving(water(step), step->brush->boundingBox().size.width, 0);
        if (held) {
            // Down on the bottle, across the water, and held there.
            const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
            touchDown(step->tool->getPosition());
            for (const eng::Vec2& b : rows) {
                for (int i = 0; i < 8; ++i) frames(1);
                touchMove(b - offset);
            }
            while (step->stepIndex == 1) frames(1);
            // The step has changed but the swab is still on its way, so the finger lifts in the
            // middle of the swap.
            runFor(0.3);
            touchUp(rows.back() - offset);
        } else {
            sweep(step, rows, 0.5);
            while (step->stepIndex == 1) frames(1);
        }
        runFor(1.2);
        ASSERT_EQ(step->stepIndex, 2);
        auto* swab = dynamic_cast<eng::Sprite*>(step->tool);
        ASSERT_NE(swab, nullptr);
        EXPECT_EQ(swab->getTexture(), eng::TextureCache::getInstance().addImage("ct_swab.png"));
        EXPECT_EQ(step->brush->getPosition(), eng::Vec2(55, 88));
        EXPECT_EQ(step->brush->getScale(), 3.f);
        // The rest was taken from the bottle's width.
        const float bottle = eng::TextureCache::getInstance().addImage("ct_abstergent.png")->getContentSize().width;
        // With a bottle 100 wide, say, the swab rests at x 718 and y 864, whatever its own width
        // is.
        EXPECT_EQ(step->tool->getPosition(), eng::Vec2(768 - bottle / 2, 576 + 288));
        EXPECT_FALSE(step->isToolMoving);
        EXPECT_EQ(step->eraseTexture, nullptr);
        EXPECT_EQ(step->froth->getOpacity(), 0);
    }
}

TEST_F(CleanGame5Test, TheSwabRaisesTheFrothByATenthOfEachMoveOverTheWater) {
    CleanGame5* step = play();
    clearWater(step);
    ASSERT_EQ(step->stepIndex, 2);
    ASSERT_FALSE(step->isToolMoving);
    const eng::Rect box = water(step);
    const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
    touchDown(step->tool->getPosition());
    auto brushTo = [&](const eng::Vec2& b) {
        frames(1);
        touchMove(b - offset);
    };
    // Outside the water: nothing, however far.
    brushTo({box.getMinX() - 100, box.getMinY() - 100});
    brushTo({box.getMinX() - 100, box.getMinY() - 60});
    EXPECT_EQ(step->froth->getOpacity(), 0);
    // Into the box from outside: the move counts.
    brushTo({box.getMinX() + 10, box.getMinY() + 10});
    // Measured from the box's corner, the way in from (-100, -60) to (10, 10) is about 130 units,
    // so a tenth is about 13. The exact gain is left open and kept as the base for the next
    // checks.
    const int entered = step->froth->getOpacity();
    EXPECT_GT(entered, 0);
    // Under 10 units a move: nothing, however long.
    for (int i = 0; i < 40; ++i) brushTo({box.getMinX() + 10 + (i % 2) * 9.f, box.getMinY() + 10});
    // After the first, which stays in place, 39 moves of 9 units make 351; were they added up, the
    // froth would gain 35. The last one ends at x 19, which makes the next move to 59 exactly 40
    // units.
    EXPECT_EQ(step->froth->getOpacity(), entered);
    // Inside: 40 units raise it by 4.
    brushTo({box.getMinX() + 59, box.getMinY() + 10});
    EXPECT_EQ(step->froth->getOpacity(), entered + 4);
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying("Game2:game2_009"));
    // Up to 255 and on: one heart.
    for (int i = 0; i < 200; ++i) brushTo({box.getMinX() + 10 + (i % 2) * 40.f, box.getMinY() + 20});
    // Moves of 40 units at 4 each pass 255 well before the 200 rounds are over, so the rest test
    // the ceiling and that no further heart is given.
    EXPECT_EQ(step->froth->getOpacity(), 255);
    touchUp({0, 0});
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game2:game2_009"));
    EXPECT_EQ(step->cleanWater->getOpacity(), 255) << "the water does not fade";
    runFor(2.1);
    EXPECT_EQ(step->stepIndex, 3);
    EXPECT_EQ(storedHearts(), 2) << "the water's and one for the froth";
}

TEST_F(CleanGame5Test, NineBubblesNineHeartsThenTheFloor) {
    CleanGame5* step = play();
    // Jumping over the first two stages stores no hearts, so the nine counted at the end come from
    // the bubbles alone.
    step->startNextStep(false);
    step->startNextStep(true);
    ASSERT_EQ(step->stepIndex, 3);
    EXPECT_FALSE(step->isToolMoving);
    EXPECT_EQ(step->tool, nullptr);
    ASSERT_NE(step->bubbles, nullptr);
    EXPECT_EQ(step->bubbles->getZOrder(), 2);
    EXPECT_EQ(step->bubbles->getCapacity(), 9u);
    // A copy of the list, so the walk below holds even if tapped bubbles leave the batch.
    std::vector<eng::Node*> bubbles = step->bubbles->getChildren();
    ASSERT_EQ(bubbles.size(), 9u);
    for (eng::Node* b : bubbles) EXPECT_EQ(b->getTag(), CleanGame5::kBubbleTag);
    runFor(0.6);
    EXPECT_EQ(heard("Game2:game2_018"), 1) << "once the cover faded";

    tap({20, 20});  // nothing there
    EXPECT_EQ(heartsFlying(step), 0);
    for (eng::Node* b : bubbles) {
        // Bubble positions are in the batch's space, while touches are in world space.
        const eng::Vec2 at = step->bubbles->convertToWorldSpace(b->getPosition());
        tap(at);
        EXPECT_EQ(b->getTag(), 0);
        // A second tap on the fading bubble does nothing.
        tap(step->bubbles->convertToWorldSpace(b->getPosition()));
    }
    // Each bubble was tapped twice, yet nine hearts fly: the second taps added none.
    EXPECT_EQ(heartsFlying(step), 9);
    EXPECT_EQ(heard("Game2:game2_010"), 9);
    ASSERT_TRUE(untilHandedOver(step, 3.0));
    EXPECT_NE(layerAs<CleanGame6>(), nullptr);
    EXPECT_EQ(storedHearts(), 9);
}

}  // namespace
