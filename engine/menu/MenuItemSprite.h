#pragma once

#include "engine/menu/MenuItem.h"

namespace eng {

// A menu item shown by pictures: the normal one, and optionally one while
// pressed and one while disabled (the normal one stands in for a missing
// one). The pictures become the item's children; the item takes the normal
// picture's size. Colour and opacity set on the item go to every picture.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
        return create(normal, selected, nullptr, target, selector);
    }
    template <class T, class U>
        requires std::is_base_of_v<U, T>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target,
                                  void (U::*method)(Ref*)) {
        return create(normal, selected, disabled, static_cast<Ref*>(target), menuSelector(method));
    }

    // False without a normal picture.
    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                      SEL_MenuHandler selector);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }

    void setColor(const Color3B& color) override;
    void setOpacity(std::uint8_t opacity) override;
    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

protected:
    // Shows the one picture that fits the state.
    void updateImagesVisibility();

private:
    bool replaceImage(Node*& slot, Node* image);

    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

}  // namespace eng
