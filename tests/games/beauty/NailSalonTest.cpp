#include <functional>
#include <string>
#include <vector>

#include "NailFixture.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Value.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameController.h"
#include "games/beauty/NailSalon1.h"

namespace {

class NailSalonTest : public NailTest {
protected:
    NailSalonProbe* startManicure() {
        NailSalonProbe* step = start<NailSalonProbe>();
        runFor(1.0);  // the clipper has slid in
        return step;
    }
    // The praise after a heart, and nothing else of it.
    int praises() const { return heard("Choose:choose_002"); }
};

// The manicure from the first clip to the hub: each sub-step done with
// drags, its hearts, the counter after it, whether the next one opens with
// the cover, its prompt and the praise.
TEST_F(NailSalonTest, APlayerDragsThroughEverySubStepToTheHub) {
    NailSalonProbe* step = startManicure();
    EXPECT_EQ(step->stepIndex, 1);
    EXPECT_GT(heard("Game1:game1_004"), 0);
    struct Stage {
        const char* name;
        std::function<void()> play;
        int hearts;          // stored after it
        int counterAfter;
        bool cover;          // the next sub-step opens with the cover
        std::string prompt;  // heard when the next one starts ("" none)
        bool praise;
    };
    const std::vector<Stage> stages = {
        {"clip", [&] { clipAll(step); }, 1, 2, false, "", true},
        {"buff", [&] { buffAll(step); }, 6, 3, false, "Game1:game1_005", false},
        {"colour", [&] { colourAll(step); }, 7, 4, true, "Game1:game1_006", true},
        {"nail patterns", [&] { patternStroke(step); }, 8, 5, true, "Game1:game1_007", false},
        {"rings",
         [&] {
             step->transitionInActionOver();
             step->stageproSelected(kStagepropNailRing, 0);
             runFor(2.1);
             step->stageproSelected(kStagepropNailRing, 1);
         },
         10, 6, true, "Game1:game1_011", true},
        {"charms",
         [&] {
             for (int index : {0, 2, 4}) step->stageproSelected(kStagepropBraceletCharm, index);
         },
         13, 7, true, "Game1:game1_012", false},
        {"hand pattern", [&] { patternStroke(step); }, 14, 8, true, "Game1:game1_008", true},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        const int counter = step->stepIndex;
        clearAudio();
        s.play();
        // The poll, the heart's flight and its delay.
        runFor(3.2);
        EXPECT_EQ(storedHearts(), s.hearts);
        EXPECT_EQ(praises() > 0, s.praise);
        if (step->stepIndex == counter) {
            // The player decides: the next-step button.
            ASSERT_TRUE(step->nextStepButton->isVisible());
            tap(nextStepButtonAt());
        }
        frames(2);
        EXPECT_EQ(step->stepIndex, s.counterAfter);
        EXPECT_EQ(coverShown(step), s.cover);
        if (!s.prompt.empty()) {
            EXPECT_GT(heard(s.prompt), 0);
        }
        runFor(1.0);
    }
    // The shine, sprayed back and forth over its box.
    ASSERT_NE(step->shine, nullptr);
    EXPECT_EQ(step->shine->getOpacity(), 0);
    const eng::Vec2 shine = worldOf(step->shine);
    std::vector<eng::Vec2> path = {shine};
    for (int i = 0; i < 9; ++i) {
        path.push_back(shine + eng::Vec2(160, 0));
        path.push_back(shine - eng::Vec2(160, 0));
    }
    work(step, path, 3000);
    EXPECT_EQ(step->shine->getOpacity(), 255);
    for (int i = 0; i < 150 && step->stepIndex == 8; ++i) frames(1);
    EXPECT_EQ(storedHearts(), 15);
    EXPECT_EQ(step->stepIndex, 9);
    EXPECT_TRUE(coverShown(step));
    EXPECT_GT(heard("Game1:game1_010"), 0);
    // The success show: the hand rises, rocks and goes on to the finale
    // with its painted nails and hand.
    eng::RefGuard keep(scene);
    eng::RefGuard keepStep(step);
    DressupModel* hand = step->hand;
    std::vector<eng::Node*> painted;
    for (eng::Node* c : hand->getChildren())
        if (dynamic_cast<eng::RenderTexture*>(c)) painted.push_back(c);
    EXPECT_GE(painted.size(), 2u);
    runFor(1.05);
    EXPECT_EQ(step->hand->getPositionY(), step->hand->getContentSize().height / 2 - 10);
    EXPECT_GT(heard("Common:common_013"), 0);
    runFor(2.6);
    EXPECT_TRUE(step->isLeaving);
    EXPECT_FALSE(step->isSuccessOver);
    auto* finale = layerAs<NailSalon1>();
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(finale->hand, hand);
    for (eng::Node* p : painted) EXPECT_EQ(p->getParent(), hand);
    EXPECT_EQ(storedHearts(), 15);
    EXPECT_FALSE(leftForTheHub());
    EXPECT_FALSE(logged("Can not find key"));
}

TEST_F(NailSalonTest, TheFifthNailGoesOnWithoutTheCover) {
    NailSalonProbe* step = startManicure();
    clipAll(step);
    runFor(4.2);
    ASSERT_EQ(step->stepIndex, 2);
    ASSERT_EQ(step->roughNailCount(), 5u);
    buffAll(step);
    EXPECT_EQ(step->roughNailCount(), 0u);
    // Four hearts count down; the fifth one's end starts sub-step 3.
    for (int i = 0; i < 150 && step->stepIndex == 2; ++i) frames(1);
    EXPECT_EQ(storedHearts(), 6);
    EXPECT_EQ(step->targetsLeft, 0);
    EXPECT_EQ(step->stepIndex, 3);
    EXPECT_FALSE(coverShown(step));
}

TEST_F(NailSalonTest, TouchesBegunInAnEarlierSubStepOrWhileAToolSlidesInChangeNothing) {
    NailSalonProbe* step = startManicure();
    struct Case {
        const char* name;
        std::function<void()> play;
    } cases[] = {
        {"while the buffer slides in",
         [&] {
             step->startNextStep(false);  // the buffer waits 0.5 s, then slides
             const eng::Vec2 at = worldOf(step->tool);
             touchDown(at);
             touchMove(at + eng::Vec2(-40, -40));
             touchUp(at + eng::Vec2(-40, -40));
             runFor(1.1);
             EXPECT_EQ(worldOf(step->tool), step->toolRest);
         }},
        {"begun on the buffer, moved after the colour brush came",
         [&] {
             const eng::Vec2 at = worldOf(step->tool);
             touchDown(at);
             frames(1);
             step->startNextStep(false);
             runFor(1.1);
             const eng::Vec2 rest = worldOf(step->tool);
             touchMove(at + eng::Vec2(-60, -60));
             touchUp(at + eng::Vec2(-60, -60));
             frames(2);
             EXPECT_EQ(worldOf(step->tool), rest);
             EXPECT_FALSE(step->isToolMoving);
         }},
        {"a zero move of the colour brush",
         [&] {
             const eng::Vec2 at = worldOf(step->tool);
             touchDown(at);
             touchMove(at);
             EXPECT_EQ(worldOf(step->tool), at);
             touchUp(at);
             runFor(0.3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.play();
    }
    EXPECT_EQ(storedHearts(), 0);
}

// The spray raises the shine by a tenth of each move over it.
TEST_F(NailSalonTest, TheSprayRaisesTheShineOnceToItsHeart) {
    NailSalonProbe* step = startManicure();
    // Straight to the shine: the jump from 4 to 7 and on to 8.
    step->stepIndex = 7;
    step->startNextStep(true);
    runFor(1.1);
    ASSERT_EQ(step->stepIndex, 8);
    ASSERT_NE(step->tool, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Integer*>(step->shine->getUserObject())->value(), NailSalon::kShineMark);
    eng::Armature* sprayer = dynamic_cast<eng::Armature*>(step->tool);
    ASSERT_NE(sprayer, nullptr);
    EXPECT_EQ(step->armatures.files().back(), "toolpenping.ExportJson");
    const eng::Vec2 shine = worldOf(step->shine);
    // The finger takes the spray, jumps so that its working point is at
    // `from`, then moves by the steps.
    auto spray = [&](eng::Vec2 from, eng::Vec2 step1, int n) {
        eng::Vec2 at = worldOf(step->tool);
        touchDown(at);
        at += from - step->brushWorldPosition();
        touchMove(at);
        for (int i = 0; i < n; ++i) touchMove(at += step1);
        touchUp(at);
        runFor(0.3);
    };
    const float left = step->shine->boundingBox().size.width / 2 + 10;  // just outside its box
    struct Case {
        const char* name;
        eng::Vec2 from, step;
        int n;
        int opacity;
    } cases[] = {
        {"moves of 9.9 units over it", shine - eng::Vec2(left, 0), {9.9f, 0}, 40, 0},
        {"moves of 40 units beside it", shine + eng::Vec2(0, 400), {40, 0}, 5, 0},
        {"five moves of 40 units into it", shine - eng::Vec2(left, 0), {40, 0}, 5, 20},
        {"five more of 10 units", shine - eng::Vec2(left, 0), {10, 0}, 5, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spray(c.from, c.step, c.n);
        EXPECT_EQ(step->shine->getOpacity(), c.opacity);
    }
    // Held, the spray plays its second animation; let go, its first.
    touchDown(worldOf(step->tool));
    EXPECT_EQ(sprayer->getAnimation()->getCurrentMovementIndex(), 1);
    touchUp(worldOf(step->tool));
    EXPECT_EQ(sprayer->getAnimation()->getCurrentMovementIndex(), 0);
    runFor(0.3);
    // Up to 255, and no further heart after it.
    for (int i = 0; i < 30 && step->shine->getOpacity() < 255; ++i) spray(shine - eng::Vec2(left, 0), {40, 0}, 8);
    EXPECT_EQ(step->shine->getOpacity(), 255);
    spray(shine - eng::Vec2(left, 0), {40, 0}, 8);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 1);
}

TEST_F(NailSalonTest, MissingContentPassesTheSubStepOverWithOneLine) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        int counter;  // the sub-step passed over
        std::string line;
    } cases[] = {
        {"no nail mask", [&] { breakFile("ns_nailClip.png"); }, 3, "the nail mask cannot be made; sub-step 3 is passed over"},
        {"no spray", [&] { breakFile("toolpenping.ExportJson"); }, 8, "the spray cannot be made; sub-step 8 is passed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        NailSalonProbe* step = startManicure();
        step->stepIndex = c.counter - 1;
        step->startNextStep(false);
        EXPECT_EQ(log.count(c.line), 1);
        runFor(0.1);
        // On as its heart would: the next-step button, or the next sub-step.
        if (c.counter == 3) {
            EXPECT_TRUE(step->nextStepButton->isVisible());
        } else {
            EXPECT_EQ(step->stepIndex, c.counter + 1);
        }
        EXPECT_EQ(storedHearts(), 0);
        startOver();
    }
}

TEST_F(NailSalonTest, LeavingBeforeTheSprayLeavesItsArmatureCountAlone) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    ASSERT_TRUE(data.addArmatureFileInfo("toolpenping.ExportJson"));
    NailSalonProbe* step = startManicure();
    clipAll(step);
    runFor(4.2);
    ASSERT_EQ(step->stepIndex, 2);
    eng::Director::getInstance().backKeyPressed();
    runFor(0.7);
    ASSERT_TRUE(leftForTheHub());
    eng::Director::getInstance().reset();
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("toolpenping.ExportJson"), 1);
    EXPECT_EQ(data.referenceCount("toolzhijiadao.ExportJson"), 0);
}

}  // namespace
