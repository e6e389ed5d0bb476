/*
 * Drives the mini-game base layer through a probe step that counts its handler calls and notes
 * when they came. A test puts a step on the running scene, triggers something, lets time pass with
 * runFor and then reads the layer back: its buttons, its children at a given z-order, the stored
 * hearts, the sounds and the interstitials. Delays are pinned from both sides, with one check just
 * before the expected moment and one just after it. Many tests first wait out the settling time,
 * since the back key is dead until then. Where a step may leave the stage during a test, a
 * RefGuard keeps it or its scene alive for the checks that follow.
 */
#include "MiniGameFixture.h"
#include "MiniGameProbe.h"
#include "app/MenuItemSpritePem.h"
#include "engine/actions/BezierTo.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/PhotoView.h"

namespace {

class MiniGameBaseTest : public MiniGameTest {
protected:
    // Remembers the new scene as well, so leftForTheHub can compare against it. A further call
    // overwrites the member, and leftForTheHub then speaks of the newer scene.
    ProbeStep* start(bool firstStep) {
        ProbeStep* step = ProbeStep::make(firstStep);
        scene = run(step);
        return step;
    }
    // Goes through the director rather than calling the step, so the layer's own back-key switch
    // decides whether anything arrives.
    static void backKey() { eng::Director::getInstance().backKeyPressed(); }
    // Children of the layer at a z-order.
    static std::vector<eng::Node*> atZ(eng::Node* layer, int z) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == z) out.push_back(c);
        return out;
    }
    // Compares addresses only. The caller has to hold the old scene with a RefGuard, or a new
    // scene could be allocated at the same address and look like the old one.
    bool leftForTheHub() const { return eng::Director::getInstance().getRunningScene() != scene; }

    eng::Scene* scene = nullptr;
};

TEST_F(MiniGameBaseTest, TheChromeSitsInTheCornersOfTheVisibleArea) {
    // A wider screen cuts the design's top and bottom: the visible area
    // starts 64 units up.
    eng::Director::getInstance().getView().setFrameSize(eng::Size(768, 1024));
    // Stored before the step is built, so the 7 expected on the label below shows that the counter
    // starts from the stored hearts and not from zero.
    HeartDataHander::addHeartNums(7);
    ProbeStep* step = start(true);
    // The design is 768 x 1152 and the frame 768 x 1024, so (1152 - 1024) / 2 = 64 units are cut
    // at the bottom and as many at the top. The visible top edge is therefore at 1088.
    const float top = 64.f + 1024.f;

    EXPECT_TRUE(step->isFirstStep);
    EXPECT_FALSE(step->isSuccessOver);
    EXPECT_FALSE(step->isLeaving);
    EXPECT_FALSE(step->isNextChangedToHome);
    EXPECT_EQ(step->getCurParticle(), nullptr);

    ASSERT_NE(step->buttonMenu, nullptr);
    EXPECT_EQ(step->buttonMenu->getParent(), step);
    EXPECT_EQ(step->buttonMenu->getZOrder(), 66);
    const auto& items = step->buttonMenu->getChildren();
    ASSERT_EQ(items.size(), 3u);
    // Each button has its own inset of 40, 45 or 50, and all share a further 5 from the side and
    // 25 from the top. With the top at 1088, home lands at (45, 1023), the camera at (718, 1018)
    // and the next-step button at (713, 1013).
    EXPECT_EQ(items[0]->getPosition(), eng::Vec2(40.f + 5.f, top - 40.f - 25.f));
    EXPECT_TRUE(items[0]->isVisible());
    EXPECT_EQ(step->cameraButton->getPosition(), eng::Vec2(768.f - 45.f - 5.f, top - 45.f - 25.f));
    EXPECT_FALSE(step->cameraButton->isVisible());
    EXPECT_FALSE(step->cameraButton->buttonSound);
    EXPECT_EQ(step->nextStepButton->getPosition(), eng::Vec2(768.f - 50.f - 5.f, top - 50.f - 25.f));
    EXPECT_FALSE(step->nextStepButton->isVisible());
    EXPECT_TRUE(step->nextStepButton->buttonSound);
    for (eng::Node* item : items) {
        // The cast is unchecked: it relies on every child of the button menu being a
        // MenuItemSpritePem. An item of another class in that menu would need this loop changed.
        auto* button = static_cast<MenuItemSpritePem*>(item);
        EXPECT_DOUBLE_EQ(button->debounce, 0.4);
        EXPECT_TRUE(button->scaleEffect);
    }

    EXPECT_EQ(step->heartFrame->getZOrder(), 67);
    EXPECT_EQ(step->heartFrame->getPosition(), eng::Vec2(384.f, top - 30.f));
    EXPECT_EQ(step->heartCountLabel->getParent(), step->heartFrame);
    EXPECT_EQ(step->heartCountLabel->getString(), "7");
    EXPECT_EQ(step->heartCountLabel->getFntFile(), "numbers.fnt");
    EXPECT_EQ(step->heartCountLabel->getPosition(), eng::Vec2(100.f + 12.f, 30.f - 4.f));
}

