/*
 * Checks that the heart count is kept in UserDefault, is flushed with each change, and stays
 * within the int range. The tests reload the store between a change and the read, so they see what
 * reached the file and not what was in memory.
 */
#include <climits>

#include "FrameFolder.h"
#include "frame/HeartDataHander.h"

namespace {

using HeartDataHanderTest = FrameTest;

TEST_F(HeartDataHanderTest, CountsStartAtZeroAndSurviveARestart) {
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 0);
    HeartDataHander::addHeartNums(1);
    HeartDataHander::addHeartNums(1);
    // Flushed at once: a restart reads the file.
    eng::UserDefault::getInstance().reload();
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 2);
}

TEST_F(HeartDataHanderTest, SpendingStopsAtZero) {
    // Spending INT_MIN from 5 would give 5 + 2147483648, past the largest int, so the count stops
    // at INT_MAX. Spending 1 from INT_MIN is refused, because less than 1 is owned.
    struct Case {
        int owned, spend;
        bool ok;
        int left;
    } cases[] = {
        {3, 3, true, 0},   // all of them
        {3, 4, false, 3},  // one more than owned: nothing changes
        {3, 1, true, 2},
        {0, 1, false, 0},
        {0, 0, true, 0},
        // Counts a damaged store can hold: no wrap-round either way.
        {5, INT_MIN, true, INT_MAX},
        {INT_MIN, 1, false, INT_MIN},
    };
    for (const Case& c : cases) {
        eng::UserDefault::getInstance().setIntegerForKey(HeartDataHander::kHeartKey, c.owned);
        eng::UserDefault::getInstance().flush();
        EXPECT_EQ(HeartDataHander::subtractHeartNums(c.spend), c.ok) << c.owned << " - " << c.spend;
        eng::UserDefault::getInstance().reload();
        EXPECT_EQ(HeartDataHander::getHasHeartNums(), c.left) << c.owned << " - " << c.spend;
    }
}

TEST_F(HeartDataHanderTest, AnAwardOnADamagedCountStaysInRange) {
    eng::UserDefault::getInstance().setIntegerForKey(HeartDataHander::kHeartKey, INT_MAX);
    // One more than INT_MAX would overflow, so the award leaves the count where it is.
    HeartDataHander::addHeartNums(1);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), INT_MAX);
}

}  // namespace
