#include <functional>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/hair/HairCut1.h"
#include "games/hair/HairCut2.h"
#include "games/hair/HairDye1.h"
#include "games/hair/HairDye2.h"
#include "games/hair/HairPerm1.h"
#include "games/hair/HairPerm2.h"
#include "games/hair/HairPlay.h"

namespace {

enum class Game { Cut, Dye, Perm };
enum class Work { Paint, Rinse, BlowDry };

// One washing sub-step as the player finishes it.
struct Row {
    int subStep;
    Work work;
    bool cover;
    const char* prompt;
    int hearts;
    int praises;  // heard so far
};

struct Washing {
    const char* name;
    Game game;
    std::vector<Row> rows;
    const char* loops[2];  // the rinse's and the blow-dry's
};

const Washing kWashings[] = {
    {"HairCut1",
     Game::Cut,
     {{1, Work::Paint, true, "Game4:game4_015", 1, 1},
      {2, Work::Paint, true, "Game4:game4_016", 2, 1},
      {3, Work::Rinse, false, "Game4:game4_017", 3, 1},
      {4, Work::BlowDry, false, "Game4:game4_011", 4, 2}},
     {"Game4:game4_002", "Game4:game4_003"}},
    {"HairDye1",
     Game::Dye,
     {{1, Work::Paint, true, "Game8:game8_014", 1, 0},
      {2, Work::Paint, true, "Game8:game8_015", 2, 0},
      {3, Work::Rinse, false, "Game8:game8_016", 3, 0},
      {4, Work::BlowDry, false, "Game8:game8_017", 4, 1},
      {5, Work::Paint, false, "Game8:game8_018", 5, 1}},
     {"Game8:game8_003", "Game8:game8_004"}},
    {"HairPerm1",
     Game::Perm,
     {{1, Work::Paint, true, "Game7:game7_010", 1, 1},
      {2, Work::Paint, true, "Game7:game7_005", 2, 1},
      {3, Work::Rinse, false, "Game7:game7_009", 3, 1},
      {4, Work::BlowDry, false, "Game7:game7_011", 4, 2}},
     {"Game7:game7_016", "Game7:game7_019"}},
};

class WashingStepsTest : public HairPlay, public ::testing::WithParamInterface<Washing> {
protected:
    HairWashStep* startGame() {
        switch (GetParam().game) {
            case Game::Cut:
                return start<HairCut1>();
            case Game::Dye:
                return start<HairDye1>();
            case Game::Perm:
                return start<HairPerm1>();
        }
        return nullptr;
    }
    bool handedOver() const {
        switch (GetParam().game) {
            case Game::Cut:
                return layerAs<HairCut2>() != nullptr;
            case Game::Dye:
                return layerAs<HairDye2>() != nullptr;
            case Game::Perm:
                return layerAs<HairPerm2>() != nullptr;
        }
        return false;
    }
    // Runs until the sub-step has begun (at most `limit` seconds).
    static void until(const StepLayer* step, int subStep, double limit = 4.0) {
        for (int i = 0; i < static_cast<int>(limit * 60) && step->stepIndex < subStep; ++i) frames(1);
    }
    // What the row's work is done on.
    static void finish(HairWashStep* step, Work work) {
        switch (work) {
            case Work::Paint:
                cover(step, step->paintRect, 30.f);
                return;
            case Work::Rinse:
                rub(step, worldBox(step->hair), step->washedHair);
                return;
            case Work::BlowDry:
                rub(step, worldBox(step->washedHair), step->hair);
                return;
        }
    }
    static bool sounding(const std::string& key) { return NQAudio::sound.isSoundPlaying(key); }
};

// Every sub-step finished by drags on its tool, from the cover to the
// interim layer after it: the prompt, a heart each, the praise after the
// sub-steps that have it.
TEST_P(WashingStepsTest, EverySubStepIsFinishedByDragsOnItsTool) {
    const Washing& w = GetParam();
    HairWashStep* step = startGame();
    ASSERT_NE(step, nullptr);
    eng::RefGuard keep(step);
    EXPECT_EQ(step->getTouchPriority(), MiniGameBase::kStepTouchPriority);
    for (const Row& r : w.rows) {
        SCOPED_TRACE(r.subStep);
        until(step, r.subStep);
        ASSERT_EQ(step->stepIndex, r.subStep);
        EXPECT_EQ(covered(step), r.cover);
        toolAtRest(step);
        runFor(0.1);
        EXPECT_EQ(heard(r.prompt), 1);
        ASSERT_NE(step->tool, nullptr);
        EXPECT_EQ(step->tool->getZOrder(), 88);
        finish(step, r.work);
        // The poll's next second, the flight and the heart's delay.
        runFor(r.work == Work::Paint ? 2.1 : 1.1);
        EXPECT_EQ(storedHearts(), r.hearts);
        EXPECT_EQ(heard("Choose:choose_002"), r.praises);
    }
    runFor(1.0);
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(step->getParent(), nullptr);
    for (const char* loop : w.loops) EXPECT_FALSE(sounding(loop)) << loop;
    EXPECT_FALSE(logged("could not be built"));
    EXPECT_FALSE(logged("no picture"));
}

INSTANTIATE_TEST_SUITE_P(Hair, WashingStepsTest, ::testing::ValuesIn(kWashings),
                         [](const ::testing::TestParamInfo<Washing>& info) { return std::string(info.param.name); });

}  // namespace
