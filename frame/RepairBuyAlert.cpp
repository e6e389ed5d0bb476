/*
 * Builds the shop's modal alert in one of two layouts, runs the purchase and tells the delegate
 * how it ended. initWithIdx chooses the layout from the hearts owned; the offer's yes button goes
 * to callBoughtBtn, where RepairPurchases::buy checks the hearts again and a refusal swaps in the
 * not-enough layout. Both button handlers clear delegate before calling it and then close through
 * hidden. The delegate has to be set after createWithIdx, because initWithIdx clears it.
 */
#include "frame/RepairBuyAlert.h"

#include <string>

#include "app/GamePictures.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/sprites/Sprite.h"
#include "frame/HeartDataHander.h"
#include "frame/RepairBuyAlertDelegate.h"
#include "frame/RepairPurchases.h"

namespace {

constexpr double kDebounce = 0.4;
const eng::Size kBackgroundStandIn(520, 360);
const eng::Size kButtonStandIn(150, 70);

MenuItemSpritePem* button(const char* picture, RepairBuyAlert* alert, void (RepairBuyAlert::*handler)(eng::Ref*)) {
    return MenuItemSpritePem::createMenuItemSpritePem(
        GamePictures::sprite(GamePictures::localized(picture), kButtonStandIn), alert, handler, true, kDebounce,
        false);
}

eng::Menu* menuOn(eng::Sprite* bg, std::initializer_list<eng::MenuItem*> items) {
    eng::Menu* menu = eng::Menu::createWithItems(items);
    menu->setTouchPriority(ModalLayer::kTouchPriority);
    // The menu stands at the background's origin, so item positions are measured inside the
    // background and follow its scaling.
    menu->setPosition(eng::Vec2());
    bg->addChild(menu, 1);
    return menu;
}

void addTitle(eng::Sprite* bg, const std::string& picture, float y) {
    eng::Sprite* title = GamePictures::sprite(picture);
    title->setPosition(bg->boundingBox().size.width / 2, y);
    bg->addChild(title, 0);
}

}  // namespace

RepairBuyAlert* RepairBuyAlert::createWithIdx(int cell, int cost) {
    auto* alert = new RepairBuyAlert();
    if (!alert->initWithIdx(cell, cost)) {
        delete alert;
        return nullptr;
    }
    alert->autorelease();
    return alert;
}

bool RepairBuyAlert::initWithIdx(int cell, int cost) {
    if (!initModal()) return false;
    delegate = nullptr;
    cellIdx = cell;
    price = cost;
    // Hearts equal to the price are enough: 30 owned at a price of 30 opens the offer.
    if (HeartDataHander::getHasHeartNums() < price) noEnoughAlert();
    else buyAlert();
    zoomIn();
    return true;
}

void RepairBuyAlert::showBackground() {
    NQAudio::sound.play("Common:popup");
    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    bgSprite = GamePictures::sprite("rba_bg.png", kBackgroundStandIn);
    bgSprite->setPosition(o.x + v.width / 2, o.y + v.height / 2 + 80);
    addChild(bgSprite, 0);
}

void RepairBuyAlert::buyAlert() {
    notEnough = false;
    showBackground();
    const float w = bgSprite->boundingBox().size.width;
    addTitle(bgSprite, GamePictures::localized("rba_exchange.png"), GamePictures::isChinese() ? 250.f : 260.f);
    MenuItemSpritePem* yes = button("rba_yes.png", this, &RepairBuyAlert::callBoughtBtn);
    MenuItemSpritePem* no = button("rba_no.png", this, &RepairBuyAlert::callCancelBtn);
    const eng::Size yesSize = yes->boundingBox().size;
    const eng::Size noSize = no->boundingBox().size;
    // Yes goes right of the middle and no goes left: with a background 520 wide and buttons 150 by
    // 70, x is 370 and 150, and y is 120 for both.
    yes->setPosition(w / 2 + yesSize.width - 40, yesSize.height + 50);
    no->setPosition(w / 2 - noSize.width + 40, noSize.height + 50);
    menuOn(bgSprite, {yes, no});
}

void RepairBuyAlert::noEnoughAlert() {
    notEnough = true;
    showBackground();
    const float w = bgSprite->boundingBox().size.width;
    addTitle(bgSprite, GamePictures::localized("rba_noEnough.png"), 250.f);
    // The yes picture serves as the only button here, but its handler cancels, so the delegate
    // hears callCancel.
    MenuItemSpritePem* ok = button("rba_yes.png", this, &RepairBuyAlert::callCancelBtn);
    ok->setPosition(w / 2, ok->boundingBox().size.height + 30);
    menuOn(bgSprite, {ok});
}

void RepairBuyAlert::backKeyPressed() { callCancelBtn(); }

void RepairBuyAlert::callBoughtBtn(eng::Ref*) {
    if (isClosing() || notEnough) return;
    if (!RepairPurchases::buy(cellIdx, price)) {
        // The hearts fell below the price after the alert opened: the offer
        // shrinks away and the not-enough layout takes its place.
        eng::Sprite* old = bgSprite;
        // The offer stays visible for 0.3 s while it shrinks, so its buttons are switched off at
        // once.
        for (eng::Node* child : old->getChildren()) {
            if (auto* menu = dynamic_cast<eng::Menu*>(child)) menu->setEnabled(false);
        }
        // Set before noEnoughAlert runs, so a further call of this handler during the shrinking
        // returns early instead of trying to buy again.
        notEnough = true;
        // noEnoughAlert first puts the new background into bgSprite; RemoveSelf then removes the
        // old sprite, which is the one running the sequence.
        old->runAction(eng::Sequence::create(eng::ScaleTo::create(kShrinkTime, kShrinkScale),
                                             eng::CallFunc::create(this, &RepairBuyAlert::noEnoughAlert),
                                             eng::RemoveSelf::create()));
        return;
    }
    if (delegate) {
        // Cleared before the call, so a listener that leads back into this alert is not told
        // twice.
        RepairBuyAlertDelegate* listener = delegate;
        delegate = nullptr;
        listener->callBought(cellIdx);
    }
    hidden();
}

void RepairBuyAlert::callCancelBtn(eng::Ref*) {
    if (isClosing()) return;
    setBackKeyEnabled(false);
    if (delegate) {
        RepairBuyAlertDelegate* listener = delegate;
        delegate = nullptr;
        listener->callCancel(cellIdx);
    }
    hidden();
}

void RepairBuyAlert::hidden() { zoomOutAndRemove(); }
