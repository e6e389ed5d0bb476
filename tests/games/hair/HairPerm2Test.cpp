#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/hair/HairPerm2.h"
#include "games/hair/HairPerm3.h"
#include "games/hair/HairPlay.h"

namespace {

enum class Work { Rub, Erase, Paint, PinLeft, PinRight, Unclip };

struct Row {
    int subStep;
    Work work;
    bool cover;
    const char* prompt;  // null: none
    int hearts;
    bool praise;
};

const std::vector<Row> kRows = {
    {1, Work::Rub, true, "Game7:game7_012", 1, true},      {2, Work::Erase, true, "Game7:game7_013", 2, true},
    {3, Work::PinLeft, false, nullptr, 3, false},         {4, Work::PinRight, false, nullptr, 4, true},
    {5, Work::Paint, false, "Game7:game7_012", 5, false},  {6, Work::Erase, false, "Game7:game7_014", 6, true},
    {7, Work::Unclip, true, "Game7:game7_006", 8, true},   {8, Work::Erase, false, "Game7:game7_013", 9, true},
};

class HairPerm2Test : public HairPlay {
protected:
    static void until(const StepLayer* step, int subStep, double limit = 8.0) {
        for (int i = 0; i < static_cast<int>(limit * 60) && step->stepIndex < subStep && !step->isLeaving; ++i)
            frames(1);
    }
    static eng::Vec2 middleOf(const eng::Rect& r) { return {r.getMidX(), r.getMidY()}; }
    // The clip taken where it rests and let go at `to`.
    static void dragClip(const HairPerm2* step, const eng::Vec2& to) {
        ASSERT_NE(step->clip, nullptr);
        drag({step->clip->getPosition(), to}, 0.3);
    }
    static void finish(HairPerm2* step, Work work) {
        switch (work) {
            case Work::Rub:
                rub(step, worldBox(step->blowedHair), step->combedHair);
                return;
            case Work::Erase:
            case Work::Paint:
                cover(step, step->paintRect, 30.f);
                return;
            case Work::PinLeft:
                dragClip(step, middleOf(worldBox(step->leftHalf)));
                return;
            case Work::PinRight:
                dragClip(step, middleOf(worldBox(step->rightHalf)));
                return;
            case Work::Unclip:
                tap(middleOf(worldBox(step->leftHalf)));
                runFor(0.4);
                tap(middleOf(worldBox(step->rightHalf)));
                return;
        }
    }
    static void playTo(HairPerm2* step, int subStep) {
        for (const Row& r : kRows) {
            until(step, r.subStep);
            toolAtRest(step);
            if (r.subStep == subStep) return;
            runFor(0.6);
            finish(step, r.work);
        }
        until(step, subStep);
    }
};

// The whole layer played by drags and taps: per sub-step its cover, prompt,
// heart and praise; then the curling takes its place with 9 hearts stored.
TEST_F(HairPerm2Test, EightSubStepsToTheCurling) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    HairPerm2* step = start<HairPerm2>();
    ASSERT_NE(step, nullptr);
    auto* keep = new eng::RefGuard(step);
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.subStep);
        until(step, r.subStep);
        ASSERT_EQ(step->stepIndex, r.subStep);
        EXPECT_EQ(covered(step), r.cover);
        toolAtRest(step);
        runFor(0.6);
        if (r.prompt) {
            EXPECT_EQ(heard(r.prompt), 1);
        }
        finish(step, r.work);
        runFor(r.work == Work::Erase || r.work == Work::Paint ? 2.1 : 1.1);
        EXPECT_EQ(storedHearts(), r.hearts);
        EXPECT_EQ(heard("Choose:choose_002"), r.praise ? 1 : 0);
        clearAudio();
    }
    runFor(1.2);
    EXPECT_NE(layerAs<HairPerm3>(), nullptr);
    EXPECT_EQ(storedHearts(), 9);
    EXPECT_FALSE(logged("could not be built"));
    EXPECT_FALSE(logged("no picture"));
    // Each file added once by each layer (the scissors twice here, once in
    // the curling), and taken back once when the old layer goes.
    EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), 2);
    EXPECT_EQ(data.referenceCount("culthaireye.ExportJson"), 2);
    EXPECT_EQ(data.referenceCount("toolfajia.ExportJson"), 1);
    delete keep;
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), 1);
    EXPECT_EQ(data.referenceCount("culthaireye.ExportJson"), 1);
    EXPECT_EQ(data.referenceCount("toolfajia.ExportJson"), 0);
}

