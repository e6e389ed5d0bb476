/*
 * Runs the hub's corner menu. Set-up stacks the sound, camera and home buttons, hidden, on the
 * toggle's place; one slide method moves them out or in and keeps the open state. A button's tag
 * holds its slot, from which the slide works out where it goes. Camera and home presses go to the
 * delegate, whereas the sound button changes the mute settings itself.
 */
#include "app/MainMenu.h"

#include <cmath>
#include <vector>

#include "app/GamePictures.h"
#include "app/InfoDialog.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "frame/MainMenuDelegate.h"

namespace {

constexpr double kDebounce = 0.4;
// Gives a missing picture a real size. The slide distances come from the buttons' sizes, so
// zero-sized buttons would sit just a gap apart.
const eng::Size kButtonStandIn(90, 90);

const char* soundPicture(bool on) { return on ? "mmb_music_on.png" : "mmb_music_off.png"; }

}  // namespace

MainMenu::~MainMenu() { GamePictures::purgeWith(this); }

bool MainMenu::init() {
    if (!eng::Layer::init()) return false;
    // Clears the delegate, so the owner has to set it after init and not before.
    delegate = nullptr;
    isOpened = false;

    // Makes one button. A null picture gives it an empty image, and the slot goes into its tag:
    // zero or more counts places downwards from the toggle, a negative slot counts places to the
    // right.
    auto make = [this](const char* picture, void (MainMenu::*handler)(eng::Ref*), bool sound, int slot) {
        eng::Sprite* image = picture ? GamePictures::sprite(picture, kButtonStandIn) : eng::Sprite::create();
        MenuItemSpritePem* b =
            MenuItemSpritePem::createMenuItemSpritePem(image, this, handler, true, kDebounce, sound);
        if (b) b->tag = slot;
        return b;
    };
    switchButton = make("mmb_open.png", &MainMenu::meunOpenCloseSwitch, true, 0);
    // Counts as on when neither music nor effects are muted, the same rule the sound button's
    // picture follows after a press.
    const bool soundOn = !NQUtils::getIsBGMusicMute() && !NQUtils::getIsEffectMute();
    MenuItemSpritePem* sound = make(soundPicture(soundOn), &MainMenu::soundOnOffSwitch, true, 1);
    MenuItemSpritePem* camera = make("mmb_camera.png", &MainMenu::gotoCamera, false, 2);
    moreGameButton = make(nullptr, &MainMenu::gotoMoreGame, false, 3);
    homeButton = make("mmb_home.png", &MainMenu::gotoHome, true, -1);
    // From here on the buttons are used without null tests, so one failure gives up the whole
    // menu.
    if (!switchButton || !sound || !camera || !moreGameButton || !homeButton) return false;

    // The toggle must exist before this call, since its size decides how far its centre lies from
    // the screen edges.
    const eng::Vec2 p = homePosition();
    switchButton->setPosition(p);
    for (MenuItemSpritePem* b : {sound, camera, homeButton}) {
        b->setPosition(p);
        b->setVisible(false);
    }
    // This button is not hidden with the others: it waits one place below the toggle while the
    // menu is closed.
    moreGameButton->setPosition(p.x, p.y - moreGameButton->boundingBox().size.height - kGap);

    itemMenu = eng::Menu::createWithItems({homeButton, moreGameButton, camera, sound, switchButton});
    itemMenu->setPosition(eng::Vec2());
    addChild(itemMenu, 1);
    return true;
}

eng::Vec2 MainMenu::homePosition() const {
    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    // The unscaled size, so that a press effect still running on the toggle
    // does not move the place.
    const eng::Size s = switchButton ? switchButton->getContentSize() : eng::Size();
    // For a toggle of 90 by 90 the centre lies 45 + 15 = 60 in from the left and 60 down from the
    // top.
    return {o.x + s.width / 2 + kGap, o.y + v.height - s.height / 2 - kGap};
}

// Must run before a button is measured: a press effect may have left it scaled, and the bounding
// box would carry that scale into the slide distance. The button stays disabled until enableOn is
// called for it.
void MainMenu::halt(MenuItemSpritePem* button) {
    button->setEnabled(false);
    button->stopAllActions();
    button->setScale(1.f);
}

void MainMenu::meunOpenCloseSwitch(eng::Ref*) { slide(!isOpened); }

void MainMenu::changeMenuStatus(bool open) {
    if (open != isOpened) slide(open);
}