TEST_F(MiniGameBaseTest, AFirstStepSettlesAfterSixTenthsWithTheBannerAndItsCue) {
    ProbeStep* step = start(true);
    // 0.55 and then 0.65 seconds enclose the 0.6 at which a first step settles. The two further
    // seconds at the end show that the cue comes once and does not repeat.
    runFor(0.55);
    EXPECT_FALSE(step->isBackKeyEnabled());
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(step->count("transition"), 0);
    runFor(0.1);
    EXPECT_TRUE(step->isBackKeyEnabled());
    EXPECT_TRUE(JNICommon::isBannerShown());
    EXPECT_EQ(step->count("transition"), 1);
    runFor(2.0);
    EXPECT_EQ(step->count("transition"), 1);
}

TEST_F(MiniGameBaseTest, ALaterStepSettlesAfterATenthWithoutBannerOrCue) {
    ProbeStep* step = start(false);
    // 0.05 and then 0.15 seconds enclose the tenth after which a later step settles.
    runFor(0.05);
    EXPECT_FALSE(step->isBackKeyEnabled());
    runFor(0.1);
    EXPECT_TRUE(step->isBackKeyEnabled());
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(step->count("transition"), 0);
}

TEST_F(MiniGameBaseTest, TheDefaultHandlersOnlyLogTheirNames) {
    // Overrides nothing but init, so the calls below reach the base class's own handlers.
    struct Plain : MiniGameBase {
        bool init() override { return initWithIsFirstStep(false); }
    };
    auto* step = new Plain();
    ASSERT_TRUE(step->init());
    step->autorelease();
    // Building the step may log too; from here on the log holds just what the handlers write.
    folder->log.lines.clear();
    step->cameraHander();
    step->manualNextStepHander();
    step->playStepOverSound();
    step->addHeartOverHander();
    step->transitionInActionOver();
    // Five calls but four lines: playStepOverSound leaves nothing in the log. The comparison is
    // exact, so an extra line or another order fails as well.
    EXPECT_EQ(folder->log.lines,
              (std::vector<std::string>{"MiniGameBase::cameraHander", "MiniGameBase::manualNextStepHander",
                                        "MiniGameBase::addHeartOverHander", "MiniGameBase::transitionInActionOver"}));
}

