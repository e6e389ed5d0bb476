#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

// What the command line sets: the device the game believes it runs on, where
// its files are, and how the host runs it.
struct HostOptions {
    int width = 768;
    int height = 1152;
    std::string channel;
    std::string language = "en";
    int dpi = 160;
    std::string writablePath;  // default: a per-user data folder
    std::string contentPath;   // default: the build's generated content
    unsigned seed = 1;
    std::string recordPath;  // the Java peer's record, one request a line
    std::string eventsPath;  // step layers shown and audio calls, one a line
    std::string scriptPath;  // played headless
    std::string outputPath;  // where relative screenshot names go
    bool headless = false;
    // A session of random play for that many seconds of game time instead
    // of a script (0: none). A soak or a script draws every drawEvery-th
    // frame.
    double soakSeconds = 0;
    int drawEvery = 1;
    // The share of seeds, in percent, whose soak sessions play directed.
    int directedPercent = 50;
    // Java side settings: queries answered with a text, requests answered
    // with a callback of the same action on the next frame.
    std::vector<std::pair<int, std::string>> answers;
    std::vector<std::pair<int, std::string>> replies;
    bool help = false;
};

// False with a message for a bad command line; the defaults of the two
// folders are filled in here.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions& out, std::string& error);
std::string hostUsage();

// $XDG_DATA_HOME/salon, else ~/.local/share/salon, else a folder in /tmp.
std::string defaultWritablePath();

}  // namespace host
