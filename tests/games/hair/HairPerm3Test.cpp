#include <string>
#include <vector>

#include "app/MenuItemSpritePem.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/hair/HairPerm3.h"
#include "games/hair/HairPlay.h"

namespace {

// The layer with its buttons and completed flag in view.
class OpenPerm3 : public HairPerm3 {
public:
    using MiniGameBase::isSuccessOver;
    using MiniGameBase::nextStepButton;
};

// A layer whose decorations' panel cannot be made.
class NoPanelPerm3 : public OpenPerm3 {
protected:
    StagepropOption* makePanel() override { return nullptr; }
};

enum class Work { Erase, Paint, Rub, Curl };

struct Row {
    int subStep;
    Work work;
    bool cover;
    const char* prompt;
    int hearts;
    bool praise;
};

const std::vector<Row> kRows = {
    {1, Work::Erase, true, "Game7:game7_013", 1, false}, {2, Work::Paint, true, "Game7:game7_012", 2, true},
    {3, Work::Erase, false, "Game7:game7_013", 3, true}, {4, Work::Rub, false, nullptr, 4, false},
    {5, Work::Curl, false, "Game7:game7_007", 6, false},
};

constexpr StagepropType kDecoration = kStagepropHairDecoration;

class HairPerm3Test : public HairPlay {
protected:
    static void until(const StepLayer* step, int subStep, double limit = 8.0) {
        for (int i = 0; i < static_cast<int>(limit * 60) && step->stepIndex < subStep && !step->isLeaving; ++i)
            frames(1);
    }
    static eng::Vec2 middleOf(const eng::Rect& r) { return {r.getMidX(), r.getMidY()}; }
    static eng::Rect both(const HairPerm3* step) {
        return worldBox(step->leftStraight).unionWith(worldBox(step->rightStraight));
    }
    static void finish(HairPerm3* step, Work work) {
        switch (work) {
            case Work::Erase:
            case Work::Paint:
                cover(step, step->paintRect, 30.f);
                return;
            case Work::Rub:
                rub(step, worldBox(step->lowerPicture), step->finishedBangs);
                return;
            case Work::Curl:
                rub(step, both(step), step->leftCurled);
                toolAtRest(step);
                rub(step, both(step), step->rightCurled);
                return;
        }
    }
    template <class T = OpenPerm3>
    T* startAt(int subStep) {
        T* step = start<T>();
        for (const Row& r : kRows) {
            until(step, r.subStep);
            toolAtRest(step);
            if (r.subStep == subStep) return step;
            runFor(0.6);
            finish(step, r.work);
        }
        until(step, subStep);
        return step;
    }
    // Builds the sub-steps up to the given one without playing them.
    template <class T = OpenPerm3>
    T* skipTo(int subStep) {
        T* step = start<T>();
        runFor(0.6);
        while (step->stepIndex < subStep) step->startNextStep(false);
        runFor(2.1);
        return step;
    }
    static int itemsOn(const HairPerm3* step) {
        int n = 0;
        for (eng::Node* c : step->model->getChildren()) n += dynamic_cast<StagepropSprite*>(c) != nullptr;
        return n;
    }
    static int animationOf(const StepLayer* step) {
        const auto* iron = dynamic_cast<const eng::Armature*>(step->tool);
        return iron ? iron->getAnimation()->getCurrentMovementIndex() : -1;
    }
};

// Sub-steps 1 to 5 played by drags; the decorations from the panel, the
// next-step button after the second heart's delay, and the success show on
// its press, home 5.2 s later with the game completed and 8 hearts stored.
TEST_F(HairPerm3Test, CuttingCurlingAndDecoratingToTheSuccess) {
    OpenPerm3* step = start<OpenPerm3>();
    ASSERT_NE(step, nullptr);
    eng::RefGuard keep(scene);
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.subStep);
        until(step, r.subStep);
        ASSERT_EQ(step->stepIndex, r.subStep);
        EXPECT_EQ(covered(step), r.cover);
        toolAtRest(step);
        runFor(0.6);
        ASSERT_NE(step->tool, nullptr);
        EXPECT_EQ(step->tool->getZOrder(), 88);
        if (r.prompt) {
            EXPECT_EQ(heard(r.prompt), 1);
        }
        finish(step, r.work);
        runFor(r.work == Work::Erase || r.work == Work::Paint ? 2.1 : 1.1);
        EXPECT_EQ(storedHearts(), r.hearts);
        EXPECT_EQ(heard("Choose:choose_002"), r.praise ? 1 : 0);
        clearAudio();
    }
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(HairPerm3::kSizzle));
    until(step, HairPerm3::kDecorate);
    EXPECT_TRUE(covered(step));
    EXPECT_EQ(step->tool, nullptr);
    EXPECT_EQ(step->leftStraight, nullptr);
    ASSERT_NE(step->panel, nullptr);
    runFor(0.6);
    EXPECT_EQ(heard("Game7:game7_015"), 1);
    step->stageproSelected(kDecoration, 2);
    runFor(2.6);  // the praise sounds 2.5 s and is not repeated meanwhile
    EXPECT_EQ(heard("Choose:choose_002"), 1);
    step->stageproSelected(kDecoration, 3);
    runFor(1.05);
    EXPECT_EQ(storedHearts(), 8);
    EXPECT_EQ(heard("Choose:choose_002"), 2);
    EXPECT_FALSE(step->nextStepButton->isVisible());
    runFor(1.0);
    ASSERT_TRUE(step->nextStepButton->isVisible());
    runFor(3.0);
    EXPECT_EQ(step->stepIndex, HairPerm3::kDecorate);
    EXPECT_FALSE(step->isSuccessOver);

    step->manualNextStep();
    EXPECT_EQ(step->stepIndex, HairPerm3::kSuccess);
    EXPECT_TRUE(step->isSuccessOver);
    EXPECT_EQ(step->panel, nullptr);
    EXPECT_EQ(step->model->getPosition(), eng::Vec2(384, -450));
    // The decorations rise with her.
    EXPECT_NE(step->model->getChildByTag(HairPerm3::kBigItemTag), nullptr);
    EXPECT_NE(step->model->getChildByTag(HairPerm3::kSmallItemTag), nullptr);
    runFor(0.6);
    EXPECT_EQ(heard("Game7:game7_008"), 1);
    runFor(5.2 - 0.6 - 0.05);
    EXPECT_FALSE(step->isLeaving);
    runFor(0.1);
    EXPECT_TRUE(step->isLeaving);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(storedHearts(), 8);
    EXPECT_FALSE(logged("could not be built"));
    EXPECT_FALSE(logged("no picture"));
}

