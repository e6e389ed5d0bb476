/*
 * Plays the Cleaning layer through its two sub-steps, wiping a mask off with the cotton and then
 * carrying two eyelashes to two tray tips with tweezers, and on to the hand-over to Cleaning1.
 * Some tests play by touch, while others call startNextStep() to skip a sub-step, which earns no
 * heart. The tests on the eyelashes steer the brush point of the tool and not the finger, and read
 * the outcome from the carry states, the visible tips and the stored hearts. Waiting times matter
 * throughout, because touches are refused while tools travel and hearts are stored only after a
 * delay.
 */
#include <functional>
#include <string>
#include <vector>

#include "FaceSpaFixture.h"
#include "engine/armature/Armature.h"
#include "games/cleaning/Cleaning.h"
#include "games/cleaning/Cleaning1.h"
#include "games/common/HandOver.h"

namespace {

// A next layer that cannot be built.
class Unbuildable : public MiniGameBase {
public:
    // Failing here is what makes HandOver::to() give up on the layer.
    bool init() override { return false; }
};

// Plays exactly as Cleaning does up to its end, and differs only in the layer it tries to hand
// over to.
class CleaningToUnbuildable : public Cleaning {
protected:
    void handOver() override { HandOver::to<Unbuildable>(this); }
};

// The layer with its armature bookkeeping in view.
class OpenCleaning : public Cleaning {
public:
    using StepLayer::armatures;
};

class CleaningTest : public FaceSpaTest {
protected:
    // From the cotton straight to the eyelashes, the tray and tweezers in.
    Cleaning* atTheEyelashes() {
        // The first wait lets the opening finish and the second lets the tray and tweezers arrive.
        // Afterwards stepIndex is 2 and no heart has been earned, so the heart counts in the cases
        // start from zero.
        Cleaning* step = start<Cleaning>();
        runFor(1.05);
        step->startNextStep(true);
        runFor(1.05);
        return step;
    }
    // In world coordinates, like brushWorldPosition(), so that the two can be subtracted from each
    // other.
    static eng::Vec2 tipOf(const Cleaning* step, int i) { return TrayCarry::worldPosition(step->eyelashes.tips[i]); }

    // One touch on the tweezers at rest that moves their tip to each point
    // in turn, one move each; the finger stays down until lift().
    struct Tweezers {
        // The touch begins in the constructor, so the tweezers must be at rest by then. There is
        // no lift in a destructor: a case that forgets lift() leaves the finger down for the next
        // one.
        Cleaning* step;
        eng::Vec2 finger;
        explicit Tweezers(Cleaning* s) : step(s), finger(s->tool->getPosition()) { touchDown(finger); }
        Tweezers& to(const eng::Vec2& tip) {
            // The finger moves by what the tip still lacks, which keeps its offset from the tip.
            // With the tip at (300, 400) and (320, 500) wanted, the finger moves by (20, 100). The
            // distance is measured anew on each call, so errors do not add up.
            finger = finger + (tip - step->brushWorldPosition());
            frames(1);
            touchMove(finger);
            return *this;
        }
        // The tip where the held eyelash hangs over a tray tip.
        Tweezers& over(const eng::Vec2& trayTip) { return to(trayTip + eng::Vec2(0, 40)); }
        void lift() {
            frames(1);
            touchUp(finger);
        }
    };

