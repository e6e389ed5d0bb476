#pragma once

namespace eng {
class Sprite;
}

// The listener of the hub's corner menu, also handed the device camera's
// picture. Every operation does nothing unless overridden. A node that
// derives from it as well is found among the running scene's children by a
// dynamic_cast, so the class stays polymorphic; callers hold plain pointers
// and own nothing, hence the protected destructor.
class MainMenuDelegate {
public:
    // The corner menu's home button was pressed.
    virtual void callBackForHome() {}
    // The corner menu's column has opened.
    virtual void callBackForOpened() {}
    // The corner menu's camera flash is over: time to take the picture.
    virtual void callBackForCamera() {}
    virtual bool callBackForMagic() { return false; }
    virtual void callBackForMagicCancel() {}
    // A picture from the device camera, as a new autoreleased sprite.
    virtual void callBackForMagicOK(eng::Sprite* /*sprite*/) {}

protected:
    MainMenuDelegate() = default;
    MainMenuDelegate(const MainMenuDelegate&) = default;
    MainMenuDelegate& operator=(const MainMenuDelegate&) = default;
    ~MainMenuDelegate() = default;
};