// Sends the buttons to their open or closed places. The toggle itself is not halted, so it can be
// pressed in mid-slide; the running moves are then stopped and new ones start from wherever the
// buttons are.
void MainMenu::slide(bool open) {
    if (!itemMenu) return;
    const eng::Vec2 at = switchButton->getPosition();
    const eng::Vec2 home = homePosition();
    std::vector<MenuItemSpritePem*> buttons;
    for (eng::Node* child : itemMenu->getChildren()) {
        auto* b = dynamic_cast<MenuItemSpritePem*>(child);
        if (b && b != switchButton) buttons.push_back(b);
    }
    for (MenuItemSpritePem* b : buttons) {
        halt(b);
        const eng::Size size = b->boundingBox().size;
        if (open) {
            b->setVisible(true);
            const int s = b->tag;
            // With buttons of 90 by 90 one place is 90 + 15 = 105. Slot 1 goes 105 below the
            // toggle, slot 2 goes 210 below, and slot -1 goes 105 to the right.
            const eng::Vec2 to = s >= 0 ? eng::Vec2(at.x, at.y - s * (size.height + kGap))
                                        : eng::Vec2(at.x + std::abs(s) * (size.width + kGap), at.y);
            b->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, to),
                                               eng::CallFuncN::create(this, &MainMenu::enableOn)));
        } else if (b == moreGameButton) {
            // Goes back to its closed place below the toggle and is enabled again, because it
            // stays in view.
            b->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, eng::Vec2(at.x, at.y - size.height - kGap)),
                                               eng::CallFuncN::create(this, &MainMenu::enableOn)));
        } else {
            // Hidden after the move, not before, so that the slide can be seen. These buttons stay
            // disabled until the menu next opens.
            b->runAction(eng::Sequence::create(eng::MoveTo::create(kSlideTime, home), eng::Hide::create()));
        }
    }
    // Changes when the slide starts, not when it ends, so a press during the slide turns it round.
    isOpened = open;
    switchButton->setNormalImage(GamePictures::sprite(open ? "mmb_close.png" : "mmb_open.png", kButtonStandIn));
    // The delegate hears of an opening as the slide begins; a closing is not reported.
    if (open && delegate) delegate->callBackForOpened();
}

void MainMenu::enableOn(eng::Node* node) {
    if (auto* item = dynamic_cast<eng::MenuItem*>(node)) item->setEnabled(true);
}

void MainMenu::moveDownMenu(float dy) {
    // Sets an absolute offset: calling it twice with 50 leaves the menu 50 lower, not 100, and 0
    // puts it back.
    if (itemMenu) itemMenu->setPosition(0.f, -dy);
}

void MainMenu::soundOnOffSwitch(eng::Ref* sender) {
    const bool musicMuted = NQUtils::getIsBGMusicMute();
    const bool effectsMuted = NQUtils::getIsEffectMute();
    // The two flags are flipped separately, each from its own old value. The picture is worked out
    // from the old values as well: both muted before the press means both on now.
    NQUtils::setIsBGMusicMute(!musicMuted);
    NQUtils::setIsEffectMute(!effectsMuted);
    if (auto* item = dynamic_cast<MenuItemSpritePem*>(sender))
        item->setNormalImage(GamePictures::sprite(soundPicture(musicMuted && effectsMuted), kButtonStandIn));
}

void MainMenu::gotoCamera(eng::Ref*) {
    // One photograph per flash.
    if (getChildByTag(kFlashTag)) return;
    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    eng::Sprite* flash = GamePictures::sprite("mmb_cameraEffect.png");
    flash->setPosition(o.x + v.width / 2, o.y + v.height / 2);
    flash->setOpacity(255);
    addChild(flash, kFlashZOrder, kFlashTag);
    // The delegate is called when the flash has faded to nothing. Removal comes last and frees the
    // tag tested above, so the next press is accepted again.
    flash->runAction(eng::Sequence::create(eng::FadeTo::create(kFlashTime, 0),
                                           eng::CallFunc::create(this, &MainMenu::callCameraDelegate),
                                           eng::RemoveSelf::create()));
    NQAudio::sound.play("Common:camera");
}

void MainMenu::callCameraDelegate() {
    if (delegate) delegate->callBackForCamera();
}

void MainMenu::gotoHome(eng::Ref*) {
    if (delegate) delegate->callBackForHome();
}

void MainMenu::gotoMoreGame(eng::Ref*) {}

void MainMenu::gotoRate(eng::Ref*) {
    auto* dialog = new InfoDialog();
    if (!dialog->init()) {
        eng::engineLog("MainMenu: the info dialog could not be built");
        // Not autoreleased yet, so it is deleted here; after a successful init the autorelease and
        // addChild below pass ownership to this menu.
        delete dialog;
        return;
    }
    dialog->autorelease();
    addChild(dialog, kInfoDialogZOrder);
}
