/*
 * Tracks a single press across the menu's items. touchBegan starts it on the item under the
 * finger, touchMoved shifts the selection, and touchEnded or touchCancelled closes it. tracking_
 * and selectedItem_ carry the state between these calls; while tracking, a null selectedItem_
 * means the finger is off the items. Removing the pressed item or leaving the tree also ends the
 * press.
 */
#include "engine/menu/Menu.h"

#include "engine/base/Log.h"
#include "engine/menu/MenuItem.h"
#include "engine/touch/Touch.h"

namespace eng {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    touchPriority_ = kDefaultMenuPriority;
    swallowsTouches_ = true;
    touchEnabled_ = true;
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z order, so the items added are numbered
        // from 0 without gaps.
        if (item) addChild(item, z++);
    }
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    if (child && !dynamic_cast<MenuItem*>(child)) {
        engineLog("Menu::addChild: only menu items can be added");
        return;
    }
    Layer::addChild(child, zOrder, tag);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Ends the press while the item is still a child, so selectedItem_ does not outlive its place
    // in the menu.
    if (child && child == selectedItem_) stopTracking();
    Layer::removeChild(child, cleanup);
}

bool Menu::isShownInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    for (Node* child : children_) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Size& s = item->getContentSize();
        // The point is taken into the item's own space, so the test rectangle starts at 0, 0
        // whatever the item's position.
        if (Rect(0, 0, s.width, s.height).containsPoint(item->convertToNodeSpace(worldPoint))) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A second finger is refused while the first one is tracked.
    if (tracking_ || !enabled_ || !isShownInTree()) return false;
    MenuItem* item = itemForTouch(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    selectedItem_ = item;
    item->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch->getLocation());
    // Sliding off the items makes this null but keeps tracking, so coming back onto an item
    // selects it again.
    if (item == selectedItem_) return;
    RefGuard self(this);
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch*) {
    if (!tracking_) return;
    // The item's handler may take this menu, or the whole layer holding it,
    // out of the tree; both stay alive until the handler returns.
    RefGuard self(this);
    MenuItem* item = selectedItem_;
    RefGuard keepItem(item);
    // The state is cleared before the handler runs: if it removes this menu, onExit finds no press
    // and does not unselect the item a second time.
    tracking_ = false;
    selectedItem_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::touchCancelled(Touch*) {
    if (!tracking_) return;
    RefGuard self(this);
    stopTracking();
}

void Menu::stopTracking() {
    MenuItem* item = selectedItem_;
    RefGuard keepItem(item);
    tracking_ = false;
    selectedItem_ = nullptr;
    if (item) item->unselected();
}

void Menu::onExit() {
    // A menu that leaves the tree mid-press forgets the press.
    if (tracking_) stopTracking();
    Layer::onExit();
}

}  // namespace eng
