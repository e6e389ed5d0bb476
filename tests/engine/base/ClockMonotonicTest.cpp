/*
 * Checks that the millisecond counter follows a fixed clock, and that two readings in a row do not
 * decrease once the system clock is back.
 */
#include <gtest/gtest.h>

#include "engine/base/Clock.h"

using namespace eng;

namespace {

TEST(ClockMonotonic, FollowsAReplacedSourceAndNeverGoesBackOnTheSystemClock) {
    Clock::setFixed({7000, 123'999});
    // The 999 us left over after 123 ms are dropped, not rounded up.
    EXPECT_EQ(Clock::monotonicMilliseconds(), 7'000'123);
    Clock::advance(0.5);
    EXPECT_EQ(Clock::monotonicMilliseconds(), 7'000'623);

    Clock::setSource({});
    const std::int64_t a = Clock::monotonicMilliseconds();
    const std::int64_t b = Clock::monotonicMilliseconds();
    EXPECT_LE(a, b);
}

}  // namespace