// The curl: moves of 10 units and more on a straight half fade its curled
// half in, the overlap of both curls both, nothing outside them or on a
// half already done; the iron curls (1) only while a half changes and the
// sizzle sounds with it.
TEST_F(HairPerm3Test, TheIronCurlsEachHalfByItsMoves) {
    OpenPerm3* step = startAt(HairPerm3::kCurl);
    ASSERT_EQ(step->stepIndex, HairPerm3::kCurl);
    ASSERT_NE(step->tool, nullptr);
    const eng::Vec2 o = step->model->convertToWorldSpace({0, 0});
    const eng::Rect left = step->leftStraight->boundingBox(), right = step->rightStraight->boundingBox();
    ASSERT_LT(right.getMinX(), left.getMaxX());  // the placeholders overlap
    const float overlapX = (right.getMinX() + left.getMaxX()) / 2;
    const eng::Vec2 inLeft = o + eng::Vec2(left.getMinX() + 30, left.getMidY());
    const eng::Vec2 inBoth = o + eng::Vec2(overlapX, left.getMidY());
    const eng::Vec2 outside = o + eng::Vec2(overlapX, std::min(left.getMinY(), right.getMinY()) - 40);
    struct Case {
        const char* name;
        eng::Vec2 from, delta;
        int leftDone;  // the left curled half's opacity before the move
        int leftAfter, rightAfter, animation;
        bool sizzle;
    } cases[] = {
        {"9.9 units on the left", inLeft, {9.9f, 0}, 0, 0, 0, 0, false},
        {"10 units on the left", inLeft, {0, 10}, 0, 1, 0, 1, true},
        {"25 units on the left", inLeft, {15, 20}, 0, 2, 0, 1, true},
        {"25 units in the overlap", inBoth, {0, 25}, 0, 2, 2, 1, true},
        {"25 units outside both", outside, {25, 0}, 0, 0, 0, 0, false},
        {"25 units on a curled half", inLeft, {0, 25}, 255, 255, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toolAtRest(step);
        step->leftCurled->setOpacity(static_cast<std::uint8_t>(c.leftDone));
        step->leftStraight->setOpacity(static_cast<std::uint8_t>(255 - c.leftDone));
        step->rightCurled->setOpacity(0);
        step->rightStraight->setOpacity(255);
        // The iron put where its working point is at the start.
        step->tool->setPosition(step->tool->getPosition() + (c.from - step->brushWorldPosition()));
        const eng::Vec2 grip = middleOf(worldBox(step->tool));
        clearAudio();
        touchDown(grip);
        frames(1);
        touchMove(grip + c.delta);
        EXPECT_EQ(step->leftCurled->getOpacity(), c.leftAfter);
        EXPECT_EQ(step->rightCurled->getOpacity(), c.rightAfter);
        EXPECT_EQ(step->leftStraight->getOpacity(), 255 - c.leftAfter);
        EXPECT_EQ(step->rightStraight->getOpacity(), 255 - c.rightAfter);
        EXPECT_EQ(animationOf(step), c.animation);
        EXPECT_EQ(heard(HairPerm3::kSizzle), c.sizzle ? 1 : 0);
        touchUp(grip + c.delta);
        EXPECT_EQ(animationOf(step), 0);
        EXPECT_FALSE(NQAudio::sound.isSoundPlaying(HairPerm3::kSizzle));
        runFor(0.3);
    }
    EXPECT_EQ(storedHearts(), 4);

    // One held drag: the iron's movement runs on over the moves, a move off
    // both halves stops it and the sizzle, and the last steps curl each half
    // once, a heart each.
    toolAtRest(step);
    step->leftCurled->setOpacity(0);
    step->leftStraight->setOpacity(255);
    step->tool->setPosition(step->tool->getPosition() + (inLeft - step->brushWorldPosition()));
    eng::Vec2 at = middleOf(worldBox(step->tool));
    touchDown(at);
    for (int i = 0; i < 6; ++i) {
        frames(1);
        at = at + eng::Vec2(0, i % 2 ? 12.f : -12.f);
        touchMove(at);
    }
    const auto* iron = dynamic_cast<const eng::Armature*>(step->tool);
    EXPECT_GT(iron->getAnimation()->getCurrentFrame(), 2.0);
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying(HairPerm3::kSizzle));
    frames(1);
    at = at + (outside - step->brushWorldPosition());
    touchMove(at);  // from the left half: it still curls
    frames(1);
    at = at + eng::Vec2(12, 0);
    touchMove(at);
    EXPECT_EQ(animationOf(step), 0);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(HairPerm3::kSizzle));
    step->leftCurled->setOpacity(250);
    step->rightCurled->setOpacity(250);
    frames(1);
    at = at + (inBoth - step->brushWorldPosition());
    touchMove(at);
    EXPECT_EQ(step->leftCurled->getOpacity(), 255);
    EXPECT_EQ(step->rightCurled->getOpacity(), 255);
    EXPECT_EQ(step->leftCurlArrow, nullptr);
    EXPECT_EQ(step->rightCurlArrow, nullptr);
    frames(1);
    touchMove(at + eng::Vec2(0, 40));
    touchUp(at + eng::Vec2(0, 40));
    runFor(1.05);
    EXPECT_EQ(storedHearts(), 6);
    runFor(1.0);
    EXPECT_EQ(step->stepIndex, HairPerm3::kDecorate);
}

