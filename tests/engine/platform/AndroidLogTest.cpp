/*
 * Exercises the log calls along two routes: a sink that collects lines into a vector, and the
 * stderr output used when no sink is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/AndroidLog.h"

using namespace eng;

namespace {

class AndroidLogTest : public ::testing::Test {
protected:
    // The sink outlives a single test and its lambda holds this fixture's address, so it has to be
    // emptied before the fixture is destroyed.
    void TearDown() override { setAndroidLogSink({}); }
    void capture() {
        setAndroidLogSink([this](const AndroidLogLine& l) { lines_.push_back(l); });
    }
    std::vector<AndroidLogLine> lines_;
};

TEST_F(AndroidLogTest, CapturedWithPriorityTagAndFormattedText) {
    capture();
    __android_log_print(ANDROID_LOG_DEBUG, "RXUtils", "%s: %s %d", "callaction_void", "callaction_void actiontype",
                        14);
    // A null tag and null text must both arrive as empty strings, still counted as a line.
    __android_log_write(ANDROID_LOG_ERROR, nullptr, nullptr);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0].priority, 3);
    EXPECT_EQ(lines_[0].tag, "RXUtils");
    EXPECT_EQ(lines_[0].text, "callaction_void: callaction_void actiontype 14");
    EXPECT_EQ(lines_[1].priority, ANDROID_LOG_ERROR);
    EXPECT_EQ(lines_[1].tag, "");
    EXPECT_EQ(lines_[1].text, "");
}

TEST_F(AndroidLogTest, LongLinesAreWhole) {
    capture();
    // With the brackets the line is 20002 characters, so a shorter fixed formatting buffer would
    // fail here.
    std::string payload(20000, 'x');
    __android_log_print(ANDROID_LOG_INFO, "t", "[%s]", payload.c_str());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].text, "[" + payload + "]");
}

TEST_F(AndroidLogTest, StderrByDefaultInLogcatShape) {
    ::testing::internal::CaptureStderr();
    __android_log_print(ANDROID_LOG_DEBUG, "RXUtils", "%s %d", "action", 7);
    __android_log_print(ANDROID_LOG_WARN, "W", "w");
    // No Android priority has the value 42, so the letter becomes a question mark.
    __android_log_print(42, "odd", "priority");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/RXUtils: action 7\nW/W: w\n?/odd: priority\n");
}

}  // namespace
