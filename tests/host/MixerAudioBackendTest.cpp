/*
 * Plays generated sound files through the audio engine and checks what SDL_mixer itself then
 * reports. The fixture opens a mixer backend on SDL's dummy driver and hands it to the engine
 * singleton, keeping a plain pointer for polling and for looking up channels. The tests act
 * through the engine or through NQUtils and read the outcome from the Mix_ functions. Sounds end
 * in real time, so tests that wait for an end keep polling the backend. The engine, the settings
 * and the file paths are singletons, hence the resets before and after each test. The last test
 * goes without the fixture and lets host::WindowSound manage the backend.
 */
#include "host/MixerAudioBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ContentList.h"
#include "Writers.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "host/WindowSound.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

// The audio module playing through SDL_mixer on SDL's silent driver, which
// consumes the mix in real time as a sound card would.
namespace {

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads the driver hint when the audio device is opened, so it has to be set before
        // the backend opens below. The override priority makes it win over an SDL_AUDIODRIVER
        // variable in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_FALSE(dir_.path().empty());
        writeSound("sound/beep.mp3");  // an effect of about a third of a second
        writeSound("sound/hum.mp3", "tone=hum");
        dir_.write("sound/broken.mp3", "not a sound at all");
        eng::FileUtils::getInstance().setResourceRoot(dir_.path());
        eng::FileUtils::getInstance().setWritablePath(dir_.file("writable"));
        eng::UserDefault::getInstance().reload();
        NQUtils::reset();
        audio().reset();
        std::string error;
        std::unique_ptr<host::MixerAudioBackend> backend = host::MixerAudioBackend::open(error);
        ASSERT_TRUE(backend) << error;
        // Taken before the move, which leaves the unique_ptr empty. From then on the engine owns
        // the backend.
        mixer_ = backend.get();
        audio().setBackend(std::move(backend));
    }
    void TearDown() override {
        audio().reset();  // closes the mixer
        NQUtils::reset();
        eng::UserDefault::getInstance().reload();
        eng::FileUtils::getInstance().reset();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }

    // Makes the sound from a one-line content list, so the path given here is also the name the
    // tests play it by below the resource root. With no attributes the line ends in a space and
    // must still parse to exactly one entry.
    void writeSound(const std::string& path, const std::string& attrs = "") {
        content::ParseResult list = content::parseContentList("sound " + path + " " + attrs);
        ASSERT_EQ(list.entries.size(), 1u);
        std::string error;
        ASSERT_TRUE(content::writeSound(list.entries[0], dir_.path(), error)) << error;
    }

    static eng::AudioEngine& audio() { return eng::AudioEngine::getInstance(); }

    // Polls as the window does once a frame until the condition holds.
    bool waitFor(const std::function<bool()>& done, double seconds = 5.0) {
        // Wall-clock time, because the silent driver consumes the mix in real time; 5.0 seconds
        // become 5000 ticks.
        const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
        for (;;) {
            mixer_->poll(audio());
            // Tested after a poll and before the deadline, so the condition is looked at once even
            // when the time allowed is 0.
            if (done()) return true;
            if (SDL_GetTicks64() > end) return false;
            SDL_Delay(10);
        }
    }
    // Longer than the effect placeholder: a one-shot would be over.
    void outlastBeep() {
        // 700 ms is about twice the length of the beep. Polling all the while gives the backend
        // every chance to report an end, so a sound that survives this was truly kept.
        const Uint64 end = SDL_GetTicks64() + 700;
        while (SDL_GetTicks64() < end) {
            mixer_->poll(audio());
            SDL_Delay(10);
        }
    }
    bool sounding(unsigned id) const {
        const int ch = mixer_->channelOf(id);
        // The channel must be checked first: SDL_mixer takes -1 to mean all channels, and
        // Mix_Playing(-1) would be true as soon as anything else sounded. Mix_Playing also counts
        // a paused channel as playing, hence the second question.
        return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
    }

    testsupport::TempDir dir_{"salon-mixer"};
    // Not owned; valid only until the engine is reset in TearDown.
    host::MixerAudioBackend* mixer_ = nullptr;
};

