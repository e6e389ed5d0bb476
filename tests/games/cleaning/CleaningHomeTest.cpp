#include <functional>
#include <string>
#include <vector>

#include "CleaningFixture.h"
#include "engine/textures/TextureCache.h"
#include "games/cleaning/CleanGame1.h"
#include "games/cleaning/CleanGame2.h"
#include "games/cleaning/CleanGame3.h"

// Home from every sub-step of the tool, table and mirror steps, with their
// content or without it: nothing stays behind, nothing is freed twice (the
// sanitizers watch), and the spray bottle's file is taken back.
namespace {

class CleaningHomeTest : public CleaningTest {
protected:
    struct Layer {
        const char* name;
        int subSteps;
        std::function<StepLayer*()> make;
    };
    static std::vector<Layer> layers() {
        return {
            {"CleanGame1", 4, []() -> StepLayer* { return new CleanGame1(); }},
            // One task, at stepIndex 0.
            {"CleanGame2", 0, []() -> StepLayer* { return new CleanGame2(); }},
            {"CleanGame3", 4, []() -> StepLayer* { return new CleanGame3(); }},
        };
    }
    // The layer on its own scene with the mirror handed to it as the step
    // before hands it.
    StepLayer* open(const Layer& layer, eng::Sprite* mirror) {
        eng::RefGuard keep(mirror);
        StepLayer* step = run(layer.make());
        if (!step) return nullptr;
        if (auto* s = dynamic_cast<CleanGame1*>(step)) s->setUserObject(mirror);
        if (auto* s = dynamic_cast<CleanGame2*>(step)) s->showMirror(mirror);
        if (auto* s = dynamic_cast<CleanGame3*>(step)) s->showMirror(mirror);
        return step;
    }
    // Sub-step n reached by the switch itself, with a scrub over the
    // middle of the screen in each.
    // Past the last one the layer hands over; false then.
    bool reach(StepLayer* step, int n) {
        for (;;) {
            runFor(1.2);
            drag({{700, 576}, {384, 576}, {200, 700}, {384, 800}}, 0.4);
            if (step->stepIndex >= n) return true;
            // The table has one task, ended by its heart.
            if (dynamic_cast<CleanGame2*>(step)) step->addHeartOverHander();
            else step->startNextStep(false);
            if (layerInScene() != step) return false;
        }
    }
    void goHome(MiniGameBase* step) {
        step->gobackMain();
        runFor(1.0);
        eng::AutoreleasePool::current().drain();
        EXPECT_TRUE(leftForTheHub());
        EXPECT_EQ(armatureAdds(), 0);
    }
};

TEST_F(CleaningHomeTest, HomeFromEverySubStepLeavesNothingBehind) {
    for (const Layer& layer : layers()) {
        for (int n = layer.subSteps == 0 ? 0 : 1; n <= layer.subSteps; ++n) {
            SCOPED_TRACE(testing::Message() << layer.name << " sub-step " << n);
            log.lines.clear();
            StepLayer* step = open(layer, CleanGame::createMirror(3));
            ASSERT_NE(step, nullptr);
            ASSERT_TRUE(reach(step, n));
            goHome(step);
            EXPECT_EQ(log.count("relese MirrorDirt"), 1) << "the mirror went with the layer";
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
    };
    for (const Layer& layer : layers()) {
        SCOPED_TRACE(layer.name);
        eng::Sprite* mirror = CleanGame::createMirror(4);
        eng::RefGuard keep(mirror);
        for (const std::string& name : missing) breakFile(name);
        eng::TextureCache::getInstance().removeAllTextures();
        StepLayer* step = open(layer, mirror);
        ASSERT_NE(step, nullptr);
        EXPECT_FALSE(reach(step, layer.subSteps + 1)) << "handed over at the end";
        runFor(1.0);
        ASSERT_NE(layerInScene(), nullptr);
        goHome(layerInScene());
    }
}

}  // namespace