TEST_F(MiniGameBaseTest, AHeartFliesForASecondThenPraisesAndAdvancesAfterTheDelay) {
    ProbeStep* step = start(false);
    // Lets the step settle first, so that t0 and the times measured from it belong to the heart
    // alone.
    runFor(0.2);
    const double t0 = eng::Director::getInstance().getTotalTime();
    step->addHeartAction(eng::Vec2(300, 400), 2.f);
    std::vector<eng::Node*> hearts = atZ(step, MiniGameBase::kHeartZ);
    ASSERT_EQ(hearts.size(), 1u);
    eng::Node* heart = hearts[0];
    EXPECT_EQ(heart->getPosition(), eng::Vec2(300, 400));
    // The label's position is given in the heart frame's space, the flying heart's in the step's.
    // Going through world space makes the two comparable, as long as the step itself has not been
    // moved.
    const eng::Vec2 counter = step->heartFrame->convertToWorldSpace(step->heartCountLabel->getPosition());

    // 0.95 and then 1.05 seconds enclose the landing. Nothing is stored or played before it: the
    // heart counts on arrival, not when it is sent off.
    runFor(0.95);
    EXPECT_NE(heart->getPosition(), counter);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 0);
    EXPECT_EQ(plays("common_001"), 0);
    runFor(0.1);
    EXPECT_NEAR(heart->getPosition().x, counter.x, 1e-3);
    EXPECT_NEAR(heart->getPosition().y, counter.y, 1e-3);
    // A landed heart is hidden but still exists, which is why it can be asked here. It has left
    // the layer by the time the step advances.
    EXPECT_FALSE(heart->isVisible());
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 1);
    EXPECT_EQ(step->heartCountLabel->getString(), "1");
    EXPECT_EQ(plays("common_001"), 1);
    ASSERT_EQ(step->count("praise"), 1);
    // The tolerance is 0.025 seconds, one and a half frames at sixty a second, because a handler
    // can run only on a frame and not at the exact moment.
    EXPECT_NEAR(step->at("praise") - t0, 1.0, 1.5 / 60);
    EXPECT_EQ(step->count("over"), 0);

    // The delay of 2 counts from the landing, not from the call: 1 + 2 = 3 seconds after t0. The
    // checks fall at 2.95 and 3.15.
    runFor(1.9);
    EXPECT_EQ(step->count("over"), 0);
    runFor(0.2);
    ASSERT_EQ(step->count("over"), 1);
    EXPECT_NEAR(step->at("over") - t0, 3.0, 1.5 / 60);
    EXPECT_TRUE(atZ(step, MiniGameBase::kHeartZ).empty());
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 1);
}

TEST_F(MiniGameBaseTest, TheFlightBendsThroughItsControlPoints) {
    ProbeStep* step = start(false);
    const eng::Vec2 s(300, 400);
    step->addHeartAction(s, 1.f);
    eng::Node* heart = atZ(step, MiniGameBase::kHeartZ).at(0);
    const eng::Vec2 t = step->heartFrame->convertToWorldSpace(step->heartCountLabel->getPosition());
    // The first control point is (270, 530). The second is the midpoint between (270, 430) and the
    // target, moved by (100, 100): for a target of (400, 1100) that would be (335, 765) and then
    // (435, 865).
    const eng::BezierConfig curve{s + eng::Vec2(-30, 130), ((s + eng::Vec2(-30, 30)) + t) / 2.f + eng::Vec2(100, 100), t};
    // Away from the middle, where the two control points weigh differently.
    for (float at : {0.25f, 0.5f, 0.75f}) {
        SCOPED_TRACE(at);
        // The steps add up to 0.25, 0.5 and 0.75 seconds, and as the flight takes one second, the
        // elapsed time is also the fraction along the curve. At 0.25 a cubic curve weighs its
        // control points about 0.42 and 0.14, so swapping them would show; at 0.5 both weigh 0.375
        // and it would not.
        runFor(0.25);
        const eng::Vec2 expected = eng::BezierTo::pointAt(s, curve, at);
        EXPECT_NEAR(heart->getPosition().x, expected.x, 2.f);
        EXPECT_NEAR(heart->getPosition().y, expected.y, 2.f);
    }
}

TEST_F(MiniGameBaseTest, AHeartLandingWhileTheLayerLeavesIsStoredWithoutPraiseOrAdvance) {
    // A hand-over marks the layer leaving; so does going home.
    for (bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "hand-over");
        ProbeStep* step = start(false);
        // Still asked after the hub took over.
        eng::RefGuard keep(step);
        runFor(0.2);
        // Taken anew in each round, because hearts stored in the first may still be counted in the
        // second.
        const int before = HeartDataHander::getHasHeartNums();
        step->addHeartAction(eng::Vec2(100, 100), 1.f);
        runFor(0.5);
        // The heart is halfway through its flight here. Both branches leave the step with a heart
        // still in the air, once through the real way home and once by the flag alone.
        if (home) step->gobackMain();
        else step->isLeaving = true;
        // Long enough for the remaining half second of flight and the one-second delay, so praise
        // or an advance would have come by now if it were still due.
        runFor(3.0);
        EXPECT_EQ(HeartDataHander::getHasHeartNums(), before + 1);
        EXPECT_EQ(step->count("praise"), 0);
        EXPECT_EQ(step->count("over"), 0);
        eng::Director::getInstance().reset();
    }
}

