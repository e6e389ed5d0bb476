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
    // Started and played up to the sub-step, its tool at rest.
    HairWashStep* playTo(int subStep) {
        HairWashStep* step = startGame();
        if (!step) return nullptr;
        for (const Row& r : GetParam().rows) {
            until(step, r.subStep);
            toolAtRest(step);
            if (r.subStep == subStep) break;
            finish(step, r.work);
        }
        runFor(0.1);
        return step;
    }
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

// Home in each sub-step while the heart of its finished work flies and the
// tool is held again: the heart is stored once, nothing goes on sounding,
// the layer goes without a crash.
TEST_P(WashingStepsTest, HomeInEverySubStepStoresTheFlyingHeartOnce) {
    for (const Row& r : GetParam().rows) {
        SCOPED_TRACE(r.subStep);
        const int before = storedHearts();
        HairWashStep* step = playTo(r.subStep);
        ASSERT_NE(step, nullptr);
        auto* keep = new eng::RefGuard(scene);
        finish(step, r.work);
        runFor(r.work == Work::Paint ? 1.3 : 0.3);
        EXPECT_EQ(heartsIn(step), 1);
        const eng::Vec2 grip = worldBox(step->tool).origin + eng::Vec2(5, 5);
        touchDown(grip);
        tap({53, 1079});
        runFor(1.0);
        touchUp(grip);
        EXPECT_TRUE(leftForTheHub());
        runFor(1.0);
        EXPECT_EQ(storedHearts() - before, r.hearts);
        for (const char* loop : GetParam().loops) EXPECT_FALSE(sounding(loop)) << loop;
        EXPECT_EQ(layerInScene(), step);
        delete keep;  // the layer goes with its scene
    }
}

