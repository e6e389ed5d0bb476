/*
 * Reads a position from a bracketed pair of numbers, gives the time of day in milliseconds and
 * limits how often a click counts. The canClick forms share s_lastClicks, which keeps the last
 * accepted click of each key.
 */
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Clock.h"
#include "platform/RXUtils.h"

std::map<std::string, long long> RXUtils::s_lastClicks;

namespace {

// atof's double as a float; too large a magnitude becomes an infinity.
float toFloat(const std::string& text) {
    double d = std::atof(text.c_str());
    if (std::isnan(d)) return NAN;
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return static_cast<float>(d);
}

}  // namespace

// Drops the first and the last character as brackets: "{12,34.5}" gives 12 and 34.5. Without a
// comma, or with one at the very start, x and y keep their values.
void RXUtils::parsePositionCString(const char* text, float& x, float& y) {
    if (!text) return;
    const char* comma = std::strchr(text, ',');
    if (!comma || comma == text) return;
    std::string first(text + 1, comma);
    std::string second(comma + 1);
    if (!second.empty()) second.pop_back();
    x = toFloat(first);
    y = toFloat(second);
}

long long RXUtils::millisecond() {
    eng::TimeOfDay t = eng::Clock::now();
    return t.seconds * 1000 + t.microseconds / 1000;
}

bool RXUtils::canClick(const char* key, long ms) {
    long long now = millisecond();
    std::string k = key ? key : "";
    auto it = s_lastClicks.find(k);
    if (it == s_lastClicks.end()) {
        s_lastClicks.emplace(k, now);
        return true;
    }
    // A refused click leaves the stored time alone, so repeated tapping does not lengthen the
    // wait.
    if (ms >= now - it->second) return false;
    it->second = now;
    return true;
}

bool RXUtils::canClick(long ms) { return canClick("_default_", ms); }