TEST_F(MiniGameBaseTest, AHeartInFlightWhenTheLayerIsTakenOutIsStoredOnce) {
    ProbeStep* step = start(false);
    step->addHeartAction(eng::Vec2(100, 100), 1.f);
    step->addHeartAction(eng::Vec2(200, 100), 1.f);
    runFor(0.5);
    // The scene's hold on the layer ends with the next line. The guard keeps it alive, so it can
    // be asked and put back on the stage.
    eng::RefGuard keep(step);
    step->removeFromParentAndCleanup(false);
    // No time has passed since the removal: the hearts are stored in the course of the call
    // itself, not on a later frame.
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 2);
    // Both hearts are still children although they have been counted. Being on the layer therefore
    // does not mean that a heart is yet to be stored.
    EXPECT_TRUE(atZ(step, MiniGameBase::kHeartZ).size() == 2);
    // Back on the stage, the stopped hearts do not land a second time.
    scene->addChild(step);
    runFor(3.0);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 2);
    EXPECT_EQ(step->count("praise"), 0);
    EXPECT_EQ(plays("common_001"), 0);
}

TEST_F(MiniGameBaseTest, GoingHomeTwiceChangesTheSceneOnce) {
    ProbeStep* step = start(true);
    // Keeps the old scene's address taken, which leftForTheHub needs for its comparison at the
    // end.
    eng::RefGuard keep(scene);
    // Past the 0.6 seconds of a first step; before that the back key would do nothing.
    runFor(0.7);
    step->setSuccessOver();
    // The back key, the home button and a step's call in the same frame.
    backKey();
    // Set within the call, before any frame has run. The three attempts that follow find the step
    // already leaving, and so add neither an interstitial nor a button sound.
    EXPECT_TRUE(step->isLeaving);
    EXPECT_FALSE(step->isBackKeyEnabled());
    step->gobackMain(nullptr);
    step->gobackMain();
    backKey();
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(plays("button"), 1);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(MiniGameBaseTest, HomeBeforeSettlingKeepsTheBackKeyAndBannerOff) {
    ProbeStep* step = start(true);
    runFor(0.3);
    step->gobackMain();
    // 0.3 + 0.4 passes the 0.6 seconds at which the step would have settled. Leaving has to call
    // that off, or the banner and the back key would come on during the way home.
    runFor(0.4);
    EXPECT_FALSE(step->isBackKeyEnabled());
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(step->count("transition"), 0);
}

TEST_F(MiniGameBaseTest, TheBackKeyWaitsForSettlingAndLeavesAnOpenPhotoViewAlone) {
    struct Case {
        bool firstStep;
        double early, settled;
    } cases[] = {{true, 0.5, 0.15}, {false, 0.05, 0.1}};
    // Each row has one wait that ends before settling and one that carries on past it: 0.5 and
    // 0.65 seconds for a first step, 0.05 and 0.15 for a later one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstStep ? "first step" : "later step");
        folder->picture("pv_frame.png", 500, 760);
        ProbeStep* step = start(c.firstStep);
        runFor(c.early);
        backKey();
        EXPECT_FALSE(step->isLeaving);
        EXPECT_EQ(plays("button"), 0);
        runFor(c.settled);

        PhotoView* view = PhotoView::create(eng::Sprite::createWithTexture(eng::Texture::createWithSize(40, 60)), false);
        ASSERT_NE(view, nullptr);
        // The view takes itself off the step, and its parent is asked for after that.
        eng::RefGuard keepView(view);
        step->addChild(view, 888);
        backKey();
        // The view closes itself; the step stays.
        EXPECT_FALSE(step->isLeaving);
        // This one belongs to the photo view, since the step has not left. Going home then adds
        // the second.
        EXPECT_EQ(interstitials(), 1);
        runFor(0.3);
        ASSERT_EQ(view->getParent(), nullptr);

        backKey();
        EXPECT_TRUE(step->isLeaving);
        EXPECT_EQ(plays("button"), 1);
        EXPECT_EQ(interstitials(), 2);
        // Stage, sound log and requests are all emptied, because the next row expects its counts
        // to start from zero again.
        eng::Director::getInstance().reset();
        eng::AudioEngine::getInstance().clearCallLog();
        requests.clear();
    }
}

