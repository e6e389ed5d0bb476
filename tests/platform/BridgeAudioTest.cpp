/*
 * Drives the static audio calls of RXUtils and checks what reaches AudioEngine, through both its
 * resulting state and its log of calls. The two answer different questions: state shows where
 * playback ended up, while the log shows whether a call was forwarded, repeated or swallowed.
 * Muting has two modes, volume 0 or pausing, and much of the expected behaviour turns on which one
 * is active. The engine, the settings store and both wrappers, RXUtils and NQUtils, are reached as
 * process-wide objects, so each test counts on starting from fresh state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BridgeTest.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"
#include "platform/RXUtils.h"

using eng::AudioEngine;
using host::JavaPeer;

namespace {

class BridgeAudio : public BridgeTest {
protected:
    AudioEngine& audio() { return AudioEngine::getInstance(); }
    eng::UserDefault& store() { return eng::UserDefault::getInstance(); }

    // Counts log lines that start with the prefix, since rfind with position 0 can match only at
    // the start. A longer prefix narrows the count: "playBackgroundMusic" takes in plays of every
    // track, "playBackgroundMusic sound/bg.mp3 loop" just the looping plays of that one.
    int calls(const std::string& prefix) {
        const auto& lines = audio().getCallLog();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }

    // A Java callback as the host's frame delivers it.
    void javaSays(int action) {
        // Posting only queues the callback; pump delivers it, so both are needed before the effect
        // can be checked. The tag is 0 and the text empty because the actions used here are
        // recognised by number alone.
        JavaPeer::post(0, "", action);
        JavaPeer::pump();
    }
};

TEST_F(BridgeAudio, SameTrackAgainStartsAfresh) {
    RXUtils::playBackgroundMusic("sound/bg.mp3");
    RXUtils::playBackgroundMusic("sound/bg.mp3");
    // The count is what proves the restart: state and looping would look the same after a single
    // play.
    EXPECT_EQ(calls("playBackgroundMusic sound/bg.mp3 loop"), 2);
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Playing);
    EXPECT_TRUE(audio().isMusicLooping());
}

TEST_F(BridgeAudio, PauseMusicLeavesEffectsPlayingWhileMusicIsMuted) {
    RXUtils::addEffect("sound/fx.mp3");
    RXUtils::playBackgroundMusic("sound/bg.mp3");
    RXUtils::playEffect("fx", true);
    RXUtils::setIsBGMusicMute(true);
    RXUtils::pauseMusic();
    // With music muted, pauseMusic does nothing at all: the looping effect lives on and no stop
    // reaches the engine. Unmuted, the same call stops the music and the effects with it.
    EXPECT_EQ(audio().getLiveEffects().size(), 1u);
    EXPECT_EQ(calls("stopBackgroundMusic"), 0);

    RXUtils::setIsBGMusicMute(false);
    RXUtils::pauseMusic();
    EXPECT_TRUE(audio().getLiveEffects().empty());
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Stopped);
    EXPECT_EQ(audio().getMusicPath(), "sound/bg.mp3");  // data kept

    RXUtils::resumeMusic();
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Playing);
    // The second play comes from resumeMusic. As pauseMusic left the engine Stopped and not
    // Paused, resuming means playing the remembered track again from its start.
    EXPECT_EQ(calls("playBackgroundMusic sound/bg.mp3 loop"), 2);
}

TEST_F(BridgeAudio, ResumeMusicNeedsAStartedTrackAndUnmutedMusic) {
    RXUtils::resumeMusic();
    EXPECT_EQ(calls("playBackgroundMusic"), 0);

    RXUtils::playBackgroundMusic("sound/bg.mp3");
    RXUtils::stopBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Stopped);
    RXUtils::resumeMusic();
    // An explicit stop also forgets that a track was started, so resumeMusic has nothing to
    // replay. This is the difference from pauseMusic, after which it does.
    EXPECT_EQ(calls("playBackgroundMusic"), 1);

    RXUtils::playBackgroundMusic("sound/bg.mp3");
    RXUtils::setVolume0ToMute(false);
    RXUtils::setIsBGMusicMute(true);
    RXUtils::resumeMusic();  // muted, whatever the muting mode
    RXUtils::setVolume0ToMute(true);
    RXUtils::resumeMusic();
    // One play from each playBackgroundMusic call above; none of the four resumes added any.
    EXPECT_EQ(calls("playBackgroundMusic"), 2);
}

TEST_F(BridgeAudio, StopOnlyStopsAStartedTrack) {
    RXUtils::stopBackgroundMusic();
    EXPECT_EQ(calls("stopBackgroundMusic"), 0);
    RXUtils::playBackgroundMusic("sound/bg.mp3");
    RXUtils::stopBackgroundMusic();
    RXUtils::stopBackgroundMusic();
    // Three stop requests, one engine call: the first came before any track, the last after the
    // track had already been stopped.
    EXPECT_EQ(calls("stopBackgroundMusic keep"), 1);
}

TEST_F(BridgeAudio, VolumeZeroMuting) {
    RXUtils::setBackgroundMusicVolume(0.6f);
    RXUtils::playBackgroundMusic("sound/bg.mp3");
    // The test never selects a mode, so it depends on volume-0 muting being the one in force at
    // the start.
    RXUtils::setIsBGMusicMute(true);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    RXUtils::setBackgroundMusicVolume(0.8f);  // remembered, not applied while muted
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    RXUtils::playBackgroundMusic("sound/other.mp3");  // plays, at volume 0
    EXPECT_EQ(audio().getMusicPath(), "sound/other.mp3");
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    RXUtils::setIsBGMusicMute(false);
    // Unmuting applies the 0.8 set during the mute, not the 0.6 that was in force before it.
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.8f);

    RXUtils::addEffect("sound/fx.mp3");
    RXUtils::setIsEffectMute(true);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.f);
    // Raises the volume directly on the engine, bypassing the wrapper, to show that a muted play
    // forces it back to 0 and still returns a real effect id.
    audio().setEffectsVolume(0.5f);
    EXPECT_NE(RXUtils::playEffect("fx", false), RXUtils::kNoEffect);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.f);  // set again before the play
    RXUtils::setIsEffectMute(false);
    // Effects come back at full volume; the 0.5 given straight to the engine is not remembered.
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.f);
}

TEST_F(BridgeAudio, PauseMuting) {
    RXUtils::setVolume0ToMute(false);
    RXUtils::addEffect("sound/fx.mp3");
    RXUtils::playBackgroundMusic("sound/bg.mp3");
    // Looping keeps the effect alive, so it can still be looked up after muting and unmuting.
    unsigned fx = RXUtils::playEffect("fx", true);
    RXUtils::setIsEffectMute(true);
    EXPECT_TRUE(audio().findEffect(fx)->paused);
    // In this mode a muted effect is refused, by key and by index alike, whereas volume-0 muting
    // would play it silently. playEffectForce ignores the mute.
    EXPECT_EQ(RXUtils::playEffect("fx", false), RXUtils::kNoEffect);
    EXPECT_EQ(RXUtils::playEffectByIndex(0, false), RXUtils::kNoEffect);
    EXPECT_NE(RXUtils::playEffectForce("fx", false), RXUtils::kNoEffect);
    RXUtils::setIsEffectMute(false);
    EXPECT_FALSE(audio().findEffect(fx)->paused);

    // Mute and unmute with no new track: the old one resumes.
    RXUtils::setIsBGMusicMute(true);
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Paused);
    RXUtils::setIsBGMusicMute(false);
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Playing);
    // Still one play: unmuting resumed the paused track and did not start it over.
    EXPECT_EQ(calls("playBackgroundMusic"), 1);

    // A new track while muted is only remembered; unmuting starts it.
    RXUtils::setIsBGMusicMute(true);
    RXUtils::playBackgroundMusic("sound/new.mp3");
    EXPECT_EQ(audio().getMusicPath(), "sound/bg.mp3");
    RXUtils::setIsBGMusicMute(false);
    EXPECT_EQ(audio().getMusicPath(), "sound/new.mp3");
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Playing);
}

TEST_F(BridgeAudio, MuteFlagsAreWrittenThroughOnlyWhenTheyChange) {
    EXPECT_FALSE(RXUtils::getIsBGMusicMute());
    RXUtils::setIsBGMusicMute(false);  // same as read: nothing written
    EXPECT_FALSE(store().hasKey("isBGMusicMute"));

    RXUtils::setIsEffectMute(true);  // first set after start always writes
    EXPECT_FALSE(store().hasPendingChanges());
    // Reloading discards what is only in memory, so the 1 read next must have been saved by the
    // setter itself.
    store().reload();
    EXPECT_EQ(store().getIntegerForKey("isEffectMute", 0), 1);
    EXPECT_EQ(calls("setBackgroundMusicVolume"), 0);  // no track started
}

TEST_F(BridgeAudio, FlagsAreReadOnceAndKeptAgainstTheGamesWrapper) {
    NQUtils::reset();
    // Both values must be in the store before the first getter runs, because that read fills the
    // cache used from then on.
    store().setIntegerForKey("isBGMusicMute", 1);
    store().setIntegerForKey("isEffectMute", 5);  // counts as not muted
    EXPECT_TRUE(RXUtils::getIsBGMusicMute());
    EXPECT_FALSE(RXUtils::getIsEffectMute());
    // The game's own wrapper changes them behind this one's back.
    NQUtils::setIsBGMusicMute(false);
    NQUtils::setIsEffectMute(true);
    EXPECT_TRUE(RXUtils::getIsBGMusicMute());
    EXPECT_FALSE(RXUtils::getIsEffectMute());
    // And the other way round.
    RXUtils::setIsBGMusicMute(false);
    // The cached flag is already true, so setting true alone would count as no change. Going
    // through false first makes both calls real changes, and NQUtils still answers from its own
    // cache.
    RXUtils::setIsBGMusicMute(true);
    EXPECT_FALSE(NQUtils::getIsBGMusicMute());
    NQUtils::reset();
}

TEST_F(BridgeAudio, RegistryTakesAnyPathAndLooksKeysUpInOrder) {
    RXUtils::addEffect("sound/missing.mp3");
    EXPECT_EQ(RXUtils::getEffectIndexByKey("missing"), 0);
    EXPECT_TRUE(audio().isEffectLoaded("sound/missing.mp3"));
    // Whatever the audio module gives for a missing file.
    EXPECT_NE(RXUtils::playEffect("missing", false), RXUtils::kNoEffect);

    RXUtils::addEffect("sound/bg_hair.mp3");
    RXUtils::addEffect("sound/bg_hair.mp3");
    RXUtils::addEffectOnce("other/bg_hair.ogg");
    RXUtils::addEffectOnce("a.b/c.d.mp3");
    RXUtils::addEffect("my", "x/y.mp3");
    // The three bg_hair calls above take two slots between them, which is why "c.d" lands at 3.
    // Lookup returns the first match, 1.
    EXPECT_EQ(RXUtils::getEffectIndexByKey("bg_hair"), 1);
    // A derived key is the file name without its last extension: "a.b/c.d.mp3" gives "c.d", and
    // the dot in the directory plays no part. An explicit key replaces the derived one, so "y" is
    // not found.
    EXPECT_EQ(RXUtils::getEffectIndexByKey("c.d"), 3);
    EXPECT_EQ(RXUtils::getEffectIndexByKey("my"), 4);
    EXPECT_EQ(RXUtils::getEffectIndexByKey("y"), -1);
    EXPECT_EQ(RXUtils::getEffectIndexByKey(nullptr), -1);

    EXPECT_EQ(RXUtils::playEffectByIndex(-1, false), RXUtils::kNoEffect);
    // Five entries occupy 0 to 4, so 5 is the first index past the end.
    EXPECT_EQ(RXUtils::playEffectByIndex(5, false), RXUtils::kNoEffect);
    EXPECT_EQ(RXUtils::playEffect("nope", false), RXUtils::kNoEffect);
    unsigned id = RXUtils::playEffectByIndex(4, true);
    ASSERT_NE(audio().findEffect(id), nullptr);
    EXPECT_EQ(audio().findEffect(id)->path, "x/y.mp3");
    RXUtils::stopEffect(id);
    EXPECT_EQ(audio().findEffect(id), nullptr);

    RXUtils::playEffectByIndex(1, true);
    RXUtils::stopAllEffect();
    EXPECT_TRUE(audio().getLiveEffects().empty());

    // Releasing goes by path and unloads only the sound. The entry keeps its slot, so indexes
    // already handed out stay valid.
    RXUtils::releaseEffect("x/y.mp3");
    EXPECT_FALSE(audio().isEffectLoaded("x/y.mp3"));
    EXPECT_EQ(RXUtils::getEffectIndexByKey("my"), 4);  // still registered

    RXUtils::clearEffect();
    EXPECT_EQ(RXUtils::getEffectIndexByKey("missing"), -1);
    EXPECT_FALSE(audio().isEffectLoaded("sound/bg_hair.mp3"));
    EXPECT_FALSE(audio().isEffectLoaded("sound/missing.mp3"));
}

TEST_F(BridgeAudio, VolumesAreRestoredAfterAVideoFromTheStoreFlags) {
    RXUtils::setBackgroundMusicVolume(0.7f);
    // Silences the engine directly, leaving the wrapper's remembered 0.7 untouched for action 76
    // to restore.
    audio().setBackgroundMusicVolume(0.f);
    audio().setEffectsVolume(0.f);
    javaSays(76);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.f);

    // This wrapper read "not muted"; the player has muted both since,
    // through the game's wrapper.
    EXPECT_FALSE(RXUtils::getIsBGMusicMute());
    NQUtils::reset();
    NQUtils::setIsBGMusicMute(true);
    NQUtils::setIsEffectMute(true);
    audio().setBackgroundMusicVolume(0.f);
    audio().setEffectsVolume(0.f);
    javaSays(76);
    // Restoring goes by the flags in the store, which NQUtils has just changed; the stale "not
    // muted" cached here would have brought the sound back.
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.f);
    EXPECT_FALSE(RXUtils::getIsBGMusicMute());  // its own cache stays
    NQUtils::reset();
}

TEST_F(BridgeAudio, PauseMutingRestoresByResumingAfterAVideo) {
    RXUtils::setVolume0ToMute(false);
    // Played on the engine directly, so the wrapper knows of no started track; pausing and
    // resuming must work regardless.
    audio().playBackgroundMusic("bg.mp3", true);
    unsigned fx = audio().playEffect("fx.mp3", true);
    javaSays(54);
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Paused);
    javaSays(76);
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Playing);
    EXPECT_FALSE(audio().findEffect(fx)->paused);
    EXPECT_EQ(calls("setBackgroundMusicVolume"), 0);
}

}  // namespace
