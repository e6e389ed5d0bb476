#pragma once

#include <functional>
#include <string>

namespace eng {

// The engine's debug log. Lines go to stderr unless a sink is installed
// (tests capture them this way).
void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // empty sink restores stderr

}  // namespace eng
