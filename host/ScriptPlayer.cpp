/*
 * Runs a parsed script by feeding touches, keys and background trips to the game and stepping the
 * driver between them. Game time passes in frames(), which also decides which frames are drawn,
 * and play() stops once the driver says the game has ended. Arguments are indexed unchecked, so
 * commands must have the counts parseScript enforces.
 */
#include "host/ScriptPlayer.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/render/Screen.h"
#include "host/DragPath.h"
#include "host/HostDriver.h"

namespace host {

// drawEvery is used as a divisor, so anything below 1 becomes 1.
ScriptPlayer::ScriptPlayer(HostDriver& driver, std::string outputFolder, int drawEvery)
    : driver_(driver), outputFolder_(std::move(outputFolder)), drawEvery_(drawEvery < 1 ? 1 : drawEvery) {}

int ScriptPlayer::framesFor(double seconds) {
    if (seconds <= 0) return 0;
    // A hair under a whole number of frames still counts as that number.
    const double n = std::round(seconds / kFrameSeconds);
    // 0.5 seconds gives 30 frames; 0.005 is 0.3 of a frame, rounds to 0 and is raised to 1.
    return n < 1 ? 1 : static_cast<int>(n);
}

std::string ScriptPlayer::screenshotPath(const std::string& name) const {
    // Absolute names, and all names when there is no output folder, are used as given.
    if (name.empty() || name[0] == '/' || outputFolder_.empty()) return name;
    return (std::filesystem::path(outputFolder_) / name).string();
}

bool ScriptPlayer::frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (driver_.hasEnded()) return false;
        // Counts over the whole script, not per command, so the drawing rhythm runs on: with
        // drawEvery 3, frames 3, 6 and 9 are drawn however the commands divide them.
        ++ticks_;
        if (drawEvery_ > 1) {
            // Drawing is most of a headless frame's cost.
            lastDrawn_ = ticks_ % static_cast<std::uint64_t>(drawEvery_) == 0;
            eng::Director::getInstance().setDrawingEnabled(lastDrawn_);
        }
        driver_.frame();
    }
    return !driver_.hasEnded();
}

eng::Vec2 ScriptPlayer::toScreen(double x, double y) {
    return eng::Director::getInstance().getView().designToScreen(
        eng::Vec2(static_cast<float>(x), static_cast<float>(y)));
}

bool ScriptPlayer::screenshot(const ScriptCommand& c) {
    const std::string path = screenshotPath(c.path);
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // An error here is not reported on its own; it shows when the file cannot be written below.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // A frame left undrawn: the screen drawn now, as it stands.
    if (!lastDrawn_) {
        eng::Director::getInstance().drawScene();
        // A second screenshot with no frame in between then reuses this drawing.
        lastDrawn_ = true;
    }
    if (!eng::Screen::getInstance().saveToFile(path)) {
        std::fprintf(stderr, "salon: line %d: screenshot %s not written\n", c.line, path.c_str());
        return false;
    }
    std::fprintf(stderr, "salon: screenshot %s\n", std::filesystem::absolute(path, ec).c_str());
    return true;
}

int ScriptPlayer::play(const std::vector<ScriptCommand>& commands) {
    eng::Director& director = eng::Director::getInstance();
    int failures = 0;
    for (const ScriptCommand& c : commands) {
        if (driver_.hasEnded()) break;
        switch (c.kind) {
            case ScriptCommand::Wait:
                frames(framesFor(c.numbers[0]));
                break;
            case ScriptCommand::Tap:
                director.touchBegan(kTouchId, toScreen(c.numbers[0], c.numbers[1]));
                // The finger stays down for one frame so the game can see the press. If the game
                // ends in that frame, no release is sent.
                if (frames(1)) director.touchEnded(kTouchId, toScreen(c.numbers[0], c.numbers[1]));
                break;
            case ScriptCommand::Drag: {
                // The last number is the time, so the path gets the coordinates alone.
                const DragPath path(std::vector<double>(c.numbers.begin(), c.numbers.end() - 1));
                // A drag of 0 seconds still makes one move, and n stays a valid divisor below.
                const int n = std::max(1, framesFor(c.numbers.back()));
                director.touchBegan(kTouchId, toScreen(path.start().x, path.start().y));
                bool alive = true;
                for (int i = 1; i <= n && alive; ++i) {
                    alive = frames(1);
                    // Half a second gives n = 30: move 15 is at 0.5 of the path and move 30 at its
                    // end.
                    const DragPath::Point p = path.at(static_cast<double>(i) / n);
                    if (alive) director.touchMoved(kTouchId, toScreen(p.x, p.y));
                }
                // One more frame passes between the last move and the release, so a drag takes n +
                // 1 frames.
                if (alive && frames(1)) director.touchEnded(kTouchId, toScreen(path.end().x, path.end().y));
                break;
            }
            case ScriptCommand::Back:
                director.backKeyPressed();
                frames(1);
                break;
            case ScriptCommand::Pause:
                driver_.enterBackground();
                // This player steps no frame while away, so ticks_ stands still.
                driver_.passTimeAway(c.numbers[0]);
                driver_.enterForeground();
                break;
            case ScriptCommand::Screenshot:
                if (!screenshot(c)) ++failures;
                break;
            case ScriptCommand::Quit:
                return finished(failures);
        }
    }
    return finished(failures);
}

int ScriptPlayer::finished(int failures) {
    // Both ways out of play() come through here, as the last frame may have left drawing off.
    if (drawEvery_ > 1) eng::Director::getInstance().setDrawingEnabled(true);
    return failures;
}

}  // namespace host
