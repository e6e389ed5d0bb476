/*
 * Exercises the clock, the random source and the log sink by swapping in a controlled input and
 * reading the results back. The replacements are global, so a test that installs one passes an
 * empty function afterwards to restore the default, while the locals its lambda refers to still
 * exist.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

using namespace eng;

namespace {

TEST(Clock, FixedTimeAdvancesWithCarry) {
    Clock::setFixed({1000, 900000});
    EXPECT_EQ(Clock::secondsSinceEpoch(), 1000);
    // 900000 us plus 0.25 s makes 1150000 us, so a second carries over: 1001 s and 150000 us.
    Clock::advance(0.25);
    EXPECT_EQ(Clock::now().seconds, 1001);
    EXPECT_EQ(Clock::now().microseconds, 150000);
    EXPECT_DOUBLE_EQ(Clock::nowSeconds(), 1001.15);
    Clock::advance(90.0);
    EXPECT_EQ(Clock::secondsSinceEpoch(), 1091);

    Clock::setSource([] { return TimeOfDay{5, 1999}; });
    // 1999 us is cut down to 1 ms, which gives 5.001.
    EXPECT_DOUBLE_EQ(Clock::nowSeconds(), 5.001) << "milliseconds only";
    Clock::advance(10);  // only a fixed time moves
    EXPECT_EQ(Clock::secondsSinceEpoch(), 5);

    Clock::setSource({});
    EXPECT_GT(Clock::secondsSinceEpoch(), 1'500'000'000) << "back on the system clock";
}

TEST(Random, SameSeedSameSequence) {
    Random::srand(77);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::rand());
    Random::srand(77);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::rand(), first[static_cast<std::size_t>(i)]);
    for (int v : first) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, Random::randMax);
    }
}

TEST(Random, ReplacedSourceFeedsEveryDraw) {
    std::uint32_t next = 0;
    Random::setSource([&] { return next; });
    next = 0xffffffffu;
    EXPECT_EQ(Random::rand(), Random::randMax);
    // The largest draw must still stay below 1; 0xffffffff divided by 2^32 in plain float
    // arithmetic would round up to exactly 1.
    EXPECT_LT(Random::random01(), 1.0f);
    EXPECT_EQ(Random::arc4random(), 0xffffffffu);
    next = 0;
    EXPECT_EQ(Random::random01(), 0.0f);
    Random::setSource({});

    Random::seedArc4(9);
    const std::uint32_t a = Random::arc4random();
    Random::seedArc4(9);
    EXPECT_EQ(Random::arc4random(), a);
}

TEST(Log, SinkCapturesFormattedLines) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    engineLog("value %d of %s", 3, "four");
    // An empty message must still reach the sink as an entry of its own.
    engineLog("%s", "");
    setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"value 3 of four", ""}));
}

}  // namespace
