#pragma once

#include <string>
#include <vector>

namespace host {

// The whole program: options, the game started, then a window or a
// headless run of the script. The exit status: 0 when all went well, 1 when
// a screenshot failed, 2 for a bad command line or script, 3 when the game
// could not start, 4 when a check of a soak failed.
int runHost(const std::vector<std::string>& args);

}  // namespace host
