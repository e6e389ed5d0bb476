#pragma once

#include <string>
#include <vector>

namespace host {

// One timed command of a host script. Points are design points with the
// origin at the bottom left, as the game lays itself out; times are seconds
// of game time.
//
//   wait SECONDS
//   tap X Y
//   drag X1 Y1 X2 Y2 [X3 Y3 ...] SECONDS
//                        the finger along the points at an even speed,
//                        one move a frame
//   back
//   pause SECONDS        the game goes to the background for that long
//   screenshot FILE      PNG of the screen framebuffer
//   quit
//
// "#" starts a comment; blank lines are skipped.
struct ScriptCommand {
    enum Kind { Wait, Tap, Drag, Back, Pause, Screenshot, Quit };

    Kind kind = Wait;
    std::vector<double> numbers;
    std::string path;
    int line = 0;

    bool operator==(const ScriptCommand&) const = default;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    // "line N: ..." for each line that is not a command; such a script is
    // not played.
    std::vector<std::string> errors;
};

ParsedScript parseScript(const std::string& text);

}  // namespace host
