#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/image/Image.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/hair/HairCut2.h"
#include "games/hair/HairCut3.h"
#include "games/hair/HairDye2.h"
#include "games/hair/HairDye3.h"
#include "games/hair/HairPlay.h"

namespace {

enum class Work { Erase, Rub, Spray, Bangs };

struct Row {
    int subStep;
    Work work;
    bool cover;
    const char* prompt;  // null: none
    int hearts;
    bool praise;
};

class CuttingTest : public HairPlay {
protected:
    // Runs until the sub-step has begun (at most `limit` seconds).
    static void until(const StepLayer* step, int subStep, double limit = 6.0) {
        for (int i = 0; i < static_cast<int>(limit * 60) && step->stepIndex < subStep && !step->isLeaving; ++i)
            frames(1);
    }
    // The rubbed and revealed pictures of the running sub-step.
    static eng::Sprite* rubbedOf(StepLayer* step) {
        if (auto* cut = dynamic_cast<HairCut2*>(step)) return cut->hairPicture;
        return static_cast<HairDye2*>(step)->outgoingHair;
    }
    static eng::Sprite* revealedOf(StepLayer* step) {
        if (auto* cut = dynamic_cast<HairCut2*>(step)) return step->stepIndex == HairCut2::kSpray ? cut->hairPicture : cut->cutHair;
        auto* dye = static_cast<HairDye2*>(step);
        return dye->stepIndex == 8 ? dye->finalHair : dye->incomingHair;
    }
    static void finish(StepLayer* step, Work work) {
        switch (work) {
            case Work::Erase:
            case Work::Bangs:
                cover(step, step->paintRect, 30.f);
                return;
            case Work::Rub:
            case Work::Spray:
                rub(step, worldBox(rubbedOf(step)), revealedOf(step));
                return;
        }
    }
    // Plays the rows before the sub-step; its tool at rest.
    static void playTo(StepLayer* step, const std::vector<Row>& rows, int subStep) {
        for (const Row& r : rows) {
            until(step, r.subStep);
            toolAtRest(step);
            if (r.subStep == subStep) return;
            finish(step, r.work);
        }
        until(step, subStep);
    }
    // Each sub-step played by drags on its tool: cover, prompt, heart and praise.
    void playRows(StepLayer* step, const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.subStep);
            until(step, r.subStep);
            ASSERT_EQ(step->stepIndex, r.subStep);
            EXPECT_EQ(covered(step), r.cover);
            toolAtRest(step);
            runFor(0.1);
            ASSERT_NE(step->tool, nullptr);
            EXPECT_EQ(step->tool->getZOrder(), 88);
            if (r.prompt) {
                EXPECT_EQ(heard(r.prompt), 1);
            }
            finish(step, r.work);
            const bool polled = r.work == Work::Erase || r.work == Work::Bangs;
            runFor(polled ? 2.1 : 1.1);
            EXPECT_EQ(storedHearts(), r.hearts);
            EXPECT_EQ(heard("Choose:choose_002"), r.praise ? 1 : 0);
            clearAudio();
        }
    }
};

const std::vector<Row> kCutRows = {
    {1, Work::Erase, true, "Game4:game4_018", 1, true},  {2, Work::Rub, false, "Game4:game4_010", 2, false},
    {3, Work::Erase, false, "Game4:game4_012", 3, false}, {4, Work::Spray, false, "Game4:game4_009", 4, false},
    {5, Work::Bangs, false, "Game4:game4_018", 5, true},  {6, Work::Erase, false, "Game4:game4_012", 6, false},
};
const std::vector<Row> kDyeRows = {
    {1, Work::Rub, true, "Game8:game8_010", 1, false},   {2, Work::Erase, false, "Game8:game8_019", 2, false},
    {3, Work::Rub, false, "Game8:game8_011", 3, true},    {4, Work::Erase, true, nullptr, 4, false},
    {5, Work::Rub, false, "Game8:game8_011", 5, true},    {6, Work::Bangs, false, nullptr, 6, true},
    {7, Work::Erase, true, "Game8:game8_011", 7, true},   {8, Work::Rub, false, nullptr, 8, false},
};

