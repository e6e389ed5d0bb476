/*
 * Shows the title screen and leads from it to the hub. init places the pictures and calls
 * showButton, and the rest runs on timers: title sound and back key at 0.5 s, the more-games
 * button at 1 s, the play button fading in from 1.5 s to 2.5 s and breathing after that. gotoGame
 * can cut in at any point of this. It sets isPlayPressed and isLeaving, which the timed methods
 * check so that they don't undo what it did.
 */
#include "app/StartScene.h"

#include "app/GamePictures.h"
#include "app/GameSettings.h"
#include "app/HealthNotice.h"
#include "app/InfoDialog.h"
#include "app/MainScene.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"

namespace {

constexpr double kDebounce = 0.4;
constexpr float kPlayScale = 1.075f;
constexpr float kPlayBreathScale = 1.025f;
constexpr float kBreathTime = 0.6f;
// Shared by the title picture and the logo particles, so that the two stay on the same spot.
const eng::Vec2 kTitleOffset(18, 296);

// The part of the design area that is really on screen. Its origin need not be (0, 0), so
// positions here start from the origin or the centre and not from zero.
struct Visible {
    eng::Vec2 origin;
    eng::Size size;
    eng::Vec2 centre() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
};

Visible visible() {
    eng::Director& d = eng::Director::getInstance();
    return {d.getVisibleOrigin(), d.getVisibleSize()};
}

void addParticle(eng::Node* parent, const char* file, const eng::Vec2& at, int z) {
    eng::ParticleSystem* p = eng::ParticleSystem::create(file);
    // A particle file that cannot be loaded costs only the effect; the screen goes on without it.
    if (!p) return;
    p->setPosition(at);
    parent->addChild(p, z);
}

}  // namespace

// The scene is returned even when the layer fails, and is then empty. A built layer is
// autoreleased and kept by the scene as its child; a failed one has no other owner and is deleted
// here.
eng::Scene* StartScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new StartScene();
    if (layer->init()) {
        layer->autorelease();
        scene->addChild(layer);
    } else {
        eng::engineLog("StartScene: the title layer could not be built");
        delete layer;
    }
    return scene;
}

StartScene::~StartScene() { GamePictures::purgeWith(this); }

bool StartScene::init() {
    if (!eng::Layer::init()) return false;
    // The volume of -1 asks for the one given in the sound table.
    NQAudio::sound.playBackgroundMusic("BGM:homePage", -1.f);
    isPlayPressed = false;
    isLeaving = false;

    const Visible v = visible();
    eng::Sprite* bg = GamePictures::sprite("ss_bg.jpg");
    bg->setPosition(v.centre());
    addChild(bg, 0);

    eng::Sprite* title = GamePictures::sprite("ss_title.png");
    title->setPosition(v.centre() + kTitleOffset);
    title->setOpacity(0);
    addChild(title, 1);
    // The title is silent and clear for 0.5 s, then the sound starts together with the 1.5 s fade,
    // which ends at 2 s.
    title->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f),
                                           eng::CallFunc::create(this, &StartScene::titleSound),
                                           eng::FadeIn::create(1.5f)));

    eng::Sprite* top = GamePictures::sprite("ss_bg_top.png");
    top->setPosition(v.centre() + eng::Vec2(-3, 75));
    // Drawing order in this layer: background 0, title 1, this picture 3, logo particles 4, the
    // menu 5, the particles at the play button 6.
    addChild(top, 3);

    showButton();
    HealthNotice::addTo(this, eng::Color3B(255, 255, 255));
    return true;
}

void StartScene::showButton() {
    const Visible v = visible();
    const eng::Size frame = eng::Director::getInstance().getView().getFrameSize();
    // Moves the sound button 30 to the right on wide frames. A frame of 1536 by 2048 has the ratio
    // 0.75 and gets 30; one of 768 by 1152 has 0.667, just under the limit, and gets 0.
    const float k = frame.height > 0 && frame.width / frame.height >= 0.67f ? 30.f : 0.f;

    auto make = [this](eng::Sprite* picture, void (StartScene::*handler)(eng::Ref*), bool scaleEffect,
                       bool sound) {
        return MenuItemSpritePem::createMenuItemSpritePem(picture, this, handler, scaleEffect, kDebounce, sound);
    };
    MenuItemSpritePem* info = make(eng::Sprite::create(), &StartScene::gotoInfo, true, false);
    MenuItemSpritePem* sound = make(eng::Sprite::create(), &StartScene::switchSoundEnable, true, true);
    MenuItemSpritePem* play = make(GamePictures::sprite("ss_play.png"), &StartScene::gotoGame, false, false);
    MenuItemSpritePem* parents =
        make(GamePictures::sprite(GamePictures::localized("ss_parents.png")), &StartScene::gotoParents, true, true);
    MenuItemSpritePem* privacy = make(GamePictures::sprite("ss_privacy_cn.png"), &StartScene::gotoPrivacy, true, true);
    MenuItemSpritePem* channel = make(GamePictures::sprite("ss_oppo.png"), &StartScene::gotoOppo, false, true);

    eng::Menu* menu = eng::Menu::create();
    // With the menu at the origin an item's position is also a position in this layer, which
    // playAction relies on for its particles.
    menu->setPosition(eng::Vec2());
    addChild(menu, 5);
    for (MenuItemSpritePem* item : {info, sound, play, parents, privacy, channel}) {
        // An item that could not be made is left out here and skipped in the placing below, so the
        // others still appear.
        if (item) menu->addChild(item);
    }

    if (info) {
        info->setPosition(v.origin.x + 50, v.origin.y + 30);
        info->setVisible(false);
    }
    if (sound) {
        sound->setPosition(v.origin.x + v.size.width - 220 + k, v.origin.y + 30);
        sound->setVisible(false);
    }
    if (play) {
        play->setPosition(v.centre() + eng::Vec2(20, 60));
        play->setOpacity(0);
        // The breathing starts from this scale, so there is no jump when playAction takes over.
        play->setScale(kPlayScale);
        // The wait of 1.5 s and the fade of 1 s bring playAction at 2.5 s. The sequence runs on
        // the button itself, so stopping the button's actions also cancels that call.
        play->runAction(eng::Sequence::create(eng::DelayTime::create(1.5f), eng::FadeIn::create(1.0f),
                                              eng::CallFuncN::create(this, &StartScene::playAction)));
    }
    if (parents) {
        // The box gives the size as drawn; half of it plus the margin keeps the whole picture
        // inside the visible corner.
        const eng::Rect box = parents->boundingBox();
        parents->setPosition(v.origin.x + box.size.width / 2 + 15,
                             v.origin.y + v.size.height - box.size.height / 2 - 15);
    }
    if (privacy) {
        const eng::Rect box = privacy->boundingBox();
        privacy->setPosition(v.origin.x + v.size.width - box.size.width / 2 - 15,
                             v.origin.y + v.size.height - box.size.height / 2 - 20);
    }
    if (channel) {
        channel->setPosition(v.origin.x + 100, v.origin.y + 300);
        channel->setVisible(RXUtils::getTovakChannel() == "OPPO");
    }

    // Runs one second from now whether or not play has been pressed by then, hence the check in
    // showMoreGame.
    scheduleOnce(eng::scheduleSelector(&StartScene::showMoreGame), 1.0f);
}

