#pragma once

#include <string>

namespace host {

class GameHost;

// Shows the game in a desktop window at 60 frames a second: the screen
// framebuffer scaled into the window, the left mouse button as a touch,
// Escape or Backspace as the back key, minimising or losing focus as the
// game going to the background.
class WindowRunner {
public:
    // Whether a window can be opened here: a display is named (or a video
    // driver chosen) and the video system starts.
    static bool displayAvailable();

    explicit WindowRunner(GameHost& host) : host_(host) {}
    // Until the window is closed or the game ends; false with a message when
    // no window could be opened.
    bool run(std::string& error);

private:
    GameHost& host_;
};

}  // namespace host
