/*
 * Builds the buttons and heart counter of a step, settles the step by a one-shot timer and carries
 * it to its end, going home. The handlers a step may override are plain log lines or empty here,
 * so a step gets only the events it cares about. The next-step button starts out calling
 * manualNextStepHander; after setAllVisible(true) it is moved over to gobackMain. isLeaving ties
 * the parts together: once it is set, the settling timer leaves the back key off and a second way
 * home does nothing.
 */
#include "frame/MiniGameBase.h"

#include <algorithm>
#include <string>

#include "app/ActionEffects.h"
#include "app/GamePictures.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameController.h"
#include "frame/MiniGameLayout.h"
#include "frame/PhotoView.h"
#include "platform/JNICommon.h"

namespace {

constexpr double kButtonInterval = 0.4;
constexpr float kHintMoveTime = 0.5f;
constexpr float kJellyTime = 0.4f;

}  // namespace

// The particle system is let go before the purge, so a picture that only it was holding can count
// as unused by then.
MiniGameBase::~MiniGameBase() {
    eng::safeRelease(curParticle);
    eng::TextureCache::getInstance().removeUnusedTextures();
}

bool MiniGameBase::initWithIsFirstStep(bool firstStep) {
    if (!eng::Layer::init()) return false;
    isFirstStep = firstStep;
    isSuccessOver = false;
    isLeaving = false;
    isNextChangedToHome = false;
    eng::safeRelease(curParticle);
    buildChrome();
    // The back key is switched on by this one-shot and not here, so for the first 0.6 s of a first
    // step, or 0.1 s of a later one, this class has not enabled it yet.
    scheduleOnce(eng::scheduleSelector(&MiniGameBase::enableAdmobAndCleanUpTexture),
                 isFirstStep ? kFirstStepSettle : kLaterStepSettle);
    return true;
}

void MiniGameBase::buildChrome() {
    const minigame::Visible v = minigame::visible();

    MenuItemSpritePem* home = MenuItemSpritePem::createMenuItemSpritePem(
        GamePictures::sprite("comm_mainBtn.png"), this, &MiniGameBase::gobackMain, true, kButtonInterval, true);
    const eng::Size homeSize = home->boundingBox().size;
    home->setPosition(v.origin.x + homeSize.width / 2.f + 5.f, v.top() - homeSize.height / 2.f - 25.f);

    // The camera and next-step buttons are placed by the same formula in the same top right
    // corner, and both start hidden. A step that wants both at once has to move one aside, as
    // changeNextStepToOverAndShow does.
    cameraButton = MenuItemSpritePem::createMenuItemSpritePem(GamePictures::sprite("comm_cameraBtn.png"), this,
                                                              &MiniGameBase::goCamera, true, kButtonInterval, false);
    const eng::Size cameraSize = cameraButton->boundingBox().size;
    cameraButton->setPosition(v.right() - cameraSize.width / 2.f - 5.f, v.top() - cameraSize.height / 2.f - 25.f);
    cameraButton->setVisible(false);

    nextStepButton = MenuItemSpritePem::createMenuItemSpritePem(
        GamePictures::sprite("comm_nextStepBtn.png"), this, &MiniGameBase::manualNextStep, true, kButtonInterval, true);
    const eng::Size nextSize = nextStepButton->boundingBox().size;
    nextStepButton->setPosition(v.right() - nextSize.width / 2.f - 5.f, v.top() - nextSize.height / 2.f - 25.f);
    nextStepButton->setVisible(false);

    buttonMenu = eng::Menu::createWithItems({home, cameraButton, nextStepButton});
    // With the menu at zero, button positions worked out from the visible area hold unchanged in
    // the layer's space.
    buttonMenu->setPosition(eng::Vec2());
    addChild(buttonMenu, kButtonMenuZ);

    heartFrame = GamePictures::sprite("comm_heartFrame.png");
    heartFrame->setPosition(v.centreX(), v.top() - heartFrame->boundingBox().size.height / 2.f);
    addChild(heartFrame, kHeartFrameZ);

    heartCountLabel = eng::BitmapFontLabel::create(std::to_string(HeartDataHander::getHasHeartNums()), "numbers.fnt");
    const eng::Size frameSize = heartFrame->boundingBox().size;
    heartCountLabel->setPosition(frameSize.width / 2.f + 12.f, frameSize.height / 2.f - 4.f);
    // As a child of the frame the label is placed in the frame's own space and is hidden along
    // with it, so setAllVisible need not touch it.
    heartFrame->addChild(heartCountLabel);
}

void MiniGameBase::enableAdmobAndCleanUpTexture(float) {
    // Home pressed before the step settled: the hub takes over the banner
    // and the back key stays off.
    if (!isLeaving) {
        setBackKeyEnabled(true);
        if (isFirstStep) {
            JNICommon::showAdmob();
            transitionInActionOver();
        }
    }
    // Runs in later steps and for a layer that is leaving as well, since it depends on neither
    // flag.
    eng::TextureCache::getInstance().removeUnusedTextures();
}

