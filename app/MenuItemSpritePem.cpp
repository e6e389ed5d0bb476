#include "app/MenuItemSpritePem.h"

#include "app/ActionEffects.h"
#include "audio/NQAudio.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Clock.h"

namespace {
// Shared by every button of every scene, for the whole run.
double s_lastActivateTime = 0.0;

constexpr float kPressTime = 0.1f;
constexpr float kPressedScale = 0.9f;
constexpr float kJellyTime = 0.4f;
const eng::Color3B kPressedColor(200, 200, 200);
}  // namespace

MenuItemSpritePem* MenuItemSpritePem::createMenuItemSpritePem(eng::Node* normalImage, eng::Ref* target,
                                                              eng::SEL_MenuHandler selector, bool scaleEffect,
                                                              double debounce, bool buttonSound) {
    auto* item = new MenuItemSpritePem();
    if (!item->initWithNormalSprite(normalImage, nullptr, nullptr, target, selector)) {
        delete item;
        return nullptr;
    }
    item->buttonSound = buttonSound;
    item->tag = 0;
    item->debounce = debounce;
    item->scaleEffect = scaleEffect;
    item->autorelease();
    return item;
}

double MenuItemSpritePem::getLastActivateTime() { return s_lastActivateTime; }

void MenuItemSpritePem::activate() {
    if (!isEnabled()) return;
    const double now = eng::Clock::nowSeconds();
    const bool accepted = now - s_lastActivateTime >= debounce;
    // A rejected tap counts too: tapping faster than the interval keeps
    // every tap after the first rejected.
    s_lastActivateTime = now;
    if (!accepted) return;
    // The handler may take the button out of its menu.
    eng::RefGuard keep(this);
    eng::MenuItemSprite::activate();
    // A button its handler took off the screen gets no jelly: the action
    // would hold it, paused, for good.
    if (scaleEffect && isRunning()) runAction(ActionEffects::jellyEffect(kJellyTime, 0.f));
    if (buttonSound) NQAudio::sound.play("Common:button03");
}

void MenuItemSpritePem::selected() {
    eng::MenuItemSprite::selected();
    if (scaleEffect) runAction(eng::ScaleTo::create(kPressTime, kPressedScale));
    else tint(kPressedColor);
}

void MenuItemSpritePem::unselected() {
    eng::MenuItemSprite::unselected();
    if (scaleEffect) runAction(eng::ScaleTo::create(kPressTime, 1.f));
    else tint(eng::Color3B::white());
}

void MenuItemSpritePem::tint(const eng::Color3B& color) {
    setColor(color);
    if (eng::Node* image = getNormalImage()) {
        for (eng::Node* child : image->getChildren()) child->setColor(color);
    }
}