// The clip pins a half only when dropped inside the half's box; a miss
// slides back to its rest in 0.25 s and can be taken again; it cannot be
// taken while it slides in.
TEST_F(HairPerm2Test, TheClipPinsOnlyInsideTheHalf) {
    HairPerm2* step = start<HairPerm2>();
    playTo(step, HairPerm2::kPinLeft);
    ASSERT_EQ(step->stepIndex, HairPerm2::kPinLeft);
    eng::Sprite* half = step->leftHalf;
    const eng::Rect box = worldBox(half);
    const eng::Vec2 rest = step->clipRest;
    EXPECT_EQ(step->clip->getPosition(), rest);

    dragClip(step, {box.getMinX() - 8.f, box.getMidY()});  // just outside
    EXPECT_EQ(storedHearts(), 2);
    EXPECT_TRUE(step->clipReady);
    EXPECT_EQ(step->leftHalf, half);
    runFor(0.27);
    EXPECT_EQ(step->clip->getPosition(), rest);

    // Taken again on its way back, it follows the finger.
    drag({rest, {box.getMinX() - 8.f, box.getMidY()}}, 0.2);
    runFor(0.1);
    touchDown(step->clip->getPosition());
    frames(1);
    touchMove(middleOf(box));
    frames(1);
    touchUp(middleOf(box));
    EXPECT_FALSE(step->clipReady);
    EXPECT_EQ(step->clip, nullptr);
    EXPECT_EQ(step->hintArrow, nullptr);
    ASSERT_NE(step->leftHalf, half);
    EXPECT_EQ(step->leftHalf->getParent(), step->model);
    EXPECT_EQ(step->leftHalf->getPosition(), eng::Vec2(260, 915));
    EXPECT_EQ(heard("Game7:game7_023"), 1);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 3);

    // The mirrored clip, touched while it slides in.
    until(step, HairPerm2::kPinRight);
    ASSERT_TRUE(step->isToolMoving);
    ASSERT_NE(step->clip, nullptr);
    EXPECT_LT(step->clip->getScaleX(), 0.f);
    const eng::Vec2 sliding = step->clip->getPosition();
    touchDown(sliding);
    frames(1);
    touchMove(middleOf(worldBox(step->rightHalf)));
    frames(1);
    touchUp(middleOf(worldBox(step->rightHalf)));
    EXPECT_TRUE(step->clipReady);
    toolAtRest(step);
    EXPECT_EQ(step->clip->getPosition(), step->clipRest);
    dragClip(step, middleOf(worldBox(step->rightHalf)));
    EXPECT_FALSE(step->clipReady);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 4);
}

// Taps on the halves take the clips off: once each, a tap on neither is
// not claimed, and two taps 0.4 s apart give two hearts and one praise.
TEST_F(HairPerm2Test, TheUnclipTapsCountEachHalfOnce) {
    HairPerm2* step = start<HairPerm2>();
    playTo(step, HairPerm2::kUnclip);
    ASSERT_EQ(step->stepIndex, HairPerm2::kUnclip);
    runFor(0.6);
    const int before = storedHearts();
    const eng::Vec2 left = middleOf(worldBox(step->leftHalf)), right = middleOf(worldBox(step->rightHalf));
    eng::Sprite* pinnedRight = step->rightHalf;
    clearAudio();

    tap(left);
    EXPECT_TRUE(step->leftUnclipped);
    EXPECT_EQ(step->leftUnclipArrow, nullptr);
    EXPECT_EQ(step->leftHalf->getZOrder(), 5);
    tap(left);  // again: nothing more
    EXPECT_EQ(heard("Game7:game7_023"), 1);
    EXPECT_EQ(step->rightHalf, pinnedRight);
    // Neither half: not claimed, so a second finger on the right half,
    // 0.4 s after the first tap, is taken while it is held.
    runFor(0.4);
    touchDown({384, 200});
    frames(1);
    EXPECT_FALSE(step->rightUnclipped);
    touchDown(right, 1);
    frames(1);
    touchUp(right, 1);
    touchUp({384, 200});
    EXPECT_TRUE(step->rightUnclipped);
    EXPECT_EQ(heard("Game7:game7_023"), 2);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), before + 2);
    runFor(1.0);
    EXPECT_EQ(heard("Choose:choose_002"), 1);
    EXPECT_EQ(step->stepIndex, HairPerm2::kCutBack);
}