    // Plays the whole layer as a child would.
    void play(Cleaning* step) {
        runFor(1.05);
        dragBrush(step, rows(step->paintRect, 70.f));
        runFor(4.6);  // the poll, the heart, the cover, the tray and tweezers in
        ASSERT_EQ(step->stepIndex, 2);
        dragBrush(step, {step->eyelashes.first.home, tipOf(step, 0) + eng::Vec2(0, 40)});
        // The tweezers need this time to return to their rest, where the next drag picks them up.
        runFor(0.3);
        dragBrush(step, {step->eyelashes.second.home, tipOf(step, 1) + eng::Vec2(0, 40)});
        runFor(2.1);
    }
};

TEST_F(CleaningTest, TheDirtyMaskPassesItsPollWithAtMostFivePercentLeft) {
    // 200 x 100: at most 1000 pixels may keep their alpha.
    writePicture("c_dirty_mask_samll.png", 200, 100);
    // The last argument is the number of cleared pixels: 20000 - 1001 = 18999 holes leave 1001
    // pixels, one more than the limit. The other picture leaves exactly 1000, so the pair pins the
    // limit down to a pixel.
    writeHoled("left_1001.png", 200, 100, 20000 - 1001);
    writeHoled("left_1000.png", 200, 100, 20000 - 1000);
    Cleaning* step = start<Cleaning>();
    ASSERT_NE(step->eraseTexture, nullptr);
    EXPECT_EQ(step->eraseTexture->getParent(), step->model);
    // By now the mask is shown by the erasable texture on the model, and the sprite it came from
    // is no longer held.
    EXPECT_EQ(step->dirtyMask, nullptr);
    runFor(0.5);
    // Filled between polls, so the poll at 1.0 s sees 1001 pixels and must go on polling.
    fillWith(step->eraseTexture, "left_1001.png");
    runFor(1.0);  // the poll at 1.0 s
    EXPECT_TRUE(hearts(step).empty());
    EXPECT_TRUE(polling(step));
    fillWith(step->eraseTexture, "left_1000.png");
    // Single frames, so that the loop stops as soon as the heart appears. Its starting point can
    // then be compared with the brush before it has flown off.
    for (int i = 0; i < 61 && hearts(step).empty(); ++i) frames(1);
    ASSERT_EQ(hearts(step).size(), 1u);
    EXPECT_EQ(hearts(step)[0]->getPosition(), step->brushWorldPosition());
    EXPECT_FALSE(polling(step));
    // Long enough for the heart to be stored and the next sub-step to begin, which drops the
    // erased texture.
    runFor(2.1);
    EXPECT_EQ(storedHearts(), 1);
    EXPECT_EQ(step->stepIndex, 2);
    EXPECT_EQ(step->eraseTexture, nullptr);
}

// Each case runs on a new layer already at the eyelashes, and states are read between moves while
// the finger is still down. Taking and laying both happen during a move, whereas a release only
// lets go of what is still held.
TEST_F(CleaningTest, TheTweezersTakeOneEyelashAtATimeAndLayItOnOneTip) {
    struct Case {
        const char* name;
        // An eyelash wide enough to cover both tips.
        bool wide;
        // The step is passed in because the layer is created only when the case runs. The cases
        // capture by reference to reach the fixture's helpers.
        std::function<void(Cleaning*)> play;
    } cases[] = {
        {"the tip in the left box takes the left", false,
         [&](Cleaning* s) {
             Tweezers t(s);
             t.to(s->eyelashes.first.home);
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kHeld);
             EXPECT_EQ(s->eyelashes.second.state, TrayCarry::kFree);
             // Held: it hangs under the tip and the tweezers close.
             t.to(s->eyelashes.first.home + eng::Vec2(0, 100));
             // A held eyelash hangs 40 units below the tip: with the tip at (200, 500) it lies at
             // (200, 460). This is the offset that over() makes up for.
             EXPECT_EQ(s->eyelashes.first.sprite->getPosition(), s->brushWorldPosition() + eng::Vec2(0, -40));
             EXPECT_EQ(s->tweezers->getAnimation()->getCurrentMovementName(), "3");
             EXPECT_EQ(heard("Game6:game6_010"), 1);
             t.lift();
             // Let go away from a tray tip, it is free again at once, and the tweezers return to
             // their open movement.
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kFree);
             EXPECT_EQ(s->tweezers->getAnimation()->getCurrentMovementName(), "act");
         }},
        {"the tip in the right box takes the right, which can go first", false,
         [&](Cleaning* s) {
             // The right eyelash goes to the first tip and the left one to the second, so neither
             // the order of the eyelashes nor the pairing with tips is fixed.
             Tweezers(s).to(s->eyelashes.second.home).over(tipOf(s, 0)).lift();
             EXPECT_EQ(s->eyelashes.second.state, TrayCarry::kLaid);
             EXPECT_FALSE(s->eyelashes.tips[0]->isVisible());
             runFor(0.3);
             Tweezers(s).to(s->eyelashes.first.home).over(tipOf(s, 1)).lift();
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kLaid);
             // The second heart is stored only after this delay, when the layer may already have
             // handed over. The count is therefore read from storage and not from the step.
             runFor(2.1);
             EXPECT_EQ(storedHearts(), 2);
         }},
        {"a laid eyelash is never taken again, and a hidden tip takes nothing", false,
         [&](Cleaning* s) {
             Tweezers(s).to(s->eyelashes.first.home).over(tipOf(s, 1)).lift();
             runFor(0.3);
             const eng::Vec2 laid = s->eyelashes.first.sprite->getPosition();
             EXPECT_EQ(laid, tipOf(s, 1));
             // The tip passes through the laid eyelash and then rises by 100, so a wrongly taken
             // one would be seen to move.
             Tweezers(s).to(laid).to(laid + eng::Vec2(0, 100)).lift();
             EXPECT_EQ(s->eyelashes.first.sprite->getPosition(), laid);
             runFor(0.3);
             // Over the first tip's hidden neighbour: carried, not laid.
             Tweezers t(s);
             t.to(s->eyelashes.second.home).over(tipOf(s, 1));
             EXPECT_EQ(s->eyelashes.second.state, TrayCarry::kHeld);
             t.over(tipOf(s, 0));
             // Checked before lift(): reaching a visible tip lays the eyelash in the same move,
             // without waiting for the release.
             EXPECT_EQ(s->eyelashes.second.state, TrayCarry::kLaid);
             t.lift();
             runFor(2.1);
             EXPECT_EQ(storedHearts(), 2);
         }},
        {"released while held it goes home in 0.6 s and can be taken again", false,
         [&](Cleaning* s) {
             const eng::Vec2 home = s->eyelashes.first.home;
             Tweezers(s).to(home).to(home + eng::Vec2(-80, -200)).lift();
             // The state turns free at the release, before the eyelash is home, which is why it
             // can be taken on its way.
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kFree);
             EXPECT_TRUE(s->isToolMoving);
             runFor(0.3);
             // The tweezers are back and free; the eyelash is still on its way.
             EXPECT_FALSE(s->isToolMoving);
             EXPECT_NE(s->eyelashes.first.sprite->getPosition(), home);
             // 0.3 s and 0.35 s make 0.65 s, just past the 0.6 s that the way home takes. The
             // small tolerance allows for rounding at the end of the move.
             runFor(0.35);
             EXPECT_LT(s->eyelashes.first.sprite->getPosition().distance(home), 0.01f);
             Tweezers(s).to(home).over(tipOf(s, 0)).lift();
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kLaid);
         }},
        {"an eyelash taken on its way home stops there", false,
         [&](Cleaning* s) {
             const eng::Vec2 home = s->eyelashes.first.home;
             // The eyelash hangs 40 below the tip, so it starts about 340 units from home.
             // Released there, it is still well away after 0.3 s, half of its way in time.
             Tweezers(s).to(home).to(home + eng::Vec2(0, -300)).lift();
             runFor(0.3);
             const eng::Vec2 onTheWay = s->eyelashes.first.sprite->getPosition();
             Tweezers t(s);
             t.to(onTheWay);
             ASSERT_EQ(s->eyelashes.first.state, TrayCarry::kHeld);
             const eng::Vec2 taken = s->eyelashes.first.sprite->getPosition();
             EXPECT_GT(taken.distance(home), 100.f);
             // Longer than the 0.3 s that were left of the return. Had that move not been stopped
             // on taking, it would have pulled the eyelash out of the tweezers by now.
             runFor(0.5);
             EXPECT_EQ(s->eyelashes.first.sprite->getPosition(), taken);
             t.over(tipOf(s, 0)).lift();
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kLaid);
         }},
        {"a tip in both boxes takes the left", true,
         [&](Cleaning* s) {
             const eng::Vec2 both = (s->eyelashes.first.home + s->eyelashes.second.home) * 0.5f;
             // The case means something only if the point lies in both boxes, so this is asserted
             // before the touch.
             ASSERT_TRUE(TrayCarry::worldBox(s->eyelashes.first.sprite).containsPoint(both));
             ASSERT_TRUE(TrayCarry::worldBox(s->eyelashes.second.sprite).containsPoint(both));
             Tweezers t(s);
             t.to(both);
             EXPECT_EQ(s->eyelashes.first.state, TrayCarry::kHeld);
             EXPECT_EQ(s->eyelashes.second.state, TrayCarry::kFree);
             t.lift();
         }},
        {"an eyelash wide enough for both tips takes one tip and one heart", true,
         [&](Cleaning* s) {
             const eng::Vec2 middle = (tipOf(s, 0) + tipOf(s, 1)) * 0.5f;
             // The tip goes 40 above the middle, so the eyelash is centred between the two tray
             // tips and its width of 400 reaches both. The first tip wins and the second stays
             // visible for the other eyelash.
             Tweezers(s).to(s->eyelashes.first.home).over(middle).lift();
             EXPECT_FALSE(s->eyelashes.tips[0]->isVisible());
             EXPECT_TRUE(s->eyelashes.tips[1]->isVisible());
             EXPECT_EQ(s->eyelashes.first.sprite->getPosition(), tipOf(s, 0));
             runFor(2.1);
             EXPECT_EQ(storedHearts(), 1);
             EXPECT_EQ(s->stepIndex, 2);
             // One of the two targets remains, so the sub-step must not end after a single heart.
             EXPECT_EQ(s->targetsLeft, 1);
         }},
    };
    // The wide ones come last: their pictures stay in the test's folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wide) {
            writePicture("c_left_eyelash_big.png", 400, 40);
            writePicture("c_right_eyelash_big.png", 400, 40);
        }
        // Hearts outlast the layer, so without this reset a case would count those of the case
        // before it.
        eng::UserDefault::getInstance().setIntegerForKey("heartData_hasNums_qmtr", 0);
        clearAudio();
        Cleaning* step = atTheEyelashes();
        ASSERT_NE(step->tweezers, nullptr);
        c.play(step);
        // The next layer must read its pictures from disk again, or the wide eyelashes would be
        // hidden by the narrow ones still in the cache.
        eng::TextureCache::getInstance().removeAllTextures();
    }
}

