#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "host/Script.h"

namespace host {

class HostDriver;

// Plays script commands through the director, frame by frame.
class ScriptPlayer {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    // The touch id that scripted touches use.
    static constexpr int kTouchId = 0;

    // Relative screenshot names go below outputFolder ("" for the current
    // folder). With drawEvery above 1 only every drawEvery-th frame is
    // drawn; a screenshot of an undrawn frame draws the screen first.
    ScriptPlayer(HostDriver& driver, std::string outputFolder, int drawEvery = 1);

    // Until the last command, a quit or the end of the game. Returns how
    // many commands failed (screenshots that could not be written).
    int play(const std::vector<ScriptCommand>& commands);

    // Whole frames for a time, at least one for a positive time.
    static int framesFor(double seconds);
    std::string screenshotPath(const std::string& name) const;

private:
    // False when the game ended.
    bool frames(int n);
    static eng::Vec2 toScreen(double x, double y);
    bool screenshot(const ScriptCommand& c);
    // Drawing back on; returns failures.
    int finished(int failures);

    HostDriver& driver_;
    std::string outputFolder_;
    int drawEvery_;
    std::uint64_t ticks_ = 0;
    bool lastDrawn_ = true;
};

}  // namespace host
