/*
 * Builds a modal pop-up from one background picture that carries a menu of four buttons, described
 * by a local table. Three buttons pass straight on to platform services and leave the pop-up open;
 * the close button and the back key share one path that zooms it out.
 */
#include "app/InfoDialog.h"

#include <string>

#include "app/GamePictures.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "platform/JNICommon.h"

namespace {
constexpr float kBackgroundScale = 1.3f;
constexpr double kDebounce = 0.4;
}  // namespace

bool InfoDialog::init() {
    if (!initModal()) return false;
    NQAudio::sound.play("Common:popup");

    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    eng::Sprite* bg = GamePictures::sprite(GamePictures::localized("infod_bg.png"), eng::Size(372, 276));
    bg->setPosition(o.x + v.width / 2, o.y + v.height / 2 + 20);
    // The menu is a child of the background, so this scale enlarges the buttons and the distances
    // between them too.
    bg->setScale(kBackgroundScale);
    addChild(bg, 0);

    struct Button {
        const char* picture;
        // A member function pointer, so that one loop can wire up the different handlers, with
        // this dialog as their target.
        void (InfoDialog::*handler)(eng::Ref*);
        bool localized;  // has a "_cn" form
        bool scaleEffect;
        bool sound;
        eng::Vec2 at;
    } const buttons[] = {
        {"infod_close.png", &InfoDialog::callBackForCloseBtn, false, true, false, {353, 243}},
        {"infod_likeUs.png", &InfoDialog::callBackForLikeus, true, false, true, {186, 189}},
        {"infod_contactUs.png", &InfoDialog::callBackForContactus, true, false, true, {186, 116}},
        {"infod_rateUs.png", &InfoDialog::callBackForRateus, true, false, true, {186, 46}},
    };
    eng::Menu* menu = eng::Menu::create();
    // The menu is given the dialog's own touch priority constant, so its buttons are ranked with
    // the modal layer rather than with ordinary menus.
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition(eng::Vec2());
    for (const Button& b : buttons) {
        const std::string picture = b.localized ? GamePictures::localized(b.picture) : std::string(b.picture);
        MenuItemSpritePem* item = MenuItemSpritePem::createMenuItemSpritePem(
            GamePictures::sprite(picture), this, b.handler, b.scaleEffect, kDebounce, b.sound);
        // A button that cannot be made is left out, and the others still work.
        if (!item) continue;
        item->setPosition(b.at);
        menu->addChild(item);
    }
    bg->addChild(menu, 1);

    zoomIn();
    return true;
}

void InfoDialog::backKeyPressed() { callBackForCloseBtn(); }

void InfoDialog::hidden() { zoomOutAndRemove(); }

void InfoDialog::callBackForCloseBtn(eng::Ref*) {
    // The back key goes off before the zoom starts, so that another press during the closing
    // animation does not start it again.
    setBackKeyEnabled(false);
    hidden();
}

void InfoDialog::callBackForLikeus(eng::Ref*) { JNICommon::gotoLikeUs(); }

void InfoDialog::callBackForContactus(eng::Ref*) { JNICommon::sendContact(); }

void InfoDialog::callBackForRateus(eng::Ref*) { JNICommon::showRateDialog(); }
