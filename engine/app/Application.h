#pragma once

namespace eng {

// The game's application object. The host makes one, runs it once and then
// calls the pause and resume hooks as its window goes away and comes back;
// the engine keeps the one instance for the host to find.
class Application {
public:
    // Null until one is made and after it is destroyed.
    static Application* getInstance();
    // Destroys the instance, if any (at exit, and between tests).
    static void destroyInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Calls the launch hook once; a second run does nothing. False when the
    // launch hook failed or had run before.
    bool run();
    bool hasLaunched() const { return launched_; }

    virtual bool onLaunch() = 0;
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;

private:
    bool launched_ = false;
};

}  // namespace eng
