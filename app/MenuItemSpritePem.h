#pragma once

#include <type_traits>

#include "engine/menu/MenuItemSprite.h"

// The game's button: one picture, press feedback (a shrink, or a grey tint
// when scaleEffect is off), a jelly and the button sound on activation, and
// a minimum interval since the last activation of any button.
class MenuItemSpritePem : public eng::MenuItemSprite {
public:
    // Null when the item cannot be set up with the picture (no picture).
    static MenuItemSpritePem* createMenuItemSpritePem(eng::Node* normalImage, eng::Ref* target,
                                                      eng::SEL_MenuHandler selector, bool scaleEffect,
                                                      double debounce, bool buttonSound);
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static MenuItemSpritePem* createMenuItemSpritePem(eng::Node* normalImage, T* target, void (U::*method)(eng::Ref*),
                                                      bool scaleEffect, double debounce, bool buttonSound) {
        return createMenuItemSpritePem(normalImage, static_cast<eng::Ref*>(target), eng::menuSelector(method),
                                       scaleEffect, debounce, buttonSound);
    }

    void selected() override;
    void unselected() override;
    void activate() override;

    // When the last activation of any button was tried, accepted or not
    // (seconds of the time of day; 0 before the first).
    static double getLastActivateTime();

    // An accepted activation plays "Common:button03".
    bool buttonSound = false;
    // The owner's own number, apart from the node tag.
    int tag = 0;
    // Seconds that must have passed since the last activation of any button.
    double debounce = 0.0;
    // Shrink while held and jelly on activation; otherwise grey while held.
    bool scaleEffect = false;

private:
    void tint(const eng::Color3B& color);
};