// The middle section needs both shapes: the upper band alone earns
// nothing however long the poll runs.
TEST_F(HairPerm2Test, TheMiddleSectionNeedsBothShapes) {
    HairPerm2* step = start<HairPerm2>();
    playTo(step, HairPerm2::kCombMiddle);
    ASSERT_EQ(step->stepIndex, HairPerm2::kCombMiddle);
    const int before = storedHearts();
    const eng::Rect band = step->paintRect;
    const float lowerH = step->middle.lowerShape->boundingBox().size.height;
    // The stroke texture's top rows colour the upper shape.
    const eng::Rect upper(band.getMinX(), band.getMinY() + lowerH + 20.f, band.size.width,
                          band.size.height - lowerH - 20.f);
    cover(step, upper, 30.f);
    runFor(5.0);
    EXPECT_EQ(storedHearts(), before);
    EXPECT_NE(step->hintArrow, nullptr);
    cover(step, band, 30.f);
    runFor(2.1);
    EXPECT_EQ(storedHearts(), before + 1);
    EXPECT_EQ(step->hintArrow, nullptr);
}

// A lower shape wider than the upper one can still be painted whole.
TEST_F(HairPerm2Test, AWiderLowerShapeStillFinishes) {
    writePicture("hp_middleHairUp_viewFromBack.png", 120, 160);
    writePicture("hp_middleHairDown_viewFromBack.png", 220, 80);
    HairPerm2* step = start<HairPerm2>();
    playTo(step, HairPerm2::kCombMiddle);
    ASSERT_EQ(step->stepIndex, HairPerm2::kCombMiddle);
    EXPECT_EQ(step->paintRect.size.width, 220.f);
    const int before = storedHearts();
    cover(step, step->paintRect, 30.f);
    runFor(2.1);
    EXPECT_EQ(storedHearts(), before + 1);
}

// Home from any sub-step: nothing hands over, nothing sounds on, and the
// layer's armature files go back to where they were.
TEST_F(HairPerm2Test, HomeFromAnySubStep) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        {
            HairPerm2* step = start<HairPerm2>();
            eng::RefGuard keep(scene);
            playTo(step, n);
            step->gobackMain();
            runFor(1.0);
            EXPECT_TRUE(leftForTheHub());
            EXPECT_EQ(layerInScene(), step);
        }
        eng::AutoreleasePool::current().drain();
        EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), 0);
        EXPECT_EQ(data.referenceCount("toolfajia.ExportJson"), 0);
        EXPECT_EQ(data.referenceCount("culthaireye.ExportJson"), 0);
    }
}

}  // namespace

namespace {

// A parting mask that cannot be read leaves an empty texture of a stand-in
// size, which passes at the first poll; a clip that cannot be made could
// never be pinned, so the layer goes home with what was stored.
TEST_F(HairPerm2Test, MissingContentNeitherStopsNorBreaksThePlay) {
    breakFile("hp_02comb_MaskHair.png");
    breakFile("toolfajia.ExportJson");
    HairPerm2* step = start<HairPerm2>();
    eng::RefGuard keep(scene);
    playTo(step, HairPerm2::kParting);
    ASSERT_EQ(step->stepIndex, HairPerm2::kParting);
    ASSERT_NE(step->eraseTexture, nullptr);
    EXPECT_EQ(step->paintRect.size, eng::Size(100, 100));
    runFor(2.1);
    EXPECT_EQ(storedHearts(), 2);
    until(step, HairPerm2::kPinLeft);
    runFor(0.5);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(step->clip, nullptr);
    EXPECT_EQ(storedHearts(), 2);
}

}  // namespace
