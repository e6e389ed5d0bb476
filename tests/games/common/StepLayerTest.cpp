/*
 * Drives a scripted step layer through its life: painting, erasing, rubbing and dragging with a
 * tool, the poll that awards a heart, and the ways a layer is left. A test passes a plan of
 * sub-steps to probe(), which returns once the first tool has slid in; the test then plays touches
 * or calls the render methods directly and lets frames run. Outcomes are read from textures,
 * sounds, hearts, the log and the busy flag isToolMoving. Many checks rest on exact times, counted
 * at 60 frames a second from the probe's start, so changing a duration in the layer moves them.
 */
#include <functional>
#include <string>
#include <vector>

#include "StepProbe.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"

namespace {

class StepLayerTest : public StepProbeTest {
protected:
    static bool sounding(const std::string& key) { return NQAudio::sound.isSoundPlaying(key); }
    static int alphaAt(const eng::RenderTexture* rt, int x, int y) { return fixtures::rtPixel(*rt, x, y).a; }

    // The sub-step is finished only after the shape is covered, at the
    // first poll after that, with one heart from the brush; then the poll
    // stops and the heart flow advances.
    void expectPollAwardsOneHeart(ProbeStep* step, const std::function<void()>& finish) {
        // Untouched, three polls go by.
        runFor(2.0);
        EXPECT_TRUE(hearts(step).empty());
        EXPECT_TRUE(step->polling());
        // The probe is about 3.05 s old here, just past its third poll, which leaves almost a full
        // second to finish the shape before the fourth.
        finish();
        // The next poll is at 4.0 s (frame 240).
        while (framesIn() < 239) frames(1);
        // Frame 239: the shape is already covered, yet no heart may appear before the poll itself
        // fires on the following frame.
        EXPECT_TRUE(hearts(step).empty());
        frames(1);
        ASSERT_EQ(hearts(step).size(), 1u);
        EXPECT_EQ(hearts(step)[0]->getPosition(), step->brushWorldPosition());
        EXPECT_FALSE(step->polling());
        // Time for the heart to land. Landing calls addHeartOverHander, which counts it in overs
        // and starts sub-step 2.
        runFor(2.1);
        EXPECT_EQ(storedHearts(), 1);
        EXPECT_EQ(step->overs, 1);
        EXPECT_EQ(step->stepIndex, 2);
    }
};

TEST_F(StepLayerTest, APaintedShapePassesAtTheFirstPollAfterItIsCovered) {
    // The Still entry gives the flow somewhere to go after the heart; past the end of the plan the
    // probe would hand over to another layer.
    ProbeStep* step = probe({Probe::Paint, Probe::Still});
    ASSERT_NE(step->shapeTexture, nullptr);
    // The reference holds the whole shape, not the mask's empty result.
    EXPECT_EQ(alphaAt(step->shapeTexture, 50, 40), 255);
    EXPECT_EQ(alphaAt(step->shapeTexture, 5, 40), 0);
    // The shape is 100 x 80 around (200, 300), so its corner is at (200 - 50, 300 - 40).
    EXPECT_EQ(step->paintRect, eng::Rect(150, 260, 100, 80));
    // The strokes bypass the finger handling. They run from x = 130 to 270 and from y = 240 to
    // 360, overshooting the shape by 20 units on each side so that its edges are covered too.
    expectPollAwardsOneHeart(step, [&] { coverShape([&](eng::Vec2 a, eng::Vec2 b) { step->drawRender(a, b); }); });
    // A single line for the whole run, although three polls had passed before anything was
    // painted.
    EXPECT_EQ(log.count("isSameTextureShape -> difference"), 1);
}

TEST_F(StepLayerTest, AnErasedPicturePassesAtTheFirstPollAfterItIsClear) {
    ProbeStep* step = probe({Probe::Erase, Probe::Still});
    // Erasing works the other way round from painting: the texture starts with the picture in it
    // and the poll waits for it to become clear.
    ASSERT_NE(step->eraseTexture, nullptr);
    EXPECT_EQ(alphaAt(step->eraseTexture, 50, 40), 255);
    expectPollAwardsOneHeart(step, [&] { coverShape([&](eng::Vec2 a, eng::Vec2 b) { step->eraseRender(a, b); }); });
    EXPECT_EQ(alphaAt(step->eraseTexture, 50, 40), 0);
    EXPECT_EQ(log.count("isEraserTexture -> difference"), 1);
}

TEST_F(StepLayerTest, EachMechanismWorksFromDragsOfTheTool) {
    // From the tool's rest to the shape, then back and forth over it at 12
    // units a frame.
    const std::vector<eng::Vec2> path = {kToolRest, {200, 300}, {140, 300}, {260, 300}, {140, 300}, {260, 300}};
    struct Case {
        const char* name;
        Probe what;
        std::function<void(ProbeStep*)> check;
    } cases[] = {
        {"paint", Probe::Paint,
         [](ProbeStep* s) {
             EXPECT_EQ(alphaAt(s->paintTexture, 50, 40), 255);
             EXPECT_EQ(alphaAt(s->paintTexture, 5, 40), 0);  // the shape's clear band
             EXPECT_EQ(alphaAt(s->paintTexture, 50, 75), 0);  // beyond the brush
             EXPECT_GT(heard("Game4:game4_019"), 0);
         }},
        {"erase", Probe::Erase,
         [](ProbeStep* s) {
             EXPECT_EQ(alphaAt(s->eraseTexture, 50, 40), 0);
             // The path runs through the middle, at y = 40 of the texture. A brush 40 wide reaches
             // y = 60 at most, so 75 keeps its picture.
             EXPECT_EQ(alphaAt(s->eraseTexture, 50, 75), 255);
         }},
        {"rub", Probe::Rub,
         [](ProbeStep* s) {
             // Only the moves over the picture count: 440 of the path's units.
             EXPECT_GE(s->revealed->getOpacity(), 35);
             EXPECT_LE(s->revealed->getOpacity(), 55);
             // The two pictures cross-fade with a constant sum: when the revealed one is at 44,
             // the rubbed one is at 211.
             EXPECT_EQ(s->rubbed->getOpacity(), 255 - s->revealed->getOpacity());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeStep* step = probe({c.what, Probe::Still});
        const host::DragPath measure(path);
        // Length over 12 gives frames and over 60 gives seconds. The path is about 1199 units
        // long, hence some 100 frames or 1.67 s.
        drag(path, measure.length() / 12.0 / 60.0);
        c.check(step);
        // Lifted: back to rest in 0.25 s, then free again.
        EXPECT_TRUE(step->isToolMoving);
        runFor(0.25);
        EXPECT_EQ(step->tool->getPosition(), kToolRest);
        EXPECT_FALSE(step->isToolMoving);
    }
}

TEST_F(StepLayerTest, TouchesAreGatedByTheBusyFlagTheToolTheFingerAndTheSubStep) {
    // The loop sounds while a Hold tool is held, so it serves below as the sign that a touch was
    // claimed.
    const std::string loop = "Game7:game7_016";
    struct Case {
        const char* name;
        std::function<void(ProbeStep*)> play;
    } cases[] = {
        {"a touch while the tool slides in is not claimed",
         [&](ProbeStep* s) {
             // Builds the second Hold, whose tool starts sliding in. Half a second later it is
             // still under way, and the touch is put right on it, so only the busy flag can be
             // what refuses it.
             s->startNextStep(false);
             runFor(0.5);
             const eng::Vec2 at = s->tool->getPosition();
             touchDown(at);
             touchMove(at + eng::Vec2(-50, 0));
             EXPECT_FALSE(sounding(loop));
             EXPECT_EQ(s->moves, 0);
             touchUp(at);
             runFor(0.6);
             EXPECT_EQ(s->tool->getPosition(), s->toolRest);
         }},
        {"a touch outside the tool is not claimed",
         [&](ProbeStep* s) {
             // The tool is 60 x 60 around (738, 864), hundreds of units from this touch.
             touchDown({400, 600});
             touchMove({300, 600});
             touchUp({300, 600});
             EXPECT_FALSE(sounding(loop));
             EXPECT_EQ(s->tool->getPosition(), kToolRest);
         }},
        {"the tool follows the first finger only",
         [&](ProbeStep* s) {
             touchDown(kToolRest + eng::Vec2(10, 10), 0);
             EXPECT_TRUE(sounding(loop));
             EXPECT_TRUE(s->getCurParticle()->isActive());
             // The second finger lands on the tool as well and is still refused. Its lift must not
             // silence the loop or drop the tool that finger 0 holds.
             touchDown(kToolRest, 1);
             touchMove(kToolRest + eng::Vec2(-100, 0), 1);
             touchUp(kToolRest + eng::Vec2(-100, 0), 1);
             EXPECT_EQ(s->tool->getPosition(), kToolRest);
             EXPECT_TRUE(sounding(loop));
             touchMove(kToolRest + eng::Vec2(-40, 10), 0);
             // Offset kept: the tool moved by the delta, not under the finger.
             EXPECT_EQ(s->tool->getPosition(), kToolRest + eng::Vec2(-50, 0));
             touchUp(kToolRest + eng::Vec2(-40, 10), 0);
             EXPECT_FALSE(sounding(loop));
             EXPECT_FALSE(s->getCurParticle()->isActive());
         }},
        {"a move without delta is ignored",
         [&](ProbeStep* s) {
             // The moves counter rises in toolMoved, so 0 shows that a move to the same point
             // never got as far as painting or rubbing.
             touchDown(kToolRest);
             touchMove(kToolRest);
             EXPECT_EQ(s->moves, 0);
             touchMove(kToolRest + eng::Vec2(0, -3));
             EXPECT_EQ(s->moves, 1);
             touchUp(kToolRest + eng::Vec2(0, -3));
         }},
        {"a touch begun in the sub-step before leaves the new tool alone",
         [&](ProbeStep* s) {
             touchDown(kToolRest);
             // Changing the sub-step must let go of the held tool at once: the loop stops here,
             // before the finger has moved or lifted.
             s->startNextStep(false);
             EXPECT_FALSE(sounding(loop));
             touchMove(kToolRest + eng::Vec2(-100, -100));
             // Long enough for the new tool's slide to end, so it would be free to follow the old
             // finger if that were still tied to it.
             runFor(1.05);
             EXPECT_EQ(s->tool->getPosition(), kToolRest);
             EXPECT_EQ(s->moves, 0);
             touchUp(kToolRest + eng::Vec2(-100, -100));
             EXPECT_FALSE(s->isToolMoving);
             // That finger is gone: the next one takes the new tool.
             touchDown(kToolRest);
             EXPECT_TRUE(sounding(loop));
             touchUp(kToolRest);
         }},
        {"a cancel ends the touch",
         [&](ProbeStep* s) {
             touchDown(kToolRest);
             touchMove(kToolRest + eng::Vec2(-30, 0));
             // A cancel is treated like a lift: the sound stops and the tool travels home, busy
             // for the 0.25 s this takes.
             touchCancel(kToolRest + eng::Vec2(-30, 0));
             EXPECT_FALSE(sounding(loop));
             EXPECT_TRUE(s->isToolMoving);
             runFor(0.25);
             EXPECT_EQ(s->tool->getPosition(), kToolRest);
             EXPECT_FALSE(s->isToolMoving);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh probe for each case, as some leave it in its second sub-step. That second Hold
        // is there for the cases that call startNextStep themselves.
        ProbeStep* step = probe({Probe::Hold, Probe::Hold});
        c.play(step);
    }
}

// Two moves overlap here, and both use the busy flag. Second keeps the existing tool, so the
// return started by the lift goes on while the other tool slides in.
TEST_F(StepLayerTest, AReturnStillRunningWhenTheNextMoveStartsLeavesTheBusyFlagToIt) {
    ProbeStep* step = probe({Probe::Hold, Probe::Second, Probe::Still});
    touchDown(kToolRest);
    touchMove(kToolRest + eng::Vec2(-100, 0));
    touchUp(kToolRest + eng::Vec2(-100, 0));
    // The return runs for 0.25 s; the next sub-step's move for 1.0 s.
    step->startNextStep(false);
    runFor(0.5);
    EXPECT_EQ(step->tool->getPosition(), kToolRest);
    // The return ended at 0.25 s. Had it cleared the flag then, touches would be let in while the
    // second tool is still moving, which lasts until 1.0 s.
    EXPECT_TRUE(step->isToolMoving);
    runFor(0.55);
    EXPECT_EQ(step->second->getPosition(), eng::Vec2(700, 200));
    EXPECT_FALSE(step->isToolMoving);
}

TEST_F(StepLayerTest, TheNextStepButtonPressedWhileTheToolIsHeldEndsTheSubStepFirst) {
    ProbeStep* step = probe({Probe::Paint, Probe::Hold});
    // Painting has no held loop in the probe's own plan; adding one makes the claim and the
    // release of the tool audible to the test.
    step->holdSound("Game7:game7_016", true);
    step->setManualNextStepVisible(true, true);
    touchDown(kToolRest, 0);
    ASSERT_TRUE(sounding("Game7:game7_016"));
    ASSERT_TRUE(step->polling());
    const eng::Node* button = step->nextStepButton;
    // The button's position is relative to its parent, while touches are given in world
    // coordinates.
    const eng::Vec2 at = button->getParent()->convertToWorldSpace(button->getPosition());
    touchDown(at, 1);
    frames(1);
    touchUp(at, 1);
    ASSERT_EQ(step->stepIndex, 2);
    // Recorded inside buildSubStep. The second false shows that the button was hidden before the
    // new sub-step was built, so a build that wants to show it again is not undone afterwards.
    EXPECT_EQ(step->buttonShownAtBuild, (std::vector<bool>{false, false}));
    EXPECT_FALSE(step->nextStepButton->isVisible());
    EXPECT_FALSE(sounding("Game7:game7_016"));
    EXPECT_FALSE(step->polling());
    // The old finger's move and end reach nothing.
    runFor(1.05);
    touchMove(kToolRest + eng::Vec2(-80, 0), 0);
    touchUp(kToolRest + eng::Vec2(-80, 0), 0);
    EXPECT_EQ(step->tool->getPosition(), kToolRest);
    EXPECT_FALSE(step->isToolMoving);
    // Several poll periods go by, so a poll left over from the painting sub-step would have had
    // its chance to award a heart.
    runFor(3.0);
    EXPECT_TRUE(hearts(step).empty());
}

TEST_F(StepLayerTest, TheCountDownAdvancesOnceWhenItReachesZero) {
    ProbeStep* step = probe({Probe::Still});
    struct Case {
        int left;
        std::vector<bool> answers;
    } cases[] = {{1, {true, false, false}}, {3, {false, false, true, false}}, {0, {false}}};
    for (const Case& c : cases) {
        step->targetsLeft = c.left;
        std::vector<bool> got;
        for (std::size_t i = 0; i < c.answers.size(); ++i) got.push_back(step->countTargetDown());
        EXPECT_EQ(got, c.answers) << c.left;
    }
}

TEST_F(StepLayerTest, AHandOverPutsTheNextLayerInPlaceWithItsDataAndStopsTheOldOne) {
    ProbeStep* step = probe({Probe::Paint});
    // Leaving the scene drops the scene's hold on the layer; this guard keeps it alive for the
    // checks after the swap.
    eng::RefGuard keep(step);
    eng::Ref* data = eng::Integer::create(7);
    bool beforeTheSwap = false;
    ProbeNext* next = HandOver::to<ProbeNext>(step, [&](ProbeNext* n) {
        // The callback runs with the new layer built but not yet placed, and the old one still in
        // the scene. Data set here is therefore ready before the new layer enters.
        beforeTheSwap = step->getParent() == scene && !n->getParent();
        n->setUserObject(data);
    });
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(beforeTheSwap);
    EXPECT_EQ(layerInScene(), next);
    EXPECT_EQ(next->getZOrder(), 0);
    EXPECT_EQ(next->getUserObject(), data);
    EXPECT_EQ(step->getParent(), nullptr);
    EXPECT_TRUE(step->isLeaving);
    EXPECT_FALSE(step->polling());
    // A second hand-over from the same layer does nothing.
    EXPECT_EQ(HandOver::to<ProbeNext>(step), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Time for a delayed return home to show itself; a layer that has handed over must not also go
    // back to the hub.
    runFor(3.0);
    EXPECT_FALSE(leftForTheHub());
}

TEST_F(StepLayerTest, ALayerThatCannotBeBuiltIsFreedAndTheStepGoesHome) {
    // With one sub-step in the plan, the next start runs past its end, and the second argument
    // selects the layer whose init fails.
    ProbeStep* step = probe({Probe::Still}, true);
    // The probe's default case tries ProbeBroken.
    step->startNextStep(false);
    eng::AutoreleasePool::current().drain();
    // ProbeBroken starts a 5 s action on itself before failing. Zero alive shows that the running
    // action does not keep the rejected layer in memory.
    EXPECT_EQ(ProbeBroken::alive, 0);
    EXPECT_EQ(step->next, nullptr);
    EXPECT_EQ(log.count("ProbeStep: next step ProbeBroken could not be built"), 1);
    EXPECT_TRUE(step->isLeaving);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
}

TEST_F(StepLayerTest, AfterHomeWasPressedNoHandOverHappens) {
    ProbeStep* step = probe({Probe::Still});
    eng::RefGuard keep(step);
    step->gobackMain();
    EXPECT_EQ(HandOver::to<ProbeNext>(step), nullptr);
    EXPECT_EQ(step->getParent(), scene);
    // The refusal after going home is silent: it must not be reported as a layer that failed to
    // build.
    EXPECT_FALSE(logged("could not be built"));
}

TEST_F(StepLayerTest, TheSuccessShowMovesThePicturesOntoTheModelAndGoesOn) {
    ProbeStep* step = probe({Probe::Still});
    eng::Sprite* model = GamePictures::sprite("probe_shape.png");
    model->setPosition(384, 400);
    step->addChild(model, 2);
    // Pictures owned only by their parents.
    eng::Node* holder = eng::Node::create();
    holder->setPosition(100, 100);
    step->addChild(holder, 3);
    std::vector<eng::Node*> pictures;
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* p = GamePictures::sprite("probe_tool.png");
        p->setPosition(50.f + 10.f * i, 60);
        holder->addChild(p, 4 + i);
        pictures.push_back(p);
    }
    // After this the holder's reference is the last one. Moving a picture to the model has to
    // retain it first, or removing it from the holder would free it.
    eng::AutoreleasePool::current().drain();
    ProbeStep::SuccessShow show;
    show.model = model;
    show.pictures = pictures;
    show.modelFrom = {384, -40};
    show.modelTo = {384, 400};
    show.pulseUp = 1.01f;
    show.pulseDown = 0.99f;
    // The pictures are converted while the model still stands at (384, 400), and only then is it
    // put at modelFrom. In the other order its corner would be at (334, -80), and y would come out
    // as 240 instead of -200.
    step->showSuccess(show);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pictures[i]->getParent(), model);
        EXPECT_EQ(pictures[i]->getZOrder(), 4 + i);
        // (150 + 10 i, 160) on the layer, the model's corner at (334, 360).
        EXPECT_EQ(pictures[i]->getPosition(), eng::Vec2(-184.f + 10.f * i, -200));
    }
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, -40));
    runFor(1.05);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, 400));
    EXPECT_EQ(heard("Common:common_013"), 1);
    bool effect = false;
    for (eng::Node* c : step->getChildren())
        effect = effect || (dynamic_cast<eng::ParticleSystem*>(c) && c->getPosition() == eng::Vec2(384, 0));
    EXPECT_TRUE(effect);
    // Three pulses of 1.4 s, then home.
    runFor(4.0);
    // At 5.05 s the third pulse is still running: the model's move takes 1.0 s and the pulses 4.2
    // s, so the show ends at 5.2 s.
    EXPECT_NE(model->getScale(), 1.f);
    EXPECT_FALSE(step->isLeaving);
    runFor(0.25);
    // A pulse ends on its down scale, so the model is left at 0.99 and not at 1.
    EXPECT_FLOAT_EQ(model->getScale(), 0.99f);
    EXPECT_TRUE(step->isLeaving);
}

