#include "engine/menu/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
constexpr int kNormalTag = 0x4e31;
constexpr int kSelectedTag = 0x4e32;
constexpr int kDisabledTag = 0x4e33;
}  // namespace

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

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (slot == image) return;
    if (image) {
        image->setAnchorPoint(Vec2(0.f, 0.f));
        // A picture taken from elsewhere keeps its object but changes parent.
        if (image->getParent() && image->getParent() != this) image->removeFromParentAndCleanup(true);
        if (image->getParent() != this) addChild(image, 0, tag);
        image->setPosition(Vec2(0.f, 0.f));
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        engineLog("MenuItemSprite::setNormalImage: null image ignored");
        return;
    }
    replaceImage(normalImage_, image, kNormalTag);
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage_, image, kDisabledTag);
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
    if (!enabled_ && disabledImage_) show = disabledImage_;
    else if (enabled_ && selected_ && selectedImage_) show = selectedImage_;
    for (Node* n : {normalImage_, selectedImage_, disabledImage_})
        if (n) n->setVisible(n == show);
}

}  // namespace eng