TEST_F(MixerAudioBackendTest, MusicLoopsUntilStoppedAndATrackPlayedOnceEnds) {
    audio().playBackgroundMusic("sound/beep.mp3", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    // The track lasts about a third of a second, so after 700 ms a single pass would have
    // finished.
    outlastBeep();
    EXPECT_TRUE(Mix_PlayingMusic()) << "a looping track came round";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(Mix_PlayingMusic());

    audio().playBackgroundMusic("sound/hum.mp3", false);
    // Started over the first track while that may still be playing; the end waited for below is
    // that of this second one.
    audio().playBackgroundMusic("sound/beep.mp3", false);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(waitFor([] { return !audio().isBackgroundMusicPlaying(); })) << "the track played once never ended";
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(audio().getMusicState(), eng::AudioEngine::MusicState::Stopped);
}

TEST_F(MixerAudioBackendTest, AnEffectStopsOnItsOwnAndStopAllSilencesTheRest) {
    const unsigned beep = audio().playEffect("sound/beep.mp3", true);
    const unsigned hum = audio().playEffect("sound/hum.mp3", true);
    const unsigned again = audio().playEffect("sound/beep.mp3", true);
    ASSERT_TRUE(sounding(beep) && sounding(hum) && sounding(again));
    // With -1 Mix_Playing returns the number of busy channels: two plays of one file take two
    // channels and have two ids.
    EXPECT_EQ(Mix_Playing(-1), 3);

    audio().stopEffect(beep);
    // No poll is needed in between: stopping an effect frees its id's channel at once.
    EXPECT_EQ(mixer_->channelOf(beep), -1);
    EXPECT_TRUE(sounding(hum));
    EXPECT_TRUE(sounding(again)) << "the other effect of the same file";
    EXPECT_EQ(Mix_Playing(-1), 2);

    audio().stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(mixer_->channelOf(hum), -1);
    EXPECT_EQ(mixer_->channelOf(again), -1);
}

TEST_F(MixerAudioBackendTest, AOneShotLeavesTheModuleWhenItEndsButNotWhilePaused) {
    const unsigned done = audio().playEffect("sound/beep.mp3");
    const unsigned held = audio().playEffect("sound/beep.mp3");
    // Both effects are the same short file, so the one left running shows when the paused one
    // would have ended too.
    audio().pauseEffect(held);
    EXPECT_TRUE(waitFor([&] { return audio().findEffect(done) == nullptr; }));
    EXPECT_EQ(mixer_->channelOf(done), -1);
    outlastBeep();
    // Fatal on failure, since the resume below needs the effect still to be known. SDL_mixer goes
    // on counting a paused channel as playing, which tells it from one that has ended.
    ASSERT_NE(audio().findEffect(held), nullptr) << "a paused one-shot was taken for ended";
    audio().resumeEffect(held);
    EXPECT_TRUE(sounding(held));
    EXPECT_TRUE(waitFor([&] { return audio().findEffect(held) == nullptr; }));
}

TEST_F(MixerAudioBackendTest, PauseAndResumeReachTheMixer) {
    audio().playBackgroundMusic("sound/hum.mp3", true);
    const unsigned a = audio().playEffect("sound/hum.mp3", true);
    const unsigned b = audio().playEffect("sound/hum.mp3", true);

    audio().pauseBackgroundMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    audio().pauseEffect(a);
    EXPECT_TRUE(Mix_Paused(mixer_->channelOf(a)));
    EXPECT_TRUE(sounding(b));
    audio().pauseAllEffects();
    // Effect a was paused already and is not counted twice. The music is no channel, so 2 stands
    // for a and b alone.
    EXPECT_EQ(Mix_Paused(-1), 2);

    audio().resumeBackgroundMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    // Resuming one effect leaves the other paused; b comes back only with the call for all of
    // them.
    audio().resumeEffect(a);
    EXPECT_TRUE(sounding(a));
    audio().resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(sounding(b));
}

TEST_F(MixerAudioBackendTest, MutingInEitherModeSilencesTheMixer) {
    // Muting by volume 0 (the default): the sound goes on, unheard.
    NQUtils::playBackgroundMusic("sound/hum.mp3", 1.0f);
    const unsigned id = audio().playEffect("sound/beep.mp3", true);
    NQUtils::setIsBGMusicMute(true);
    NQUtils::setIsEffectMute(true);
    // A volume of -1 asks for the current value without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_Volume(mixer_->channelOf(id), -1), 0);
    const unsigned later = audio().playEffect("sound/beep.mp3", true);
    // Muting has to reach effects that start later as well as those already playing.
    EXPECT_EQ(Mix_Volume(mixer_->channelOf(later), -1), 0) << "an effect started while muted";
    NQUtils::setIsBGMusicMute(false);
    NQUtils::setIsEffectMute(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(mixer_->channelOf(id), -1), MIX_MAX_VOLUME);

    // Muting by pausing.
    NQUtils::setVolume0ToMute(false);
    // The mode was switched while nothing was muted, so these calls act purely by pausing.
    NQUtils::setIsBGMusicMute(true);
    NQUtils::setIsEffectMute(true);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_Paused(mixer_->channelOf(id)));
    NQUtils::setIsBGMusicMute(false);
    NQUtils::setIsEffectMute(false);
    // Mix_PlayingMusic stays true for paused music, so both are asked.
    EXPECT_TRUE(Mix_PlayingMusic() && !Mix_PausedMusic());
    EXPECT_TRUE(sounding(id));
}