// The hair cut: six sub-steps, the success show with the cut hair on the
// rising model, then the finale in the same scene.
TEST_F(CuttingTest, TheHairCutIsClippedCombedCutSprayedAndItsBangsDone) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    HairCut2* step = start<HairCut2>();
    ASSERT_NE(step, nullptr);
    auto* keep = new eng::RefGuard(step);
    playRows(step, kCutRows);
    EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), 1);
    EXPECT_EQ(data.referenceCount("toolpenhu.ExportJson"), 1);
    until(step, 7);
    EXPECT_TRUE(covered(step));
    EXPECT_EQ(heard("Game4:game4_014"), 1);
    EXPECT_EQ(step->tool, nullptr);
    EXPECT_EQ(step->eraseTexture, nullptr);
    EXPECT_EQ(step->cutHair->getParent(), step->model);
    EXPECT_EQ(step->paintTexture->getParent(), step->cutHair);
    EXPECT_EQ(step->model->getPosition(), eng::Vec2(384, -900));
    runFor(1.05);
    EXPECT_EQ(step->model->getPosition(), eng::Vec2(384, 450));
    EXPECT_EQ(heard("Common:common_013"), 1);
    EXPECT_FALSE(layerAs<HairCut3>());
    runFor(4.3);
    EXPECT_NE(layerAs<HairCut3>(), nullptr);
    EXPECT_EQ(storedHearts(), 6);
    EXPECT_FALSE(logged("could not be built"));
    // Gone, the layer has taken back each file once.
    delete keep;
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), 0);
    EXPECT_EQ(data.referenceCount("toolpenhu.ExportJson"), 0);
    EXPECT_EQ(data.referenceCount("cuthaireye.ExportJson"), 0);
}

// The hair dye: eight sub-steps and on to the colouring, no success show.
TEST_F(CuttingTest, TheHairDyeIsCombedCutAndClippedInEightSubSteps) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    const int scissors = data.referenceCount("tooljiandao.ExportJson");
    const int eyes = data.referenceCount("colorhaireye.ExportJson");
    HairDye2* step = start<HairDye2>();
    ASSERT_NE(step, nullptr);
    auto* keep = new eng::RefGuard(step);
    playRows(step, kDyeRows);
    EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), scissors + 1);
    runFor(1.0);
    EXPECT_NE(layerAs<HairDye3>(), nullptr);
    EXPECT_EQ(storedHearts(), 8);
    EXPECT_FALSE(logged("could not be built"));
    // Gone, the layer has taken back its own counts; the colouring holds
    // one of the eyes' file of its own.
    delete keep;
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), scissors);
    EXPECT_EQ(data.referenceCount("colorhaireye.ExportJson"), eyes + 1);
}

// The spray wets the hair water by moves of ten units and more that start
// or end on it, in the cut hair's space; once it is opaque nothing more
// happens, and its one heart starts where the move ended.
TEST_F(CuttingTest, TheSprayFadesTheHairWaterInByItsMoves) {
    HairCut2* step = start<HairCut2>();
    playTo(step, kCutRows, HairCut2::kSpray);
    ASSERT_EQ(step->stepIndex, HairCut2::kSpray);
    ASSERT_NE(step->cutHair->getPosition(), eng::Vec2());
    eng::Sprite* water = step->hairPicture;
    const eng::Rect box = worldBox(water);
    const eng::Vec2 on(box.getMidX(), box.getMidY()), off(box.getMidX(), box.getMinY() - 60);
    struct Case {
        const char* name;
        eng::Vec2 from, delta;
        int opacity;
    } cases[] = {
        {"9.9 units on the water", on, {9.9f, 0}, 0},
        {"10 units on the water", on, {0, 10}, 1},
        {"25 units on the water", on, {15, 20}, 2},
        {"25 units ending on the water", {box.getMinX() - 20, on.y}, {25, 0}, 2},
        {"25 units starting on the water", {box.getMinX() + 5, on.y}, {-25, 0}, 2},
        {"25 units beside it", off, {25, 0}, 0},
    };
    const eng::Vec2 grip = step->tool->getPosition();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        touchDown(grip);
        const eng::Vec2 at = grip + (c.from - step->brushWorldPosition());
        touchMove(at);
        water->setOpacity(0);
        touchMove(at + c.delta);
        EXPECT_EQ(water->getOpacity(), c.opacity);
        touchUp(at + c.delta);
        runFor(0.3);
    }
    // To the end in one held drag; the heart at the last move's end.
    touchDown(grip);
    const eng::Vec2 at = grip + (on - step->brushWorldPosition());
    touchMove(at);
    water->setOpacity(250);
    const eng::Vec2 end = at + eng::Vec2(0, 50);
    touchMove(end);
    EXPECT_EQ(water->getOpacity(), 255);
    int hearts = 0;
    for (eng::Node* c : step->getChildren())
        if (c->getZOrder() == MiniGameBase::kHeartZ) {
            ++hearts;
            EXPECT_EQ(c->getPosition(), step->brushWorldPosition());
        }
    EXPECT_EQ(hearts, 1);
    touchMove(end + eng::Vec2(0, -50));
    touchUp(end + eng::Vec2(0, -50));
    EXPECT_EQ(heartsIn(step), 1);
}

