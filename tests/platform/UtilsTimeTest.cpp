/*
 * Tests click throttling, clock texts and random numbers with a clock that stands still until a
 * test moves it. The fixture switches the time zone to UTC, so the expected date texts hold on
 * every machine, and afterwards restores the zone and the engine's own clock and random source.
 * The click table is not reset, so the tests keep apart by using different keys.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "platform/RXUtils.h"

namespace {

class UtilsTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        // The text is copied because the setenv below may invalidate the pointer from getenv. The
        // separate flag tells an unset variable from an empty one.
        if (tz) oldTz_ = tz;
        setenv("TZ", "UTC0", 1);
        // The C library may keep the old zone until tzset reads the variable again; the same holds
        // when it is restored.
        tzset();
    }
    void TearDown() override {
        eng::Clock::setSource({});
        eng::Random::setSource({});
        if (hadTz_) {
            setenv("TZ", oldTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadTz_ = false;
    std::string oldTz_;
};

struct ClickStep {
    long long atMs;
    bool accepted;
};

// Keys are unique per test: the table lives for the process.
TEST_F(UtilsTime, ClickIsAcceptedOnlyAfterMoreThanTheWaitSinceTheLastAcceptedOne) {
    // The wait is 500 ms and must be exceeded. At 500 the click is refused and at 501 accepted;
    // the wait then counts from 501, so 1001 is exactly 500 later and refused, and 1002 passes.
    const std::vector<ClickStep> steps = {{0, true}, {300, false}, {500, false}, {501, true},
                                          {1000, false}, {1001, false}, {1002, true}};
    // Beyond 32 bits of milliseconds.
    eng::Clock::setFixed({5'000'000, 0});
    long long last = 0;
    for (const ClickStep& s : steps) {
        // The table holds times since the first click, but the clock moves by steps, so only the
        // difference to the previous row is added.
        eng::Clock::advance(static_cast<double>(s.atMs - last) / 1000.0);
        last = s.atMs;
        EXPECT_EQ(RXUtils::canClick("time.boundary", 500), s.accepted) << "at " << s.atMs << " ms";
    }
}

TEST_F(UtilsTime, RejectedClicksDoNotProlongTheWait) {
    // 0, 300, 600, 1000 ms with a wait of 500: 1000 - 600 = 400 is too little.
    eng::Clock::setFixed({3'000'000, 0});
    std::vector<bool> got;
    long long last = 0;
    for (long long at : {0LL, 300LL, 600LL, 1000LL}) {
        eng::Clock::advance(static_cast<double>(at - last) / 1000.0);
        last = at;
        got.push_back(RXUtils::canClick("time.a", 500));
    }
    EXPECT_EQ(got, (std::vector<bool>{true, false, true, false}));
}

TEST_F(UtilsTime, KeysWaitIndependentlyAndTheKeylessFormHasItsOwn) {
    eng::Clock::setFixed({4'000'000, 0});
    EXPECT_TRUE(RXUtils::canClick("time.left", 1000));
    EXPECT_TRUE(RXUtils::canClick("time.right", 1000));
    EXPECT_FALSE(RXUtils::canClick("time.left", 1000));
    EXPECT_TRUE(RXUtils::canClick("_default_", 1000));
    EXPECT_FALSE(RXUtils::canClick(1000)) << "the keyless form is the key \"_default_\"";
    // One millisecond more than the wait, since exactly 1000 ms would still be refused.
    eng::Clock::advance(1.001);
    EXPECT_TRUE(RXUtils::canClick(1000));
    EXPECT_TRUE(RXUtils::canClick("time.left", 1000));
}

TEST_F(UtilsTime, MillisecondsAndDateTextsComeFromTheEngineClock) {
    // 2023-11-14 22:13:20.999 UTC
    eng::Clock::setFixed({1'700'000'000, 999'999});
    // The 999'999 microseconds are cut to 999 ms, not rounded up, so the date text below stays at
    // second 20.
    EXPECT_EQ(RXUtils::millisecond(), 1'700'000'000'999LL);
    EXPECT_EQ(RXUtils::getSystemYMDHMS(), "20231114221320");
    EXPECT_EQ(RXUtils::getSystemYMD(), "20231114");
    eng::Clock::setFixed({0, 0});
    EXPECT_EQ(RXUtils::getSystemYMDHMS(), "19700101000000");
}

TEST_F(UtilsTime, DateTextThatWouldNotFitItsBufferIsEmpty) {
    // Year 10000 takes five digits.
    eng::Clock::setFixed({253'402'300'800LL, 0});
    EXPECT_EQ(RXUtils::getSystemYMDHMS(), "");
    EXPECT_EQ(RXUtils::getSystemYMD(), "");
    // The last second of year 9999, where the text still has its 14 digits.
    eng::Clock::setFixed({253'402'300'799LL, 0});
    EXPECT_EQ(RXUtils::getSystemYMDHMS(), "99991231235959");
}

TEST_F(UtilsTime, RandomIntIsTheEngineDrawModuloN) {
    std::uint32_t next = 17;
    // The source reads next by reference, so changing the variable changes the following draw.
    // Here 17 % 5 gives 2.
    eng::Random::setSource([&] { return next; });
    EXPECT_EQ(RXUtils::randomInt(5), 2);
    // A range of 0 returns 0 and must not reach the modulo, which would divide by zero.
    EXPECT_EQ(RXUtils::randomInt(0), 0);
    EXPECT_EQ(RXUtils::randomInt(1), 0);
    next = 0x7fffffffu;
    EXPECT_EQ(RXUtils::randomInt(1000), 0x7fffffff % 1000);
}

TEST_F(UtilsTime, RandomizeSeedsWithTheClockSeconds) {
    eng::Clock::setFixed({123456, 0});
    RXUtils::randomize();
    const int first = eng::Random::rand();
    // Seeding by hand with the same seconds must give the same first draw, which shows what
    // randomize used as its seed.
    eng::Random::srand(123456);
    EXPECT_EQ(first, eng::Random::rand());
}

}  // namespace
