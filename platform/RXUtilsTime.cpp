/*
 * Gives the time of day as milliseconds and as local date text, wraps the random generator and
 * limits how often a click counts. The two date functions differ only in the format and buffer
 * size they pass to localTime. The canClick forms share s_lastClicks, where a null key and the
 * form without a key use the same entry.
 */
#include <ctime>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "platform/RXUtils.h"

std::map<std::string, long long> RXUtils::s_lastClicks;

namespace {

// bufferSize includes the closing zero that strftime writes. A text that does not fit makes
// strftime return 0, which ends in a log line and an empty string.
std::string localTime(const char* format, std::size_t bufferSize) {
    std::time_t seconds = static_cast<std::time_t>(eng::Clock::now().seconds);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) {
        eng::engineLog("RXUtils: no local time for %lld", static_cast<long long>(seconds));
        return {};
    }
    std::string text(bufferSize, '\0');
    std::size_t n = std::strftime(text.data(), bufferSize, format, &parts);
    if (n == 0) {
        eng::engineLog("RXUtils: local time does not fit \"%s\"", format);
        return {};
    }
    text.resize(n);
    return text;
}

}  // namespace

long long RXUtils::millisecond() {
    eng::TimeOfDay t = eng::Clock::now();
    return static_cast<long long>(static_cast<double>(t.seconds) * 1000.0 +
                                  static_cast<double>(t.microseconds) * 0.001);
}

// A four-digit year and five two-digit parts are 14 characters, so 15 bytes hold them with the
// closing zero.
std::string RXUtils::getSystemYMDHMS() { return localTime("%Y%m%d%H%M%S", 15); }

std::string RXUtils::getSystemYMD() { return localTime("%Y%m%d", 9); }

void RXUtils::randomize() { eng::Random::srand(static_cast<unsigned>(eng::Clock::secondsSinceEpoch())); }

int RXUtils::randomInt(int n) {
    // The remainder by zero is undefined, so zero is answered before the division.
    if (n == 0) return 0;
    return eng::Random::rand() % n;
}

// The monotonic clock, so that setting the time of day back cannot lock a
// button for as long as it was moved.
bool RXUtils::canClick(const char* key, long ms) {
    long long now = eng::Clock::monotonicMilliseconds();
    std::string k = key ? key : "_default_";
    auto it = s_lastClicks.find(k);
    if (it == s_lastClicks.end()) {
        s_lastClicks.emplace(std::move(k), now);
        return true;
    }
    // The wait has to be exceeded, not just reached: with ms = 500 and a last click at 1000, a
    // click at 1500 is refused and one at 1501 counts.
    if (static_cast<long long>(ms) >= now - it->second) return false;
    it->second = now;
    return true;
}

bool RXUtils::canClick(long ms) { return canClick("_default_", ms); }