// Bangs whose lower shape is narrower, then wider, than the upper one: only
// the upper band earns nothing; a stamp in the lower band colours the lower
// bangs only; the whole band passes both tests in one poll; the lower bangs
// are then redrawn whole with their cut line and the upper keep their look.
class TwoShapeStrokeTest : public CuttingTest, public ::testing::WithParamInterface<int> {};

TEST_P(TwoShapeStrokeTest, OneStrokePaintsBothBangs) {
    const int lowerWidth = GetParam();
    writePicture("hc_bangsHair.png", 200, 80, {255, 255, 255, 255});
    writePicture("hc_bangsHairDown.png", lowerWidth, 60, {255, 255, 255, 255});
    writePicture("hc_bangsHairDownLine.png", 100, 6, {255, 0, 0, 255});
    HairCut2* step = start<HairCut2>();
    eng::RefGuard keep(step);
    playTo(step, kCutRows, HairCut2::kCombBangs);
    ASSERT_EQ(step->stepIndex, HairCut2::kCombBangs);
    const eng::Rect band = step->paintRect;
    EXPECT_EQ(band.size.width, std::max(200, lowerWidth));
    EXPECT_EQ(band.size.height, 140);
    ASSERT_NE(step->strokeTexture, nullptr);
    EXPECT_EQ(step->strokeTexture->getPixelsWide(), std::max(200, lowerWidth));
    step->brush->setScale(0.5f);  // 20 units: stamps that stay in their band

    // A stamp in the lower band.
    const eng::Vec2 low(band.getMidX(), band.getMinY() + 30);
    step->drawRender(low, low + eng::Vec2(3, 0));
    EXPECT_EQ(inked(step->paintTexture), 0);
    EXPECT_GT(inked(step->eraseTexture), 0);
    // The upper band alone earns nothing, however long.
    const eng::Rect upper(band.getMinX(), band.getMinY() + 60, band.size.width, 80);
    const std::vector<eng::Vec2> up = rows(upper, 8.f, 10.f);
    for (std::size_t i = 1; i < up.size(); ++i) step->drawRender(up[i - 1], up[i]);
    runFor(3.0);
    EXPECT_EQ(heartsIn(step), 0);
    EXPECT_EQ(storedHearts(), 4);
    // The whole band.
    const std::vector<eng::Vec2> all = rows(band, 8.f, 10.f);
    for (std::size_t i = 1; i < all.size(); ++i) step->drawRender(all[i - 1], all[i]);
    runFor(1.0);
    EXPECT_EQ(heartsIn(step), 1);
    const int upperInk = inked(step->paintTexture);
    EXPECT_EQ(upperInk, 200 * 80);

    until(step, HairCut2::kCutBangs);
    ASSERT_EQ(step->stepIndex, HairCut2::kCutBangs);
    EXPECT_EQ(step->shapeSprite, nullptr);
    EXPECT_EQ(step->strokeTexture, nullptr);
    EXPECT_EQ(step->bangs.lowerShape, nullptr);
    EXPECT_EQ(inked(step->paintTexture), upperInk);
    // The lower bangs whole, with the cut line beyond their shape's look.
    eng::Image* lower = step->eraseTexture->newImage();
    int opaque = 0, red = 0;
    for (int y = 0; y < lower->getHeight(); ++y)
        for (int x = 0; x < lower->getWidth(); ++x) {
            const std::uint8_t* p = lower->rowAt(y) + x * 4;
            opaque += p[3] == 255;
            red += p[0] == 255 && p[1] == 0;
        }
    lower->release();
    EXPECT_EQ(opaque, lowerWidth * 60);
    EXPECT_EQ(red, 100 * 6);
    EXPECT_EQ(step->paintRect, StepLayer::textureArea(step->eraseTexture));
}

