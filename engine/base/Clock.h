#pragma once

#include <cstdint>
#include <functional>

namespace eng {

struct TimeOfDay {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};

// The one place the wall clock is read. The engine's own timing runs on the
// director's ticks; only the game's time-of-day reads come here, and tests
// replace the source.
class Clock {
public:
    using Source = std::function<TimeOfDay()>;

    static TimeOfDay now();
    static std::int64_t secondsSinceEpoch() { return now().seconds; }
    // Whole seconds with millisecond resolution.
    static double nowSeconds();
    // For intervals: never goes back when the time of day is changed. Tests
    // that replace the source move this clock with it.
    static std::int64_t monotonicMilliseconds();

    static void setSource(Source source);  // empty source restores the system clock
    // Fixed time for tests; advance() moves it on.
    static void setFixed(TimeOfDay t);
    static void advance(double seconds);
};

}  // namespace eng
