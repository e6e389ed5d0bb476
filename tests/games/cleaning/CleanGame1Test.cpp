/*
 * Plays a cleaning layer through four sub-steps that alternate spraying and wiping, by sweeping
 * its tool over the target in rows. Progress is read from the opaque share of paintTexture:
 * spraying fills it, wiping empties it. Once little enough is left to do, a heart flies and the
 * next sub-step begins, and after the fourth the mirror passes to CleanGame2. A sweep counts only
 * after the new tool has slid in, so the tests let time run before each one.
 */
#include <string>
#include <vector>

#include "CleaningFixture.h"
#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/TextureCache.h"
#include "games/cleaning/CleanGame1.h"
#include "games/cleaning/CleanGame2.h"

namespace {

class CleanGame1Test : public CleaningTest {
protected:
    // The step as the tidy-up hands it over, settled with its bottle in.
    CleanGame1* play() {
        // The mirror is made first and kept in the fixture, so that a test can compare it after
        // the layer has handed it on.
        mirror = mirrorWith(3);
        CleanGame1* step = run(new CleanGame1());
        step->setUserObject(mirror);
        // The tool is still sliding at 0.6 s, as the last test shows, and a drag made then would
        // be refused.
        runFor(1.1);
        return step;
    }
    // Fills in the target's box and the brush's present width for the fixture's helper. The brush
    // scale changes between sub-steps, so the rows have to be worked out anew for each sweep.
    static std::vector<eng::Vec2> rowsLeaving(const CleanGame1* step, float band) {
        return CleaningTest::rowsLeaving(step->target->boundingBox(), step->brush->boundingBox().size.width, band);
    }
    // Ticks until the sub-step or the layer changes; false after 5 s.
    bool untilChange(const CleanGame1* step, int from) {
        for (int i = 0; i < 300; ++i) {
            // The layer is compared first, so step is not read once another layer has taken its
            // place. 300 ticks make the 5 s.
            if (layerInScene() != step || step->stepIndex != from) return true;
            frames(1);
        }
        return false;
    }

    eng::Sprite* mirror = nullptr;
};

TEST_F(CleanGame1Test, EachSubStepEndsOnItsTestWithOneHeartAndTheMirrorGoesOn) {
    struct Case {
        int step;
        bool spray;
        float threshold;
        // The band left at the top: its share lies just past the threshold.
        float band;
        bool praise;
        bool coverNext;
    } cases[] = {
        {1, true, 0.05f, 4, false, false},
        {2, false, 0.01f, 1, true, true},
        {3, true, 0.15f, 8, false, false},
        {4, false, 0.01f, 1, true, false},
    };
    CleanGame1* step = play();
    // Taken before the first sub-step, to show at the end that the handover neither moved, scaled
    // nor emptied the mirror.
    const eng::Vec2 mirrorAt = mirror->getPosition();
    const float mirrorScale = mirror->getScale();
    const std::size_t mirrorChildren = mirror->getChildren().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(step->stepIndex, c.step);
        ASSERT_FALSE(step->isToolMoving);
        ASSERT_NE(step->target, nullptr);
        auto* bottle = dynamic_cast<eng::Armature*>(step->tool);
        EXPECT_EQ(bottle != nullptr, c.spray);
        EXPECT_EQ(step->brush->getScale(), c.spray ? 2.f : 4.f);
        if (!c.spray) {
            auto* rag = dynamic_cast<eng::Sprite*>(step->tool);
            ASSERT_NE(rag, nullptr);
            EXPECT_EQ(rag->getTexture(), eng::TextureCache::getInstance().addImage("ct_cleanRag.png"));
        }
        // Sprayed at 1 and 3, the hair is still on the target; wiped, it is
        // in the texture.
        EXPECT_EQ(step->hairSprite != nullptr, c.spray);
        // The sound counts below are meant for this sub-step alone.
        clearAudio();
        const int hearts = storedHearts();

        sweep(step, rowsLeaving(step, c.band), 1.0);
        runFor(2.0);
        // What is left to do is the bare share when spraying and the wet share when wiping. In
        // sub-step 1 a band of 4 must leave more than 0.05 bare, so the sub-step has to go on.
        const double left = c.spray ? 1.0 - opaqueShare(step->paintTexture) : opaqueShare(step->paintTexture);
        EXPECT_GT(left, c.threshold);
        EXPECT_TRUE(polling(step)) << "just past the threshold";
        EXPECT_EQ(heartsFlying(step), 0);
        EXPECT_GT(heard(c.spray ? "Game2:game2_002" : "Game2:game2_003"), 0);
        if (c.spray) {
            EXPECT_EQ(bottle->getAnimation()->getCurrentMovementIndex(), 1) << "it sprayed";
        }

        // With no band left the share falls below the threshold, and the next poll, within 1.05 s,
        // has to send the heart and stop polling.
        sweep(step, rowsLeaving(step, 0), 0.5);
        runFor(1.05);
        EXPECT_EQ(heartsFlying(step), 1);
        EXPECT_FALSE(polling(step));
        ASSERT_TRUE(untilChange(step, c.step));
        // The flying heart is added to the store by the time the sub-step changes, not when it
        // sets off.
        EXPECT_EQ(storedHearts(), hearts + 1);
        EXPECT_EQ(heard("Choose:choose_002"), c.praise ? 1 : 0);
        if (c.step < 4) {
            EXPECT_EQ(step->stepIndex, c.step + 1);
            EXPECT_EQ(covered(step), c.coverNext);
            // Lets the next tool come to rest, since the next round starts by requiring that it is
            // not moving.
            runFor(1.1);
        }
    }
    CleanGame2* next = layerAs<CleanGame2>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(mirror->getParent(), next);
    EXPECT_EQ(mirror->getZOrder(), 1);
    EXPECT_EQ(mirror->getPosition(), mirrorAt);
    EXPECT_EQ(mirror->getScale(), mirrorScale);
    EXPECT_EQ(mirror->getChildren().size(), mirrorChildren);
    EXPECT_EQ(next->getUserObject(), mirror);
    EXPECT_FALSE(logged("could not be built"));
}