// Every row of where a decoration sits on the model.
TEST(HairPerm3Decorations, EveryIndexHasItsPlace) {
    const std::vector<std::pair<std::vector<int>, eng::Vec2>> rows = {
        {{0}, {139, 816}},          {{2}, {246, 773}},           {{4, 6, 12}, {262, 860}},
        {{8}, {158, 823}},          {{10}, {270, 821}},          {{14}, {257, 841}},
        {{1, 3}, {433, 500}},       {{5, 7, 9, 11, 13, 15}, {432, 517}}, {{-1, 16, 99}, {0, 0}},
    };
    for (const auto& [indexes, at] : rows)
        for (int i : indexes) EXPECT_EQ(HairPerm3::getDecorationPosition(i), at) << i;
}

// The decorations: taps and drops by item index against the tips, the
// placed items and nothing, with the slots free or filled.
TEST_F(HairPerm3Test, DecorationsGoToTheirSlotsOnce) {
    enum Target { BigTip, SmallTip, BigItem, SmallItem, Nothing };
    struct Case {
        const char* name;
        bool fillFirst;  // both slots filled before
        int index;
        bool drop;
        Target target;
        bool placed;     // a new item on the model
        bool heart;
        int tag;         // the item placed or changed (0: none)
        eng::Vec2 at;
    } cases[] = {
        {"a wide item tapped", false, 2, false, BigTip, true, true, 101, {246, 773}},
        {"a narrow item tapped", false, 3, false, SmallTip, true, true, 102, {433, 500}},
        {"a wide item dropped on the big tip", false, 4, true, BigTip, true, true, 101, {262, 860}},
        {"a wide item dropped on the small tip", false, 4, true, SmallTip, false, false, 0, {}},
        {"a narrow item dropped on the big tip", false, 5, true, BigTip, false, false, 0, {}},
        {"a narrow item dropped on nothing", false, 5, true, Nothing, false, false, 0, {}},
        {"index -1 dropped on the small tip", false, -1, true, SmallTip, true, true, 102, {0, 0}},
        {"index 16 tapped", false, 16, false, SmallTip, true, true, 102, {0, 0}},
        {"filled: a wide item tapped changes the big one", true, 8, false, Nothing, false, false, 101, {158, 823}},
        {"filled: a narrow item dropped on the small one", true, 7, true, SmallItem, false, false, 102, {432, 517}},
        {"filled: a narrow item dropped on the big one", true, 7, true, BigItem, false, false, 0, {}},
        {"filled: a wide item dropped on nothing", true, 6, true, Nothing, false, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenPerm3* step = skipTo(HairPerm3::kDecorate);
        ASSERT_EQ(step->stepIndex, HairPerm3::kDecorate);
        eng::RefGuard keep(scene);
        if (c.fillFirst) {
            step->stageproSelected(kDecoration, 0);
            step->stageproSelected(kDecoration, 1);
            runFor(2.1);
        }
        const int hearts = storedHearts();
        const int items = itemsOn(step);
        eng::Rect r(20, 1100, 10, 10);  // nothing there
        if (c.target == BigTip) r = worldBox(step->bigTip);
        if (c.target == SmallTip) r = worldBox(step->smallTip);
        if (c.target == BigItem) r = worldBox(step->model->getChildByTag(HairPerm3::kBigItemTag));
        if (c.target == SmallItem) r = worldBox(step->model->getChildByTag(HairPerm3::kSmallItemTag));
        std::vector<eng::Vec2> before;
        for (int tag : {101, 102})
            if (eng::Node* item = step->model->getChildByTag(tag)) before.push_back(item->getPosition());
        if (c.drop) {
            step->stageproDragStart(kDecoration, c.index);
            step->stageproDraged(kDecoration, c.index, r);
        } else {
            step->stageproSelected(kDecoration, c.index);
        }
        EXPECT_EQ(itemsOn(step), items + (c.placed ? 1 : 0));
        // The sparkle is looked for at once: its particles live a random
        // while, so after the heart's flight it may already have gone.
        if (c.tag) {
            eng::Node* item = step->model->getChildByTag(c.tag);
            ASSERT_NE(item, nullptr);
            EXPECT_NE(item->getChildByTag(HairPerm3::kSparkleTag), nullptr);
        }
        runFor(1.1);
        EXPECT_EQ(storedHearts(), hearts + (c.heart ? 1 : 0));
        if (c.tag) {
            auto* item = dynamic_cast<StagepropSprite*>(step->model->getChildByTag(c.tag));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getPosition(), c.at);
            EXPECT_EQ(item->index, c.index);
        } else {
            std::vector<eng::Vec2> after;
            for (int tag : {101, 102})
                if (eng::Node* item = step->model->getChildByTag(tag)) after.push_back(item->getPosition());
            EXPECT_EQ(after, before);
        }
        // Whatever happened, no tip stays hidden.
        for (eng::Sprite* tip : {step->bigTip, step->smallTip})
            if (tip) {
                EXPECT_TRUE(tip->isVisible());
            }
    }
}

