/*
 * Builds a menu item from up to three pictures and shows one at a time. The create functions end
 * in initWithNormalSprite, whose setters hand each picture to replaceImage for the child handling
 * and then call updateImagesVisibility. State changes go to the base class first, because the
 * visible picture is worked out afresh from enabled_ and selected_ rather than remembered.
 */
#include "engine/menu/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace eng {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    if (!normal) {
        engineLog("MenuItemSprite: no normal image");
        return false;
    }
    if (!MenuItem::initWithTarget(target, selector)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Returns true when the slot ends up holding the image, also when it already did, and false when
// another slot has that picture. A null image empties the slot.
bool MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return true;
    if (image && (image == normalImage_ || image == selectedImage_ || image == disabledImage_)) {
        engineLog("MenuItemSprite: one picture cannot show two states");
        return false;
    }
    if (image) {
        // Leaving the old parent may drop the last reference, so the guard holds the picture until
        // addChild has made it a child here.
        RefGuard keep(image);
        // A picture taken from elsewhere changes parent.
        if (image->getParent() && image->getParent() != this) image->removeFromParentAndCleanup(false);
        if (image->getParent() != this) addChild(image, 0);
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2(0.f, 0.f));
        // A tint set on the item reaches pictures that come later too.
        if (color_ != Color3B::white()) image->setColor(color_);
        if (opacity_ != 255) image->setOpacity(opacity_);
    }
    if (slot) removeChild(slot, true);
    slot = image;
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        engineLog("MenuItemSprite::setNormalImage: null image ignored");
        return;
    }
    // Passing the current picture again counts as success, so the item's size is then read afresh
    // from it.
    if (!replaceImage(normalImage_, image)) return;
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* n : {normalImage_, selectedImage_, disabledImage_})
        if (n) n->setColor(color);
}

void MenuItemSprite::setOpacity(std::uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    for (Node* n : {normalImage_, selectedImage_, disabledImage_})
        if (n) n->setOpacity(opacity);
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    Node* show = normalImage_;
    // A disabled item without a disabled picture shows the normal one even while selected_ is set,
    // because the pressed picture also needs enabled_.
    if (!enabled_ && disabledImage_) show = disabledImage_;
    else if (enabled_ && selected_ && selectedImage_) show = selectedImage_;
    for (Node* n : {normalImage_, selectedImage_, disabledImage_})
        if (n) n->setVisible(n == show);
}

}  // namespace eng