TEST_F(CleanGame1Test, WipingBeginsFromTheHairAndTheWaterTogether) {
    CleanGame1* step = play();
    sweep(step, rowsLeaving(step, 0), 0.5);
    runFor(4.1);
    ASSERT_EQ(step->stepIndex, 2);
    // The hair left the target for the texture, under the water.
    EXPECT_EQ(step->hairSprite, nullptr);
    // The hair sprite has been drawn into the texture, so the texture is the one child left and
    // wiping it takes off hair and water together.
    for (eng::Node* child : step->target->getChildren()) EXPECT_EQ(child, step->paintTexture);
    EXPECT_EQ(opaqueShare(step->paintTexture), 1.0);
    // One pixel lies on the hair and one on water alone; equal reds would mean that the hair was
    // not drawn in.
    const eng::Color4B onHair = fixtures::rtPixel(*step->paintTexture, 42, 24);
    const eng::Color4B beside = fixtures::rtPixel(*step->paintTexture, 4, 4);
    EXPECT_NE(onHair.r, beside.r);
    EXPECT_EQ(step->shapeTexture, nullptr);
    EXPECT_EQ(step->shapeSprite, nullptr);

    // The same line twice wipes no more than once.
    runFor(1.1);
    const eng::Rect box = step->target->boundingBox();
    // The line starts and ends 20 outside the target, so the wipe crosses its full width.
    const std::vector<eng::Vec2> line = {{box.getMinX() - 20, box.getMidY()}, {box.getMaxX() + 20, box.getMidY()}};
    sweep(step, line, 0.3);
    runFor(0.3);
    const double once = opaqueShare(step->paintTexture);
    EXPECT_LT(once, 1.0);
    sweep(step, line, 0.3);
    // Exact equality holds because the second pass finds the same pixels already cleared.
    EXPECT_EQ(opaqueShare(step->paintTexture), once);
}

TEST_F(CleanGame1Test, NoTouchWhileTheBottleSlidesInAndNoneAcrossASubStep) {
    mirror = mirrorWith(3);
    CleanGame1* step = run(new CleanGame1());
    runFor(0.6);
    ASSERT_TRUE(step->isToolMoving);
    // Refused: the drag over the target paints nothing.
    const eng::Vec2 at = step->tool->getPosition();
    drag({at, step->target->getPosition() + eng::Vec2(21, 0)}, 0.3);
    EXPECT_EQ(opaqueShare(step->paintTexture), 0.0);
    runFor(0.6);

    // Held on through the heart's flow into the wiping.
    const std::vector<eng::Vec2> all = rowsLeaving(step, 0);
    // The brush sits away from the tool's own position, so the finger goes to b - offset to bring
    // the brush to b.
    const eng::Vec2 offset = step->brushWorldPosition() - step->tool->getPosition();
    // No release follows until the end of the test: this one touch lasts from the bottle into the
    // rag's sub-step.
    touchDown(step->tool->getPosition());
    for (const eng::Vec2& b : all) {
        for (int i = 0; i < 10; ++i) frames(1);
        touchMove(b - offset);
    }
    runFor(4.2);
    ASSERT_EQ(step->stepIndex, 2);
    ASSERT_FALSE(step->isToolMoving);
    eng::Node* rag = step->tool;
    const eng::Vec2 rest = rag->getPosition();
    const double wet = opaqueShare(step->paintTexture);
    // The rag is at rest and could be dragged, but this touch began on the bottle, so moving it
    // must neither carry the rag nor wipe.
    touchMove(step->target->getPosition());
    frames(1);
    touchMove(step->target->getPosition() + eng::Vec2(30, 0));
    EXPECT_EQ(rag->getPosition(), rest);
    // Lifting the old finger must not start the glide back to rest that ends an ordinary drag.
    touchUp(step->target->getPosition());
    frames(1);
    EXPECT_FALSE(step->isToolMoving) << "nothing returns";
    EXPECT_EQ(rag->getPosition(), rest);
    EXPECT_EQ(opaqueShare(step->paintTexture), wet);
}

}  // namespace