// While an item is dragged the other slot's tip is hidden, and it shows
// again after the drop, also when the drop fills the dragged item's slot.
TEST_F(HairPerm3Test, TheOtherTipHidesDuringADrag) {
    OpenPerm3* step = skipTo(HairPerm3::kDecorate);
    step->stageproDragStart(kDecoration, 3);
    EXPECT_FALSE(step->bigTip->isVisible());
    EXPECT_TRUE(step->smallTip->isVisible());
    step->stageproDraged(kDecoration, 3, worldBox(step->smallTip));
    EXPECT_EQ(step->smallTip, nullptr);
    EXPECT_TRUE(step->bigTip->isVisible());
    // With the small slot filled, a wide drag hides nothing.
    step->stageproDragStart(kDecoration, 2);
    EXPECT_TRUE(step->bigTip->isVisible());
    step->stageproDraged(kDecoration, 2, worldBox(step->bigTip));
    EXPECT_EQ(step->bigTip, nullptr);
    // A sparkle still running is not joined by a second one.
    auto* item = dynamic_cast<StagepropSprite*>(step->model->getChildByTag(HairPerm3::kBigItemTag));
    ASSERT_NE(item, nullptr);
    step->stageproSelected(kDecoration, 4);
    int sparkles = 0;
    for (eng::Node* c : item->getChildren()) sparkles += c->getTag() == HairPerm3::kSparkleTag;
    EXPECT_EQ(sparkles, 1);
    // Reports after the sub-step change nothing.
    runFor(2.2);
    step->manualNextStep();
    ASSERT_EQ(step->stepIndex, HairPerm3::kSuccess);
    step->stageproSelected(kDecoration, 6);
    step->stageproDragStart(kDecoration, 6);
    step->stageproDraged(kDecoration, 6, worldBox(item));
    EXPECT_EQ(item->index, 4);
}