TEST_F(StepLayerTest, MissingPicturesLeaveASubStepThatPaintsNothingAndWaits) {
    struct Case {
        const char* name;
        const char* broken;
        const char* line;
    } cases[] = {
        {"a brush without size", "comm_brush.png", "ProbeStep: the brush of sub-step 1 has no size; nothing is stamped"},
        {"a shape without size", "probe_shape.png", "ProbeStep: nothing to paint in sub-step 1, the shape is 0 x 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        breakFile(c.broken);
        // A cached texture would hide the broken file, as the picture would not be read again.
        eng::TextureCache::getInstance().removeAllTextures();
        // The count below is per case, so lines from the case before must go.
        log.lines.clear();
        ProbeStep* step = probe({Probe::Paint});
        for (int i = 0; i < 2; ++i) drag({kToolRest, {200, 300}, {140, 300}}, 0.5);
        runFor(3.0);
        // One line for the sub-step, however many moves the two drags made.
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_TRUE(hearts(step).empty());
        EXPECT_EQ(step->stepIndex, 1);
        // Both files are written anew so that the following case has just its own picture broken.
        writePicture("probe_shape.png", 100, 80, {220, 60, 90, 255});
        writePicture("comm_brush.png", 40, 40, {255, 255, 255, 255});
    }
}

}  // namespace