INSTANTIATE_TEST_SUITE_P(Hair, TwoShapeStrokeTest, ::testing::Values(160, 260));

// A clipper stroke that misses the texture erases nothing (and in the dye
// stops its particle and buzz); the buzz starts once a touch, ends when the
// finger lifts and when the heart flow moves on.
TEST_F(CuttingTest, TheClippersBuzzFollowsTheFingerAndTheTexture) {
    {
        HairCut2* step = start<HairCut2>();
        eng::RefGuard keep(scene);
        toolAtRest(step);
        const int before = inked(step->eraseTexture);
        const eng::Rect area = step->paintRect;
        const eng::Vec2 grip = step->tool->getPosition();
        const eng::Vec2 offset = step->brushWorldPosition() - grip;
        // Wholly outside: down the right of the texture, then below it.
        const eng::Vec2 below(area.getMaxX() + 100, area.getMinY() - 120);
        drag({grip, below - offset, eng::Vec2(area.getMinX(), below.y) - offset}, 0.3);
        EXPECT_EQ(inked(step->eraseTexture), before);
        EXPECT_EQ(heard("Game4:game4_004"), 0);
        for (int touch = 1; touch <= 2; ++touch) {
            SCOPED_TRACE(touch);
            toolAtRest(step);
            touchDown(grip);
            for (int i = 1; i <= 20; ++i) {
                frames(1);
                touchMove(grip + (eng::Vec2(area.getMinX() + i * 10, area.getMidY()) - offset - grip) * 1.f);
            }
            EXPECT_TRUE(NQAudio::sound.isSoundPlaying("Game4:game4_004"));
            EXPECT_EQ(heard("Game4:game4_004"), touch);
            touchUp(eng::Vec2(area.getMaxX(), area.getMidY()) - offset);
            EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game4:game4_004"));
        }
        // Held to the end: the buzz ends as the sub-step does.
        toolAtRest(step);
        touchDown(grip);
        eng::Vec2 at = grip;
        for (const eng::Vec2& p : rows(area, 30.f)) {
            for (int i = 1; i <= 4; ++i) {
                frames(1);
                touchMove(at + (p - offset - at) * (i / 4.f));
            }
            at = p - offset;
        }
        for (int i = 0; i < 240 && step->stepIndex == 1; ++i) {
            frames(1);
            touchMove(at + eng::Vec2(i % 2 ? 1 : -1, 0));
        }
        EXPECT_EQ(step->stepIndex, 2);
        EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game4:game4_004"));
        touchUp(at);
    }
    {
        HairDye2* step = start<HairDye2>();
        eng::RefGuard keep(scene);
        playTo(step, kDyeRows, 4);
        ASSERT_EQ(step->stepIndex, 4);
        const eng::Rect area = step->paintRect;
        const eng::Vec2 grip = step->tool->getPosition();
        const eng::Vec2 offset = step->brushWorldPosition() - grip;
        touchDown(grip);
        const eng::Vec2 in = eng::Vec2(area.getMidX(), area.getMidY()) - offset;
        touchMove(in);
        touchMove(in + eng::Vec2(20, 0));
        EXPECT_TRUE(NQAudio::sound.isSoundPlaying("Game8:game8_008"));
        EXPECT_TRUE(step->getCurParticle()->isActive());
        const eng::Vec2 out = eng::Vec2(area.getMidX(), area.getMaxY() + 200) - offset;
        touchMove(out);
        touchMove(out + eng::Vec2(20, 0));
        EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game8:game8_008"));
        EXPECT_FALSE(step->getCurParticle()->isActive());
        touchUp(out);
    }
}

