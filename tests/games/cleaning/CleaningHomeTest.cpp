/*
 * Drives the layers CleanGame1 to CleanGame6 from one table, so that the same tests run on layers
 * that differ in sub-steps, in whether they take a mirror and in how they are advanced. A test
 * opens a layer from its row, hands it the mirror if it takes one, advances it with reach() and
 * leaves with goHome(). The checks on what remains come after the autorelease pool has been
 * drained, since objects waiting there would still count as alive. A further test holds a finger
 * down across a sub-step change, which concerns only the layers whose tool is replaced under the
 * same touch.
 */
#include <functional>
#include <string>
#include <vector>

#include "CleaningFixture.h"
#include "engine/textures/TextureCache.h"
#include "games/cleaning/CleanGame1.h"
#include "games/cleaning/CleanGame2.h"
#include "games/cleaning/CleanGame3.h"
#include "games/cleaning/CleanGame4.h"
#include "games/cleaning/CleanGame5.h"
#include "games/cleaning/CleanGame6.h"

// Home from every sub-step of every step after the tidy-up, with their
// content or without it: nothing stays behind, nothing is freed twice (the
// sanitizers watch), and the spray bottle's file is taken back.
namespace {

class CleaningHomeTest : public CleaningTest {
protected:
    // One row of the table. The layer is built by a function and not held as an object, because
    // the tests need a fresh one for each round.
    struct Layer {
        const char* name;
        // 0: one task, at stepIndex 0, ended by its heart.
        int subSteps;
        // When false, open() ignores the mirror, so a caller may pass null or a real one.
        bool takesMirror;
        std::function<StepLayer*()> make;
    };
    static std::vector<Layer> layers() {
        return {
            {"CleanGame1", 4, true, []() -> StepLayer* { return new CleanGame1(); }},
            {"CleanGame2", 0, true, []() -> StepLayer* { return new CleanGame2(); }},
            {"CleanGame3", 4, true, []() -> StepLayer* { return new CleanGame3(); }},
            {"CleanGame4", 0, false, []() -> StepLayer* { return new CleanGame4(); }},
            {"CleanGame5", 3, false, []() -> StepLayer* { return new CleanGame5(); }},
            // The fourth is the success, which goes home by itself.
            {"CleanGame6", 4, false, []() -> StepLayer* { return new CleanGame6(); }},
        };
    }
    // The layer on its own scene with the mirror handed to it as the step
    // before hands it.
    StepLayer* open(const Layer& layer, eng::Sprite* mirror) {
        // Holds the mirror while the scene is set up and run, because until the hand-over below
        // the layer has no reference to it.
        eng::RefGuard keep(mirror);
        StepLayer* step = run(layer.make());
        if (!step || !layer.takesMirror) return step;
        // CleanGame1 receives the mirror as its user object, while CleanGame2 and CleanGame3 take
        // it through showMirror(). At most one of the three casts succeeds.
        if (auto* s = dynamic_cast<CleanGame1*>(step)) s->setUserObject(mirror);
        if (auto* s = dynamic_cast<CleanGame2*>(step)) s->showMirror(mirror);
        if (auto* s = dynamic_cast<CleanGame3*>(step)) s->showMirror(mirror);
        return step;
    }
    // Sub-step n reached by the switch itself, with a scrub over the
    // middle of the screen in each.
    // Past the last one the layer hands over; false then.
    bool reach(StepLayer* step, int n) {
        // The index is tested after the wait and the scrub, so the target sub-step is scrubbed
        // too. With n = 3 from sub-step 1, the loop scrubs in 1 and advances, scrubs in 2 and
        // advances, then scrubs in 3 and returns true. With n = 0 a one-task layer returns in the
        // first round.
        for (;;) {
            runFor(1.2);
            drag({{700, 576}, {384, 576}, {200, 700}, {384, 800}}, 0.4);
            if (step->stepIndex >= n) return true;
            // The one-task layers have no further sub-step to switch to, so they are ended the way
            // their heart ends them.
            if (dynamic_cast<CleanGame2*>(step) || dynamic_cast<CleanGame4*>(step)) step->addHeartOverHander();
            else step->startNextStep(false);
            // After a hand-over the old layer may already be freed, so the pointer is only
            // compared here and not read through.
            if (layerInScene() != step) return false;
        }
    }
    void goHome(MiniGameBase* step) {
        step->gobackMain();
        runFor(1.0);
        // The layer and its children may still sit in the pool after the scene change. Draining it
        // first lets their destructors run before the armature count is read.
        eng::AutoreleasePool::current().drain();
        EXPECT_TRUE(leftForTheHub());
        EXPECT_EQ(armatureAdds(), 0);
    }
};

TEST_F(CleaningHomeTest, HomeFromEverySubStepLeavesNothingBehind) {
    for (const Layer& layer : layers()) {
        // A one-task layer gives a single round with n = 0, and a layer with four sub-steps gives
        // n = 1 to 4.
        for (int n = layer.subSteps == 0 ? 0 : 1; n <= layer.subSteps; ++n) {
            SCOPED_TRACE(testing::Message() << layer.name << " sub-step " << n);
            // The count of log lines below must cover this round alone.
            log.lines.clear();
            // Made directly and not with mirrorWith(), which would hold a reference until the test
            // ends and so keep the mirror from being released with the layer.
            StepLayer* step = open(layer, layer.takesMirror ? CleanGame::createMirror(3) : nullptr);
            ASSERT_NE(step, nullptr);
            ASSERT_TRUE(reach(step, n));
            goHome(step);
            if (layer.takesMirror) {
                EXPECT_EQ(log.count("relese MirrorDirt"), 1) << "the mirror went with the layer";
            }
        }
    }
}

TEST_F(CleaningHomeTest, EachLayerPlaysOnWithoutItsPicturesAndGoesHome) {
    const std::vector<std::string> missing = {
        "cg_bg.jpg",           "cg_bg1.jpg",          "cg_bg2.jpg",         "cg_scissors.png",
        "cg_scissorsWater.png", "cg_hairDirt_scissors.png", "cg_comb.png",  "cg_combWater.png",
        "cg_hairDirt_comb.png", "cg_hairDirt_table.png", "ct_cleanRag.png", "ct_cleanRag1.png",
        "ct_barrel.png",       "ct_tray1.png",        "cg_mirror_water.png", "cg_mirror_bulb1.png",
        "cg_mirror_bulb2.png", "comm_tip.png",        "toolpenhu.ExportJson", "gensui.plist",
        "maofa_saodi.plist",   "drawshort1.plist",    "cg_tut0.png",        "cg_tut3.png",
        "cg_bg3.jpg",          "cg_bg4.jpg",          "cg_floor1.png",      "cg_floor2.png",
        "cg_floor3.png",       "cg_floor4.png",       "ct_broom.png",       "cg_bucket.png",
        "cg_waterDone.png",    "cg_water.png",        "ct_abstergent.png",  "cg_froth.png",
        "ct_swab.png",         "cg_bubble.png",       "ct_mopp.png",        "cg_success.png",
        "diejia_xijiejingping.plist", "saodi_daoxijiejing.plist", "dianjipaopao.plist", "cleanGameOver.plist",
    };
    for (const Layer& layer : layers()) {
        SCOPED_TRACE(layer.name);
        eng::Sprite* mirror = CleanGame::createMirror(4);
        eng::RefGuard keep(mirror);
        for (const std::string& name : missing) breakFile(name);
        // Breaking the files is not enough: a picture loaded earlier, for instance by the mirror
        // just made, could still come from the cache.
        eng::TextureCache::getInstance().removeAllTextures();
        StepLayer* step = open(layer, mirror);
        ASSERT_NE(step, nullptr);
        // The success has no layer to hand over to, so this one is taken to sub-step 4 and left to
        // go home without gobackMain().
        if (dynamic_cast<CleanGame6*>(step)) {
            ASSERT_TRUE(reach(step, 4));
            runFor(5.0);
            EXPECT_TRUE(leftForTheHub()) << "after the success";
            eng::AutoreleasePool::current().drain();
            EXPECT_EQ(armatureAdds(), 0);
            continue;
        }
        // Asking for one sub-step more than the layer has makes reach() advance out of the last
        // one, and its false means that another layer is now in the scene. That next layer is the
        // one sent home below, so the armature count covers both.
        EXPECT_FALSE(reach(step, layer.subSteps + 1)) << "handed over at the end";
        runFor(1.0);
        ASSERT_NE(layerInScene(), nullptr);
        goHome(layerInScene());
    }
}

// The end of a touch begun in the sub-step before moves and returns
// nothing of the new sub-step's tool.
TEST_F(CleaningHomeTest, AFingerHeldAcrossASubStepChangeLeavesTheNextToolAlone) {
    for (const Layer& layer : layers()) {
        if (std::string(layer.name) != "CleanGame5" && std::string(layer.name) != "CleanGame6") continue;
        StepLayer* step = open(layer, nullptr);
        ASSERT_NE(step, nullptr);
        // Stops before the last sub-step because each round needs a change to follow it: three
        // sub-steps give the changes 1 to 2 and 2 to 3.
        for (int n = 1; n < layer.subSteps; ++n) {
            SCOPED_TRACE(testing::Message() << layer.name << " from sub-step " << n);
            runFor(1.3);
            ASSERT_EQ(step->stepIndex, n);
            ASSERT_NE(step->tool, nullptr);
            const eng::Vec2 at = step->tool->getParent()->convertToWorldSpace(step->tool->getPosition());
            touchDown(at);
            frames(1);
            step->startNextStep(false);
            runFor(1.3);
            eng::Node* next = step->tool;
            // The resting place is read after the new tool has had 1.3 s to arrive, so that its
            // own entrance is not taken for a move by the finger.
            const eng::Vec2 rest = next ? next->getPosition() : eng::Vec2();
            touchMove(at + eng::Vec2(-60, -60));
            frames(1);
            touchUp(at + eng::Vec2(-60, -60));
            frames(1);
            // A sub-step may have no tool. The touch has been lifted by now, so the next round
            // starts with no finger down.
            if (!next) continue;
            EXPECT_EQ(next->getPosition(), rest);
            EXPECT_FALSE(step->isToolMoving) << "no return began";
        }
        goHome(step);
    }
}

}  // namespace