// Without the panel the child still reaches the success, without the two
// decoration hearts.
TEST_F(HairPerm3Test, WithoutThePanelTheButtonShowsAtOnce) {
    NoPanelPerm3* step = skipTo<NoPanelPerm3>(HairPerm3::kDecorate);
    EXPECT_TRUE(logged("panel could not be made"));
    EXPECT_EQ(step->bigTip, nullptr);
    EXPECT_EQ(step->smallTip, nullptr);
    EXPECT_TRUE(step->nextStepButton->isVisible());
    const int hearts = storedHearts();
    step->manualNextStep();
    EXPECT_EQ(step->stepIndex, HairPerm3::kSuccess);
    eng::RefGuard keep(scene);
    runFor(6.0);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(storedHearts(), hearts);
}

// Home from any sub-step: the layer's armature files go back to where
// they were and nothing sounds on.
TEST_F(HairPerm3Test, HomeFromAnySubStep) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        {
            OpenPerm3* step = n <= HairPerm3::kCurl ? startAt(n) : skipTo(HairPerm3::kDecorate);
            eng::RefGuard keep(scene);
            if (n == HairPerm3::kSuccess) step->manualNextStep();
            step->gobackMain();
            runFor(1.0);
            EXPECT_TRUE(leftForTheHub());
            EXPECT_FALSE(NQAudio::sound.isSoundPlaying(HairPerm3::kSizzle));
        }
        eng::AutoreleasePool::current().drain();
        EXPECT_EQ(data.referenceCount("tooljiandao.ExportJson"), 0);
        EXPECT_EQ(data.referenceCount("tooljb.ExportJson"), 0);
        EXPECT_EQ(data.referenceCount("culthaireye.ExportJson"), 0);
    }
}

}  // namespace