TEST_F(MiniGameBaseTest, TheCoverFadesThenCuesTheStep) {
    // A later step gives no cue when it settles, so the one counted below can only come from the
    // cover.
    ProbeStep* step = start(false);
    step->transitionInAction();
    std::vector<eng::Node*> covers = atZ(step, MiniGameBase::kTransitionZ);
    ASSERT_EQ(covers.size(), 1u);
    // 100 x 200 over 768 x 1152: the width decides.
    EXPECT_FLOAT_EQ(covers[0]->getScale(), 7.68f);
    // The scale is the larger of 768 / 100 = 7.68 and 1152 / 200 = 5.76. With the smaller one a
    // centred cover would leave strips open at the sides.
    EXPECT_EQ(covers[0]->getPosition(), eng::Vec2(384, 576));
    // 0.45 and then 0.55 seconds enclose the half second of the fade. The cover has left the layer
    // once the step has been cued.
    runFor(0.45);
    EXPECT_EQ(step->count("transition"), 0);
    runFor(0.1);
    EXPECT_EQ(step->count("transition"), 1);
    EXPECT_TRUE(atZ(step, MiniGameBase::kTransitionZ).empty());
}

TEST_F(MiniGameBaseTest, ACoverThatEndsAfterHomeWasPressedCuesNothing) {
    ProbeStep* step = start(false);
    eng::RefGuard keep(scene);
    runFor(0.2);
    step->transitionInAction();
    runFor(0.2);
    step->gobackMain();
    // The cover started at 0.2 and would end at 0.7. This wait reaches 0.8, so a cue would have
    // been counted. The guard on the scene keeps the step there to be asked.
    runFor(0.4);
    EXPECT_EQ(step->count("transition"), 0);
}

TEST_F(MiniGameBaseTest, ACameraPressDuringTheFlashIsIgnored) {
    ProbeStep* step = start(false);
    step->goCamera();
    runFor(0.2);
    // Falls within the flash of the first press: it adds no second flash, sound or handler call.
    // Once the flash is gone, at 0.55 seconds, a press counts again.
    step->goCamera();
    EXPECT_EQ(atZ(step, MiniGameBase::kCameraFlashZ).size(), 1u);
    EXPECT_EQ(plays("camera"), 1);
    runFor(0.35);
    EXPECT_EQ(step->count("camera"), 1);
    EXPECT_TRUE(atZ(step, MiniGameBase::kCameraFlashZ).empty());
    step->goCamera();
    EXPECT_EQ(plays("camera"), 2);
    runFor(0.6);
    EXPECT_EQ(step->count("camera"), 2);
}