// Tries the same touch at three moments after the switch, about 0.45 s, 0.9 s and 1.05 s, and only
// the last may take the eyelash.
TEST_F(CleaningTest, TouchesWaitForTheTrayAndTheTweezersToArrive) {
    Cleaning* step = start<Cleaning>();
    runFor(1.05);
    step->startNextStep(true);
    // A touch on the tweezers that would take the left eyelash.
    const auto tryToTake = [&] {
        const eng::Vec2 at = step->tool->getPosition();
        touchDown(at);
        frames(1);
        touchMove(at + (step->eyelashes.first.home - step->brushWorldPosition()));
        // Read before the release, which would set a held eyelash free again and hide that it had
        // been taken.
        const bool taken = step->eyelashes.first.state == TrayCarry::kHeld;
        touchUp(at);
        return taken;
    };
    runFor(0.45);  // the tray waits, the cotton leaves
    EXPECT_FALSE(tryToTake());
    runFor(0.45);  // both on their way in
    EXPECT_FALSE(tryToTake());
    runFor(0.15);
    EXPECT_FALSE(step->isToolMoving);
    EXPECT_TRUE(tryToTake());
}

TEST_F(CleaningTest, TheLayerEarnsThreeHeartsAndHandsItsSpotsToCleaning1) {
    auto& data = eng::ArmatureDataManager::getInstance();
    {
        OpenCleaning* step = start<OpenCleaning>();
        // Keeps the old layer alive past the hand-over, since its parent, flags and armature list
        // are read afterwards. The guard ends with the block, which lets the layer be freed for
        // the counts below.
        eng::RefGuard keep(step);
        eng::Array* spots = step->acneSpots;
        ASSERT_EQ(spots->count(), 6u);
        // Home in the cotton's sub-step would take back only the eyes' file.
        EXPECT_EQ(step->armatures.files(), std::vector<std::string>{"washeye.ExportJson"});
        runFor(0.7);
        EXPECT_EQ(heard("Game6:game6_012"), 1);  // the opening prompt
        play(step);
        // One heart comes from the cotton and two from the eyelashes.
        EXPECT_EQ(storedHearts(), Cleaning::kHearts);
        Cleaning1* next = layerAs<Cleaning1>();
        ASSERT_NE(next, nullptr);
        // The same array object is handed on, not a copy with equal content.
        EXPECT_EQ(next->getUserObject(), spots);
        EXPECT_EQ(step->getParent(), nullptr);
        EXPECT_TRUE(step->isLeaving);
        EXPECT_EQ(step->armatures.files(),
                  (std::vector<std::string>{"washeye.ExportJson", "toolniezi.ExportJson"}));
        for (const char* key : {"Game6:game6_001", "Game6:game6_002", "Choose:choose_002"})
            EXPECT_GT(heard(key), 0) << key;
        EXPECT_FALSE(logged("no picture"));
    }
    // The counts drop only once the old layer is really destroyed, so the pool is emptied before
    // they are read.
    eng::AutoreleasePool::current().drain();
    // The old layer's files went with it; Cleaning1 has added none yet.
    EXPECT_EQ(data.referenceCount("toolniezi.ExportJson"), 0);
    EXPECT_EQ(data.referenceCount("washeye.ExportJson"), 0);
    ASSERT_NE(layerAs<Cleaning1>(), nullptr);
    // Read from the new layer after the old one has gone, which shows that the spots do not depend
    // on the layer that made them.
    EXPECT_EQ(dynamic_cast<eng::Array*>(layerAs<Cleaning1>()->getUserObject())->count(), 6u);
}