INSTANTIATE_TEST_SUITE_P(Hair, WashingStepsTest, ::testing::ValuesIn(kWashings),
                         [](const ::testing::TestParamInfo<Washing>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

class WashingTest : public HairPlay {
protected:
    // Started and played to the sub-step, its tool at rest.
    template <class T>
    T* playTo(int subStep) {
        T* step = start<T>();
        for (int n = 1; n < subStep; ++n) {
            toolAtRest(step);
            if (n <= 2) cover(step, step->paintRect, 30.f);
            else if (n == 3) rub(step, worldBox(step->hair), step->washedHair);
            else rub(step, worldBox(step->washedHair), step->hair);
            for (int i = 0; i < 300 && step->stepIndex == n; ++i) frames(1);
        }
        toolAtRest(step);
        return step;
    }
    // The finger on the tool, its brush taken to `from` by a move that is
    // then undone, then one move of `delta`; the revealed opacity after it.
    static int rubOnce(StepLayer* step, eng::Sprite* rubbed, eng::Sprite* revealed, const eng::Vec2& from,
                       const eng::Vec2& delta) {
        const eng::Vec2 grip = step->tool->getPosition();
        touchDown(grip);
        const eng::Vec2 at = grip + (from - step->brushWorldPosition());
        touchMove(at);
        revealed->setOpacity(0);
        rubbed->setOpacity(255);
        touchMove(at + delta);
        const int opacity = revealed->getOpacity();
        touchUp(at + delta);
        runFor(0.3);
        return opacity;
    }
};

// Strokes that meet the shampoo's texture only where the shape is not
// colour nothing; the covered shape passes at the first poll after it, not
// before 1.0 s, once.
TEST_F(WashingTest, TheShampooCountsOnlyWhatTheShapeMasksAndPassesAtThePoll) {
    HairCut1* step = start<HairCut1>();
    const eng::Rect area = step->paintRect;
    // At the corners the elliptic shape leaves the texture empty.
    for (const eng::Vec2& corner : {eng::Vec2(area.getMinX(), area.getMinY()), eng::Vec2(area.getMaxX(), area.getMaxY())})
        step->drawRender(corner, corner + eng::Vec2(3, 0));
    EXPECT_GT(inked(step->strokeTexture), 0);
    EXPECT_EQ(inked(step->paintTexture), 0);
    // Then the whole shape, while the bottle still slides in.
    const std::vector<eng::Vec2> path = rows(area, 20.f);
    for (std::size_t i = 1; i < path.size(); ++i) step->drawRender(path[i - 1], path[i]);
    EXPECT_GT(inked(step->paintTexture), 0);
    runFor(0.95);
    EXPECT_EQ(heartsIn(step), 0);
    runFor(0.1);
    EXPECT_EQ(heartsIn(step), 1);
    runFor(1.0);
    EXPECT_EQ(log.count("isSameTextureShape -> difference"), 1);
    runFor(1.2);
    EXPECT_EQ(storedHearts(), 1);
    EXPECT_EQ(step->stepIndex, 2);
}

// Rubs count moves of ten units and more with an end over the rubbed
// picture; a zero move is no move.
TEST_F(WashingTest, RinseAndBlowDryCountOnlyMovesOfTenUnitsOverTheRubbedHair) {
    struct Case {
        const char* name;
        bool blowDry;
        eng::Vec2 from, delta;
        int revealed;
    } cases[] = {
        {"rinse, no move", false, {400, 600}, {0, 0}, 0},
        {"rinse, 9.9 units", false, {400, 600}, {9.9f, 0}, 0},
        {"rinse, 10 units", false, {400, 600}, {0, -10}, 1},
        {"rinse, 25 units", false, {400, 600}, {-15, -20}, 2},
        {"rinse, 25 units beside the hair", false, {660, 600}, {0, -25}, 0},
        {"rinse, 25 units ending on the hair", false, {610, 600}, {-25, 0}, 2},
        {"blow-dry, no move", true, {400, 600}, {0, 0}, 0},
        {"blow-dry, 9.9 units", true, {400, 600}, {0, 9.9f}, 0},
        {"blow-dry, 10 units", true, {400, 600}, {10, 0}, 1},
        {"blow-dry, 25 units", true, {400, 600}, {0, 25}, 2},
        {"blow-dry, 25 units below the washed hair", true, {400, 330}, {25, 0}, 0},
    };
    for (bool blowDry : {false, true}) {
        HairCut1* step = playTo<HairCut1>(blowDry ? 4 : 3);
        ASSERT_EQ(step->stepIndex, blowDry ? 4 : 3);
        for (const Case& c : cases) {
            if (c.blowDry != blowDry) continue;
            SCOPED_TRACE(c.name);
            eng::Sprite* rubbed = blowDry ? step->washedHair : step->hair;
            eng::Sprite* revealed = blowDry ? step->hair : step->washedHair;
            EXPECT_EQ(rubOnce(step, rubbed, revealed, c.from, c.delta), c.revealed);
        }
    }
}

// The perm's hair is the model's: the rinse counts where it is drawn, not
// where its box lies in the model's space, on a model narrower than the
// screen.
TEST_F(WashingTest, ThePermsRinseRubsTheHairWhereItIsDrawn) {
    HairPerm1* step = playTo<HairPerm1>(3);
    ASSERT_EQ(step->stepIndex, 3);
    ASSERT_LT(step->model->boundingBox().size.width, 768.f);
    const eng::Rect drawn = worldBox(step->hair);
    ASSERT_GT(drawn.getMinX(), 100.f);
    struct Case {
        const char* name;
        eng::Vec2 from;
        int revealed;
    } cases[] = {
        {"over its right part", {drawn.getMaxX() - 30, drawn.getMidY()}, 2},
        {"left of it, inside its box in the model", {drawn.getMinX() - 60, drawn.getMidY()}, 0},
        {"over its middle", {drawn.getMidX(), drawn.getMidY()}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rubOnce(step, step->hair, step->washedHair2, c.from, {0, -25}), c.revealed);
    }
}

// The cock takes no touch while it drops in; lifting the finger ends every
// keyed sound, the next touch starts the water again.
TEST_F(WashingTest, TheWaterRunsOnlyWhileTheRestingCockIsHeld) {
    HairCut1* step = playTo<HairCut1>(2);
    cover(step, step->paintRect, 30.f);
    for (int i = 0; i < 300 && step->stepIndex == 2; ++i) frames(1);
    ASSERT_EQ(step->stepIndex, 3);
    runFor(0.7);
    ASSERT_TRUE(step->isToolMoving);
    const eng::Vec2 dropping = step->tool->getPosition();
    touchDown(dropping);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game4:game4_002"));
    touchMove(dropping + eng::Vec2(0, -100));
    touchUp(dropping + eng::Vec2(0, -100));
    toolAtRest(step);
    EXPECT_EQ(step->washedHair->getOpacity(), 0);

    const eng::Vec2 grip = step->tool->getPosition();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        NQAudio::sound.play("Game4:game4_017");
        touchDown(grip);
        EXPECT_TRUE(NQAudio::sound.isSoundPlaying("Game4:game4_002"));
        EXPECT_TRUE(step->getCurParticle()->isActive());
        touchUp(grip);
        EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game4:game4_002"));
        EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game4:game4_017"));
        EXPECT_FALSE(step->getCurParticle()->isActive());
        runFor(0.3);
    }
}

// The spray's nozzle sprays while held and rests at every touch end, also
// once the hair is wet; then the dye's washing hands over.
TEST_F(WashingTest, TheSprayRestsAtEveryTouchEnd) {
    HairDye1* step = playTo<HairDye1>(5);
    eng::RefGuard keep(step);
    ASSERT_EQ(step->stepIndex, 5);
    ASSERT_NE(step->sprayTool, nullptr);
    EXPECT_EQ(step->tool, step->sprayTool);
    EXPECT_EQ(step->blowerParticle, nullptr);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("toolpenping.ExportJson"), 1);
    const eng::Rect box = worldBox(step->sprayTool);
    const eng::Vec2 grip(box.getMidX(), box.getMidY());
    touchDown(grip);
    EXPECT_EQ(step->sprayTool->getAnimation()->getCurrentMovementIndex(), 1);
    touchUp(grip);
    EXPECT_EQ(step->sprayTool->getAnimation()->getCurrentMovementIndex(), 0);
    toolAtRest(step);

    // The whole shape with the finger held until the heart flies.
    const eng::Vec2 offset = step->brushWorldPosition() - grip;
    touchDown(grip);
    eng::Vec2 at = grip;
    for (const eng::Vec2& p : rows(step->paintRect, 40.f)) {
        for (int i = 1; i <= 8; ++i) {
            frames(1);
            touchMove(at + (p - offset - at) * (i / 8.f));
        }
        at = p - offset;
    }
    for (int i = 0; i < 90 && heartsIn(step) == 0; ++i) frames(1);
    EXPECT_EQ(heartsIn(step), 1);
    EXPECT_EQ(step->sprayTool->getAnimation()->getCurrentMovementIndex(), 1);
    touchUp(at);
    EXPECT_EQ(step->sprayTool->getAnimation()->getCurrentMovementIndex(), 0);
    runFor(2.2);
    EXPECT_EQ(storedHearts(), 5);
    EXPECT_NE(layerAs<HairDye2>(), nullptr);
}