TEST_F(MiniGameBaseTest, ButtonSwitchesShowHintsAndTheSecondHomeButtonComesOnce) {
    ProbeStep* step = start(false);
    eng::RefGuard keep(step);
    step->setCameraVisible(true);
    EXPECT_TRUE(step->cameraButton->isVisible());
    eng::Node* hint = step->cameraButton->getChildByTag(MiniGameBase::kHintTag);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getZOrder(), 888);
    EXPECT_EQ(hint->getPosition(), eng::Vec2(45, 45));
    // Hiding takes the hint off the button rather than hiding it along, so showing the button
    // again starts from a button without one.
    step->setCameraVisible(false);
    EXPECT_EQ(step->cameraButton->getChildByTag(MiniGameBase::kHintTag), nullptr);

    // The second argument becomes the button's click sound. Showing also adds a hint and starts
    // one action; hiding has to end both, or they would pile up with each showing.
    step->setManualNextStepVisible(true, false);
    EXPECT_TRUE(step->nextStepButton->isVisible());
    EXPECT_FALSE(step->nextStepButton->buttonSound);
    EXPECT_NE(step->nextStepButton->getChildByTag(MiniGameBase::kHintTag), nullptr);
    EXPECT_EQ(step->nextStepButton->numberOfRunningActions(), 1u);
    step->manualNextStep(nullptr);
    EXPECT_EQ(step->count("next"), 1);
    step->setManualNextStepVisible(false, true);
    EXPECT_FALSE(step->nextStepButton->isVisible());
    EXPECT_EQ(step->nextStepButton->getChildByTag(MiniGameBase::kHintTag), nullptr);
    EXPECT_EQ(step->nextStepButton->numberOfRunningActions(), 0u);

    step->setAllVisible(false);
    EXPECT_FALSE(step->buttonMenu->isVisible());
    EXPECT_FALSE(step->heartFrame->isVisible());
    // Gives the camera button a hint while everything is hidden, so there is one for setAllVisible
    // to drop.
    step->setCameraVisible(true);
    const eng::Vec2 camera = step->cameraButton->getPosition();
    step->setAllVisible(true);
    // The second call must change nothing. The camera button makes room by sliding 110 to the
    // left, and repeating that would put it 220 away.
    step->setAllVisible(true);
    EXPECT_TRUE(step->buttonMenu->isVisible());
    EXPECT_TRUE(step->heartFrame->isVisible());
    EXPECT_EQ(step->cameraButton->getChildByTag(MiniGameBase::kHintTag), nullptr);
    // Gives the slide time to finish before the position is compared exactly.
    runFor(0.6);
    EXPECT_EQ(step->cameraButton->getPosition(), camera - eng::Vec2(110, 0));
    EXPECT_TRUE(step->nextStepButton->isVisible());
    EXPECT_TRUE(step->nextStepButton->buttonSound);
    EXPECT_EQ(step->nextStepButton->getTarget(), step);
    // Pressing it now goes home.
    step->nextStepButton->activate();
    EXPECT_TRUE(step->isLeaving);
    // Still the one from the direct call above: the button now leads home and no longer to the
    // manual next step.
    EXPECT_EQ(step->count("next"), 1);
    // A full round of hiding and showing must not move the camera button again either.
    step->setAllVisible(false);
    step->setAllVisible(true);
    runFor(0.6);
    EXPECT_EQ(step->cameraButton->getPosition(), camera - eng::Vec2(110, 0));
}

