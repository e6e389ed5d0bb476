/*
 * Tests what a pause and the following resume do to advertising requests, the log, frames and
 * sounds. Each test first calls start, which creates the surface and with it the application; away
 * then pauses, moves the clock and resumes. Because the tests move the clock by hand, a time away
 * can hit the limit of ninety seconds exactly. Results are read from the Java peer's recorded
 * requests, the captured log and the director's and audio engine's state.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"

namespace {

constexpr int kInterstitial = 31;

class Background : public ShellTest {
protected:
    eng::Application& start(const std::string& channel = "") {
        // The channel answer is in place before the surface is created, so it is there whenever
        // the starting application asks.
        if (!channel.empty()) host::JavaPeer::setAnswer(126, channel);
        surfaceCreated(768, 1152);
        frames(1);
        return *eng::Application::getInstance();
    }
    void away(double seconds) {
        eng::Application& app = *eng::Application::getInstance();
        app.onEnterBackground();
        // The clock moves only between the two calls, so the time away is exactly `seconds`.
        eng::Clock::advance(seconds);
        app.onEnterForeground();
    }
};

TEST_F(Background, AnInterstitialAfterNinetySecondsAwayExceptOnOppo) {
    struct Case {
        const char* channel;
        double seconds;
        int interstitials;
        bool oppoLine;
    } cases[] = {
        {"", 89.9, 0, false},     {"", 90.0, 1, false},     {"", 1000.0, 1, false},
        {"OPPO", 89.9, 0, false}, {"OPPO", 90.0, 0, true},  {"OPPO", 1000.0, 0, true},
        {"HUAWEI", 90.0, 1, false},
    };
    // The limit is inclusive: 89.9 s gives no interstitial and 90.0 s gives one, and 1000 s still
    // gives just one. OPPO gets a log line in its place, while HUAWEI shows that another channel
    // name does not hold it back.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("channel \"") + c.channel + "\", " + std::to_string(c.seconds) + " s");
        freshGame();
        start(c.channel);
        // Drops the requests made while starting, so the count covers the resume alone.
        host::JavaPeer::clearRecord();
        away(c.seconds);
        EXPECT_EQ(countRequests(kInterstitial), c.interstitials);
        if (c.interstitials) {
            EXPECT_EQ(requests().back().text, "0");
        }
        EXPECT_EQ(logged("oppo not 90s"), c.oppoLine);
        EXPECT_EQ(countLogged("showInterstitial bgToFgSec="), 1);
    }
}

TEST_F(Background, TheResumeLogGivesTheTimeAwayThePauseTimeAndTheClock) {
    start();
    away(90.0);
    // Holds only while the test clock begins at 1700000000 and starting the application does not
    // move it; 90 s later it reads 1700000090.
    EXPECT_TRUE(logged("showInterstitial bgToFgSec=90.000000  , enterBackgroundTime = 1700000000.000000 , "
                       "getSystemTime=1700000090.000000"));
}

TEST_F(Background, OnlyTheFirstResumeAfterAPauseCounts) {
    eng::Application& app = start();
    eng::Clock::advance(500);
    app.onEnterForeground();
    EXPECT_EQ(countRequests(kInterstitial), 0) << "a resume with no pause before it";
    // With no pause recorded, the time away is the lowest float, printed in full. It lies far
    // below the limit, so the 500 s that passed do not count.
    EXPECT_TRUE(logged("showInterstitial bgToFgSec=-340282346638528859811704183484516925440.000000"));

    away(100);
    EXPECT_EQ(countRequests(kInterstitial), 1);
    // Measured from the old pause this would be 200 s, well over the limit, so a pause time left
    // standing would show as a second request.
    eng::Clock::advance(100);
    app.onEnterForeground();
    EXPECT_EQ(countRequests(kInterstitial), 1) << "a second resume measured from the same pause";
}

TEST_F(Background, ThePauseStopsFramesSoundsAndMusicUntilTheResume) {
    eng::Application& app = start();
    eng::Director& d = eng::Director::getInstance();
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    NQUtils::playBackgroundMusic("sound/bg_homepage.mp3", 1.0f);
    NQAudio::sound.play("Common:button01", 5.0f, 0.f, false, nullptr, 1.0f);
    const ConParam* keyed = NQAudio::sound.findConParam("Common:button01");
    ASSERT_NE(keyed, nullptr);
    const float left = keyed->duration;

    app.onEnterBackground();
    EXPECT_FALSE(d.isAnimating());
    EXPECT_EQ(audio.getMusicState(), eng::AudioEngine::MusicState::Paused);
    for (const auto& e : audio.getLiveEffects()) EXPECT_TRUE(e.paused) << e.path;
    // Taken after the pause, so the 30 frames asked for next must leave it unchanged.
    const auto framesBefore = d.getFrameCount();
    frames(30);
    // Ticked by hand, because with the director stopped the countdown would stand still anyway and
    // the check would prove nothing.
    NQAudio::sound.tick(1.0f);
    EXPECT_EQ(d.getFrameCount(), framesBefore);
    EXPECT_FLOAT_EQ(keyed->duration, left) << "the countdown ran in the background";

    app.onEnterForeground();
    EXPECT_TRUE(d.isAnimating());
    EXPECT_EQ(audio.getMusicState(), eng::AudioEngine::MusicState::Playing);
    for (const auto& e : audio.getLiveEffects()) EXPECT_FALSE(e.paused) << e.path;
    NQAudio::sound.tick(1.0f);
    // Checked before the next frame is run, so only the one second ticked by hand is measured.
    EXPECT_FLOAT_EQ(keyed->duration, left - 1.0f);
    frames(1);
    EXPECT_EQ(d.getFrameCount(), framesBefore + 1);
}

}  // namespace