// Without the shampoo's shape, or without the spray's armature, the child
// could never finish: a log line, home, nothing more built.
TEST_F(WashingTest, WithoutTheShapeToPaintTheChildGoesHome) {
    {
        breakFile("ct_shampoo.png");
        HairCut1* step = start<HairCut1>();
        eng::RefGuard keep(scene);
        EXPECT_TRUE(logged("nothing to paint in sub-step 1"));
        EXPECT_EQ(step->tool, nullptr);
        runFor(1.2);
        EXPECT_TRUE(leftForTheHub());
        EXPECT_EQ(storedHearts(), 0);
    }
}

TEST_F(WashingTest, WithoutTheSprayTheChildGoesHome) {
    {
        breakFile("toolpenping.ExportJson");
        HairDye1* step = playTo<HairDye1>(5);
        eng::RefGuard keep(scene);
        EXPECT_EQ(step->stepIndex, 5);
        EXPECT_TRUE(logged("no armature toolpenping"));
        EXPECT_EQ(step->tool, nullptr);
        EXPECT_EQ(step->sprayTool, nullptr);
        touchDown({576, 288});
        touchUp({576, 288});
        runFor(1.2);
        EXPECT_TRUE(leftForTheHub());
        EXPECT_EQ(storedHearts(), 4);
    }
}

}  // namespace
