/*
 * Checks that log messages reach an installed sink fully formatted, and go to standard error with
 * a newline added once the sink is removed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

using namespace eng;

namespace {

TEST(EngineLog, CapturedBySinkAndStderrOtherwise) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    engineLog("NQAudioControllerT ____ Can not find key: [%s] ", "Game9:none");
    engineLog("%d%%", 50);
    // Without this the next message would land in the vector and the standard error capture would
    // stay empty.
    setLogSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"NQAudioControllerT ____ Can not find key: [Game9:none] ", "50%"}));

    ::testing::internal::CaptureStderr();
    engineLog("WARNING addEffect: Not found sound file: %s", "sound/x.mp3");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARNING addEffect: Not found sound file: sound/x.mp3\n");
}

}  // namespace
