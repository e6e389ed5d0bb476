/*
 * Keeps what a menu item calls and whether it is enabled or selected. activate does nothing when
 * the item is disabled, prefers the callback, and otherwise calls the target's selector if both
 * are set.
 */
#include "engine/menu/MenuItem.h"

namespace eng {

MenuItem* MenuItem::create() { return create(nullptr, nullptr); }

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    if (item->initWithTarget(target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::init() { return initWithTarget(nullptr, nullptr); }

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    target_ = target;
    selector_ = selector;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    target_ = target;
    selector_ = selector;
    // activate looks at the callback first, so one left in place would hide the new target.
    callback_ = nullptr;
}

void MenuItem::setCallback(Callback callback) {
    callback_ = std::move(callback);
    // Drops the old target, so that setting an empty callback leaves the item with nothing to
    // call.
    target_ = nullptr;
    selector_ = nullptr;
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::activate() {
    if (!enabled_) return;
    // The handler may replace itself; call a copy.
    if (callback_) {
        // Assigning callback_ from inside the call would otherwise destroy the function while it
        // runs.
        Callback cb = callback_;
        cb(this);
        return;
    }
    if (target_ && selector_) {
        Ref* target = target_;
        SEL_MenuHandler selector = selector_;
        (target->*selector)(this);
    }
}

Rect MenuItem::rect() const { return boundingBox(); }

}  // namespace eng