// With no tool to carry the eyelashes the sub-step could not be finished by play. It still waits
// for the tray, so the layer is unchanged at 0.9 s and handed over by 1.1 s, with no heart earned.
TEST_F(CleaningTest, WithoutTweezersTheStepGoesOnOnceTheTrayIsIn) {
    breakFile("toolniezi.ExportJson");
    Cleaning* step = start<Cleaning>();
    runFor(1.05);
    step->startNextStep(true);
    EXPECT_TRUE(logged("Cleaning: no tweezers"));
    runFor(0.9);
    EXPECT_EQ(layerAs<Cleaning>(), step);
    runFor(0.2);
    EXPECT_NE(layerAs<Cleaning1>(), nullptr);
    EXPECT_EQ(storedHearts(), 0);
}

TEST_F(CleaningTest, ANextLayerThatCannotBeBuiltSendsTheChildHomeWithItsHearts) {
    // Stored beforehand, because the skipped sub-steps earn none and the test must show that going
    // home keeps what was there.
    HeartDataHander::addHeartNums(2);
    CleaningToUnbuildable* step = start<CleaningToUnbuildable>();
    runFor(1.05);
    step->startNextStep(true);
    runFor(1.05);
    step->startNextStep(false);
    EXPECT_TRUE(logged("Unbuildable could not be built"));
    EXPECT_TRUE(step->isLeaving);
    // Holds the old scene while the hub replaces it, so that it is not freed during the wait.
    eng::RefGuard keep(scene);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(storedHearts(), 2);
}

}  // namespace