TEST_F(MiniGameBaseTest, TheManagedParticleSystemIsHeldAndHandedOver) {
    ProbeStep* step = start(false);
    eng::ParticleSystem* first = step->createParticleSystem("spark.plist", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(step->getCurParticle(), first);
    EXPECT_FALSE(first->isActive());
    EXPECT_FALSE(first->isAutoRemoveOnFinish());
    // createParticleSystem does not put the system on the layer. The caller chooses the parent,
    // while the step keeps its own hold on it for play and stop.
    step->addChild(first);
    step->playParticleSystem();
    EXPECT_TRUE(first->isActive());
    step->stopParticleSystem();
    EXPECT_FALSE(first->isActive());
    // Running again, so that the checks after the replacement show the old system being stopped by
    // it.
    step->playParticleSystem();

    folder->picture("spark_tex.png", 8, 8);
    eng::ParticleSystem* second = step->createParticleSystem("spark.plist", "spark_tex.png");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(step->getCurParticle(), second);
    EXPECT_FALSE(first->isActive());
    // The replaced system is stopped and left to remove itself when its last particles are gone,
    // instead of vanishing from the screen at once.
    EXPECT_TRUE(first->isAutoRemoveOnFinish());
    EXPECT_EQ(second->getTexture(), eng::TextureCache::getInstance().addImage("spark_tex.png"));

    // The step holds its system even when a parent lets it go.
    step->addChild(second);
    step->removeChild(second);
    // Removing the child ends the layer's hold and draining ends the pool's. What keeps the system
    // alive for the next call is the step's own reference.
    eng::AutoreleasePool::current().drain();
    step->playParticleSystem();
    EXPECT_TRUE(step->getCurParticle()->isActive());
    step->removeParticleSystem();
    EXPECT_EQ(step->getCurParticle(), nullptr);

    // A missing file leaves nothing to manage.
    EXPECT_EQ(step->createParticleSystem("missing.plist", nullptr), nullptr);
    EXPECT_EQ(step->getCurParticle(), nullptr);
    // With nothing managed, all three calls have to do nothing; there is no result to compare,
    // just their return.
    step->playParticleSystem();
    step->stopParticleSystem();
    step->removeParticleSystem();
    EXPECT_TRUE(logged("missing.plist"));
}

TEST_F(MiniGameBaseTest, BubblesStartOnTheirPathAndComeBackToItsStart) {
    ProbeStep* step = start(false);
    struct Case {
        int path;
        eng::Vec2 start;
        float scale;
        double duration;
    } cases[] = {
        {0, {450, 450}, 1.0f, 8},  {1, {200, 200}, 0.9f, 9}, {3, {600, 200}, 0.9f, 9},
        {7, {600, 600}, 0.9f, 9},  {8, {400, 250}, 0.8f, 8}, {-1, {400, 250}, 0.8f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        eng::Sprite* bubble = eng::Sprite::createWithTexture(eng::Texture::createWithSize(20, 20));
        step->addChild(bubble);
        step->setBubbleAction(bubble, c.path, eng::Vec2(400, 400));
        EXPECT_EQ(bubble->getPosition(), c.start);
        EXPECT_FLOAT_EQ(bubble->getScale(), c.scale);
        // Checking at half time and at the end pins the duration: the bubble has to be away from
        // its start after one half and back there after the other.
        runFor(c.duration / 2);
        EXPECT_GT(bubble->getPosition().distance(c.start), 1.f);
        runFor(c.duration / 2);
        EXPECT_LT(bubble->getPosition().distance(c.start), 2.f);
        EXPECT_EQ(bubble->getOpacity(), 255);
        bubble->removeFromParent();
    }
    // A null bubble is accepted and ignored.
    step->setBubbleAction(nullptr, 0, eng::Vec2());
}

TEST_F(MiniGameBaseTest, ATipPulsesFromInvisible) {
    ProbeStep* step = start(false);
    for (bool plain : {true, false}) {
        eng::Sprite* tip = step->createTip(1.5f, plain);
        EXPECT_EQ(tip->getParent(), nullptr);
        EXPECT_EQ(tip->getOpacity(), 0);
        // The width tells which of the two pictures was taken: 50 for the plain tip, 60 for the
        // other.
        EXPECT_EQ(tip->getContentSize().width, plain ? 50.f : 60.f);
        // The tip comes without a parent and the caller adds it, so the waits below are counted
        // from here.
        step->addChild(tip);
        runFor(0.6);
        EXPECT_FLOAT_EQ(tip->getScale(), 1.5f);
        EXPECT_EQ(tip->getOpacity(), 255);
        // Near the end of the spin's fade-out, just before the next round.
        runFor(2.38);
        EXPECT_NEAR(tip->getScale(), 2.0f, 0.05f);
        EXPECT_LT(tip->getOpacity(), 30);
    }
}

TEST_F(MiniGameBaseTest, TheSuccessLookTakesARandomBackgroundAndDropsTheTitle) {
    ProbeStep* step = start(false);
    // 6004 leaves 4 when divided by 6, and background 4 is the one expected below. The large
    // multiple shows that a raw value far beyond the number of pictures is brought into range.
    eng::Random::setSource([] { return std::uint32_t(6 * 1000 + 4); });
    eng::Sprite* background = eng::Sprite::createWithTexture(eng::Texture::createWithSize(10, 10));
    step->addChild(background);
    step->randSuccessBg(background);
    // The source is shared by everything that draws random numbers. It is put back before the
    // checks, so that an early return from a failed assertion cannot leave the fixed value to
    // later tests.
    eng::Random::setSource({});
    EXPECT_EQ(background->getTexture(), eng::TextureCache::getInstance().addImage("comm_success_bg4.jpg"));
    // The sprite was 10 x 10; it has to take on the size of its new picture, not just the texture.
    EXPECT_EQ(background->getContentSize(), eng::Size(64, 96));

    eng::Node* title = atZ(step, MiniGameBase::kSuccessTitleZ).at(0);
    // The title starts 200 above the top edge at 1152, out of sight, and comes to rest 75 below
    // it.
    EXPECT_EQ(title->getPosition(), eng::Vec2(384, 1152 + 200));
    runFor(1.6);
    EXPECT_EQ(title->getPosition(), eng::Vec2(384, 1152 - 75));
    EXPECT_EQ(atZ(step, MiniGameBase::kSuccessFrameZ).at(0)->getPosition(), eng::Vec2(384, 100));
    auto* sparkle = dynamic_cast<eng::ParticleSystem*>(atZ(step, MiniGameBase::kSuccessParticleZ).at(0));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPosition(), eng::Vec2(384, 0));
}

}  // namespace
