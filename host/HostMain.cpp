/*
 * Turns the command line into one of three runs, a soak, a script or a window, and the outcome
 * into the exit status. Options and script are checked before the game is started, so a mistake in
 * either ends the program early. The soak branches off to runSoak with a GameHost of its own; the
 * other two share the start below it.
 */
#include "host/HostMain.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/GameHost.h"
#include "host/HostOptions.h"
#include "host/Script.h"
#include "host/ScriptPlayer.h"
#include "host/SoakPlayer.h"
#include "host/WindowRunner.h"
#include "host/WindowSound.h"

namespace host {

namespace {

// False just when the file cannot be opened, with out left as it was; an empty file gives true and
// an empty text.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int runSoak(const HostOptions& options) {
    SoakPlayer::Settings settings;
    settings.seconds = options.soakSeconds;
    settings.seed = options.seed;
    settings.drawEvery = options.drawEvery;
    settings.directedPercent = options.directedPercent;
    settings.writableFolder = options.writablePath;
    GameHost game(options);
    SoakPlayer player(game, settings);
    // Has to come before start, while the game has not yet run on the writable folder named in the
    // settings.
    player.lookBeforeStart();
    std::string error;
    if (!game.start(true, error)) {
        std::fprintf(stderr, "salon: %s\n", error.c_str());
        return 3;
    }
    return player.play() ? 0 : 4;
}

}  // namespace

int runHost(const std::vector<std::string>& args) {
    HostOptions options;
    std::string error;
    if (!parseHostOptions(args, options, error)) {
        std::fprintf(stderr, "salon: %s\n%s", error.c_str(), hostUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(hostUsage().c_str(), stdout);
        return 0;
    }

    // A script always plays headless; otherwise a window when there is a
    // display, and the shipped demo script when there is none.
    const bool soak = options.soakSeconds > 0;
    bool headless = options.headless || !options.scriptPath.empty() || soak;
    if (!headless && !WindowRunner::displayAvailable()) {
        std::fprintf(stderr, "salon: no display, running headless\n");
        headless = true;
    }
    ParsedScript script;
    // A soak needs no script. For the rest of the headless runs the whole script is parsed here,
    // and its errors are printed together before giving up.
    if (headless && !soak) {
        if (options.scriptPath.empty()) {
            options.scriptPath = SALON_DEMO_SCRIPT;
            std::fprintf(stderr, "salon: no script named, playing the demo %s\n", options.scriptPath.c_str());
        }
        std::string text;
        if (!readFile(options.scriptPath, text)) {
            std::fprintf(stderr, "salon: cannot read the script %s\n", options.scriptPath.c_str());
            return 2;
        }
        script = parseScript(text);
        for (const std::string& e : script.errors)
            std::fprintf(stderr, "salon: %s: %s\n", options.scriptPath.c_str(), e.c_str());
        if (!script.errors.empty()) return 2;
    }

    if (soak) return runSoak(options);

    // Sound from the first request the game makes; it outlives the game.
    std::optional<WindowSound> sound;
    if (!headless) sound.emplace();
    GameHost game(options);
    // Headless frames do not keep pace with real time, so the time of day follows game time there;
    // in a window the game reads the wall clock.
    if (!game.start(headless, error)) {
        std::fprintf(stderr, "salon: %s\n", error.c_str());
        return 3;
    }
    if (!headless) {
        // Declared after game, so it is destroyed first and its reference to the game stays valid
        // throughout.
        WindowRunner window(game);
        if (window.run(error)) return 0;
        std::fprintf(stderr, "salon: %s; the window is closed\n", error.c_str());
        return 3;
    }
    ScriptPlayer player(game, options.outputPath, options.drawEvery);
    const int failures = player.play(script.commands);
    std::fprintf(stderr, "salon: %s after %llu frames\n", game.hasEnded() ? "the game ended" : "the script ended",
                 static_cast<unsigned long long>(game.frameCount()));
    return failures == 0 ? 0 : 1;
}

}  // namespace host
