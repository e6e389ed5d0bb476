#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Menu;
class Node;
}  // namespace eng

class MainMenuDelegate;
class MenuItemSpritePem;

// The hub's corner menu: a toggle in the top-left corner that slides the
// sound and camera buttons out below it and the home button to its right,
// and back in. Every request goes to the delegate.
class MainMenu : public eng::Layer {
public:
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kGap = 15.f;
    static constexpr float kFlashTime = 0.5f;
    static constexpr int kFlashTag = 8;
    static constexpr int kFlashZOrder = 8;
    static constexpr int kInfoDialogZOrder = 5;

    ~MainMenu() override;
    bool init() override;

    void meunOpenCloseSwitch(eng::Ref* sender = nullptr);
    // Switches only when open differs from the current state.
    void changeMenuStatus(bool open);
    void soundOnOffSwitch(eng::Ref* sender);
    void gotoCamera(eng::Ref* sender = nullptr);
    void gotoHome(eng::Ref* sender = nullptr);
    void gotoMoreGame(eng::Ref* sender = nullptr);
    void gotoRate(eng::Ref* sender = nullptr);
    void callCameraDelegate();
    void enableOn(eng::Node* node);
    void moveDownMenu(float dy);

    bool isMenuOpened() const { return isOpened; }
    // The toggle's place: its box 15 in from the visible left and top edges.
    eng::Vec2 homePosition() const;
    MenuItemSpritePem* getSwitchButton() const { return switchButton; }
    MenuItemSpritePem* getMoreGameButton() const { return moreGameButton; }
    MenuItemSpritePem* getHomeButton() const { return homeButton; }
    eng::Menu* getItemMenu() const { return itemMenu; }

    MainMenuDelegate* delegate = nullptr;

private:
    void slide(bool open);
    // Stops a slide or press effect and puts the button back at rest.
    static void halt(MenuItemSpritePem* button);

    bool isOpened = false;
    MenuItemSpritePem* switchButton = nullptr;
    MenuItemSpritePem* moreGameButton = nullptr;
    eng::Menu* itemMenu = nullptr;
    MenuItemSpritePem* homeButton = nullptr;
};