void StartScene::titleSound() {
    // A press on play before now has already left; the title stays quiet
    // and the back key stays off for the fade.
    if (isLeaving) return;
    // The back key works from this moment on, not from the start of the scene.
    setBackKeyEnabled(true);
    NQAudio::sound.play("Title:title_001");
}

// One breath takes 1.2 s: 0.6 s down from 1.075 to 1.025 and 0.6 s back up. It goes on until
// gotoGame stops the button's actions.
void StartScene::playAction(eng::Node* node) {
    if (!node) return;
    node->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kBreathTime, kPlayBreathScale), eng::ScaleTo::create(kBreathTime, kPlayScale))));
    const Visible v = visible();
    addParticle(this, "home_logo.plist", v.centre() + kTitleOffset, 4);
    addParticle(this, "playTip.plist", node->getPosition() + eng::Vec2(30, 20), 6);
}

void StartScene::showMoreGame(float) {
    // gotoGame hides this button, and a timer firing after the press would bring it back over the
    // fade.
    if (!isPlayPressed) JNICommon::showMoreGameButton(0, 0, 2, 2, true);
}

// Prepares the leaving first and builds the hub afterwards. isLeaving is set only once the scene
// change is under way, so a failed hub leaves the play button open to another press, while a
// second press during the 0.5 s fade does nothing.
void StartScene::gotoGame(eng::Ref* sender) {
    if (isLeaving) return;
    setBackKeyEnabled(false);
    // Stops what is sounding before the click is played; the other way round the click would be
    // cut off too.
    NQAudio::sound.stopAllSounds();
    NQAudio::sound.play("Common:button");
    // Ends the breathing, or the fade-in with its pending call of playAction when the press came
    // early.
    if (auto* button = dynamic_cast<eng::Node*>(sender)) button->stopAllActions();
    isPlayPressed = true;
    JNICommon::hideMoreGameButton();
    eng::Scene* hub = MainScene::scene();
    if (!hub) {
        eng::engineLog("StartScene: no hub scene to go to");
        // Takes back the switching off above, since the player stays on this screen.
        setBackKeyEnabled(true);
        return;
    }
    eng::Director::getInstance().replaceScene(hub, kToHubFade, eng::Color3B::white());
    isLeaving = true;
}

void StartScene::gotoParents(eng::Ref*) { JNICommon::showForParentsDialog(); }

void StartScene::gotoPrivacy(eng::Ref*) { RXUtils::showForParentDialog("bId", gamesettings::kPrivacyPageAddress); }

void StartScene::gotoOppo(eng::Ref*) { RXUtils::callaction_void(7000, ""); }

// The dialog is deleted by hand if its init fails; otherwise autorelease hands it to this layer as
// its child. The tag is what backKeyPressed looks for.
void StartScene::gotoInfo(eng::Ref*) {
    auto* dialog = new InfoDialog();
    if (!dialog->init()) {
        eng::engineLog("StartScene: the info dialog could not be built");
        delete dialog;
        return;
    }
    dialog->autorelease();
    dialog->setTag(kInfoDialogTag);
    addChild(dialog, kInfoDialogZOrder);
}

void StartScene::switchSoundEnable(eng::Ref* sender) {
    // Both states are read before either is changed, because the picture below is chosen from the
    // old ones.
    const bool musicMuted = NQUtils::getIsBGMusicMute();
    const bool effectsMuted = NQUtils::getIsEffectMute();
    NQUtils::setIsBGMusicMute(!musicMuted);
    NQUtils::setIsEffectMute(!effectsMuted);
    auto* item = dynamic_cast<MenuItemSpritePem*>(sender);
    if (!item) return;
    // The sound-on picture appears only when both were muted and so both are now on. If only the
    // music was muted, the flip mutes the effects instead and the off picture is shown.
    item->setNormalImage(GamePictures::sprite(musicMuted && effectsMuted ? "ss_sound.png" : "ss_sound_off.png"));
}

void StartScene::backKeyPressed() {
    // While the info dialog is open the key must not bring up the exit question behind it.
    if (getChildByTag(kInfoDialogTag)) return;
    JNICommon::exitAppConfirm();
    NQAudio::sound.play("Common:button03");
}