TEST_F(MixerAudioBackendTest, AFileThatCannotBePlayedIsSaidOnceAndItsOneShotDropped) {
    testsupport::LogCapture log;
    const unsigned broken = audio().playEffect("sound/broken.mp3");
    const unsigned missing = audio().playEffect("sound/missing.mp3");
    audio().playEffect("sound/broken.mp3");
    audio().playBackgroundMusic("sound/broken.mp3", true);
    audio().playBackgroundMusic("sound/broken.mp3", true);
    // Five plays give three messages: the broken effect, the missing effect and the broken music.
    // The repeated effect and the repeated music add none.
    EXPECT_EQ(log.count("cannot play the sound") + log.count("cannot play the music"), 3) << "once a file and a way";
    EXPECT_EQ(mixer_->channelOf(broken), -1);
    // A failed play still hands out an id, which has no channel. The engine forgets that id at the
    // next poll, as it does a one-shot that has ended.
    mixer_->poll(audio());
    EXPECT_EQ(audio().findEffect(broken), nullptr);
    EXPECT_EQ(audio().findEffect(missing), nullptr);
    EXPECT_FALSE(Mix_PlayingMusic());

    // What plays next is not held up.
    const unsigned beep = audio().playEffect("sound/beep.mp3", true);
    EXPECT_TRUE(sounding(beep));
}

TEST(WindowSound, WithoutAnAudioDeviceTheModuleKeepsItsBookkeepingOnly) {
    eng::AudioEngine::getInstance().reset();
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    {
        // Each WindowSound lives in its own block, so it is destroyed before the hint changes and
        // the next one tries to open the device anew.
        host::WindowSound sound;
        EXPECT_FALSE(sound.playing());
        EXPECT_EQ(eng::AudioEngine::getInstance().getBackend(), nullptr);
        host::WindowSound::poll();
        // With no backend the engine still gives out a valid id, so callers need not care whether
        // there is sound.
        EXPECT_NE(eng::AudioEngine::getInstance().playEffect("sound/beep.mp3"), eng::AudioEngine::kInvalidEffectId);
    }
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    {
        host::WindowSound sound;
        EXPECT_TRUE(sound.playing());
        EXPECT_NE(eng::AudioEngine::getInstance().getBackend(), nullptr);
    }
    // The destructor has to take the backend out of the engine, a singleton that lives on after
    // the window.
    EXPECT_EQ(eng::AudioEngine::getInstance().getBackend(), nullptr) << "the window's sound outlived it";
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    eng::AudioEngine::getInstance().reset();
}

}  // namespace