void MiniGameBase::cameraHander() { eng::engineLog("MiniGameBase::cameraHander"); }
void MiniGameBase::manualNextStepHander() { eng::engineLog("MiniGameBase::manualNextStepHander"); }
void MiniGameBase::playStepOverSound() {}
void MiniGameBase::addHeartOverHander() { eng::engineLog("MiniGameBase::addHeartOverHander"); }
void MiniGameBase::transitionInActionOver() { eng::engineLog("MiniGameBase::transitionInActionOver"); }

void MiniGameBase::manualNextStep(eng::Ref*) { manualNextStepHander(); }

void MiniGameBase::addHint(eng::Node* button) {
    eng::ParticleSystem* hint = eng::ParticleSystem::create("btnTip.plist");
    if (!hint) return;
    const eng::Size size = button->getContentSize();
    hint->setPosition(size.width / 2.f, size.height / 2.f);
    button->addChild(hint, kHintZ, kHintTag);
}

namespace {

// Takes off one hint, which is enough because the callers remove the old hint before adding
// another. A button without a hint is left as it is.
void removeHint(eng::Node* button) {
    if (eng::Node* hint = button->getChildByTag(MiniGameBase::kHintTag)) button->removeChild(hint);
}

}  // namespace

void MiniGameBase::setCameraVisible(bool visible) {
    cameraButton->setVisible(visible);
    removeHint(cameraButton);
    if (visible) addHint(cameraButton);
}

// The old hint and any running jelly action go first, so repeated calls neither stack sparkles nor
// overlap two jelly effects. Hiding ends there and leaves buttonSound as it was.
void MiniGameBase::setManualNextStepVisible(bool visible, bool playSound) {
    nextStepButton->setVisible(visible);
    removeHint(nextStepButton);
    nextStepButton->stopAllActions();
    if (!visible) return;
    nextStepButton->buttonSound = playSound;
    addHint(nextStepButton);
    nextStepButton->runAction(ActionEffects::jellyEffect(kJellyTime, 0.f));
}

// Switches the menu as a whole, so the buttons keep their own visible flags and a hidden camera
// button stays hidden when the menu returns.
void MiniGameBase::setAllVisible(bool visible) {
    buttonMenu->setVisible(visible);
    heartFrame->setVisible(visible);
    if (visible) changeNextStepToOverAndShow();
}

void MiniGameBase::changeNextStepToOverAndShow() {
    if (isNextChangedToHome) return;
    // Set before the move starts, not when it ends: a second setAllVisible(true) within the half
    // second would otherwise push the camera button aside twice.
    isNextChangedToHome = true;
    removeHint(cameraButton);
    // A next-step button 80 units wide sends the camera button 90 units to the left, which leaves
    // a gap of 10 between two buttons of that width.
    const eng::Vec2 aside =
        cameraButton->getPosition() - eng::Vec2(nextStepButton->boundingBox().size.width + 10.f, 0.f);
    cameraButton->runAction(eng::Sequence::create(eng::MoveTo::create(kHintMoveTime, aside),
                                                  eng::CallFunc::create(this, &MiniGameBase::nextStepToOverHander)));
}

void MiniGameBase::nextStepToOverHander() {
    // gobackMain is overloaded, so the cast picks the form that takes a sender. From here on the
    // button no longer reaches manualNextStep.
    nextStepButton->setTarget(this, static_cast<void (MiniGameBase::*)(eng::Ref*)>(&MiniGameBase::gobackMain));
    setManualNextStepVisible(true, true);
}

void MiniGameBase::gobackMain() {
    // Also stops going home after a hand-over to the next step has set the flag, so the two cannot
    // both change the scene.
    if (isLeaving) return;
    setBackKeyEnabled(false);
    MiniGameController::gobackMainScene(isSuccessOver);
    isLeaving = true;
}

void MiniGameBase::gobackMain(eng::Ref*) { gobackMain(); }

void MiniGameBase::backKeyPressed() {
    for (eng::Node* child : getChildren())
        if (dynamic_cast<PhotoView*>(child)) return;
    gobackMain();
    NQAudio::sound.play("Common:button03");
}

void MiniGameBase::onExit() {
    // Hearts earned but not landed yet are not lost with the layer.
    std::vector<eng::Node*> hearts;
    // The list is emptied before the hearts are stored, so a heart is counted once even if the
    // layer exits again. Hearts that have landed left the list in addHeartAndRefresh.
    hearts.swap(flyingHearts_);
    for (eng::Node* heart : hearts) {
        // Stopping the flight also drops its landing callback, which would store the same heart a
        // second time.
        heart->stopAllActions();
        heart->setVisible(false);
        HeartDataHander::addHeartNums(1);
    }
    eng::Layer::onExit();
}