// A drag held from the bangs' combing into their cutting moves nothing.
TEST_F(CuttingTest, ADragHeldIntoTheNextSubStepMovesNothing) {
    HairCut2* step = start<HairCut2>();
    eng::RefGuard keep(step);
    playTo(step, kCutRows, HairCut2::kCombBangs);
    const eng::Vec2 grip = step->tool->getPosition();
    const eng::Vec2 offset = step->brushWorldPosition() - grip;
    touchDown(grip);
    eng::Vec2 at = grip;
    for (const eng::Vec2& p : rows(step->paintRect, 30.f)) {
        for (int i = 1; i <= 4; ++i) {
            frames(1);
            touchMove(at + (p - offset - at) * (i / 4.f));
        }
        at = p - offset;
    }
    until(step, HairCut2::kCutBangs);
    ASSERT_EQ(step->stepIndex, HairCut2::kCutBangs);
    toolAtRest(step);
    const eng::Vec2 scissors = step->tool->getPosition();
    const int before = inked(step->eraseTexture);
    for (int i = 1; i <= 20; ++i) {
        frames(1);
        touchMove(at + eng::Vec2(-10.f * i, 0));
    }
    touchUp(at + eng::Vec2(-200, 0));
    runFor(0.3);
    EXPECT_EQ(step->tool->getPosition(), scissors);
    EXPECT_EQ(inked(step->eraseTexture), before);
}

// Home in any sub-step, or during the success show: no hand-over follows,
// nothing is left sounding, and the layer's armature counts go back.
TEST_F(CuttingTest, HomeInAnySubStepHandsNothingOver) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        const int scissors = data.referenceCount("tooljiandao.ExportJson");
        const int spray = data.referenceCount("toolpenhu.ExportJson");
        const int eyes = data.referenceCount("cuthaireye.ExportJson");
        {
            HairCut2* step = start<HairCut2>();
            eng::RefGuard keep(scene);
            playTo(step, kCutRows, n);
            if (n == 7) runFor(2.0);  // the model rising
            step->gobackMain();
            runFor(6.0);
            EXPECT_TRUE(leftForTheHub());
            EXPECT_EQ(layerInScene(), step);
            EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game4:game4_004"));
        }
        eng::AutoreleasePool::current().drain();
        EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), scissors);
        EXPECT_EQ(data.referenceCount("toolpenhu.ExportJson"), spray);
        EXPECT_EQ(data.referenceCount("cuthaireye.ExportJson"), eyes);
    }
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const int scissors = data.referenceCount("tooljiandao.ExportJson");
        const int eyes = data.referenceCount("colorhaireye.ExportJson");
        {
            HairDye2* step = start<HairDye2>();
            eng::RefGuard keep(scene);
            playTo(step, kDyeRows, n);
            step->gobackMain();
            runFor(1.0);
            EXPECT_TRUE(leftForTheHub());
            EXPECT_EQ(layerInScene(), step);
            EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game8:game8_008"));
        }
        eng::AutoreleasePool::current().drain();
        EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), scissors);
        EXPECT_EQ(data.referenceCount("colorhaireye.ExportJson"), eyes);
    }
}

// Without the scissors the child could never cut: a log line and home.
TEST_F(CuttingTest, WithoutTheScissorsTheChildGoesHome) {
    breakFile("tooljiandao.ExportJson");
    HairCut2* step = start<HairCut2>();
    eng::RefGuard keep(scene);
    playTo(step, kCutRows, HairCut2::kCut);
    EXPECT_TRUE(logged("no armature tooljiandao"));
    EXPECT_EQ(step->tool, nullptr);
    touchDown({688, 864});
    touchUp({688, 864});
    runFor(1.0);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(storedHearts(), 2);
}

}  // namespace
