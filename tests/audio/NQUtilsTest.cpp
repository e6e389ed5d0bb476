/*
 * Checks the registry of sound effects and the muting of music and effects, comparing each call
 * with the engine's state and call log. The registry pairs keys with paths by position, so an
 * index is valid only until entries are cleared. Muting has two modes: by volume 0, where sounds
 * still start but are silent, and, after setVolume0ToMute(false), by pausing, where they are held
 * back. The mute flags are cached from the store on first use, so the order of store writes and
 * flag calls matters in these tests.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"

namespace {

using Music = eng::AudioEngine::MusicState;

class NQUtilsTest : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // Only these files exist; a test that needs a missing one names something else, such as
        // sound/none.mp3.
        for (const char* f : {"sound/a.mp3", "sound/b.mp3", "sound/c.mp3", "sound/bg_hair.mp3",
                              "sound/bg_cloth.mp3"})
            addResource(f);
    }

    // Reloads first, so the number comes from the file and a value that was set but not flushed
    // does not count. The -99 marks a key that was never written.
    static int storedInt(const char* key) {
        store().reload();
        return store().getIntegerForKey(key, -99);
    }
};

}  // namespace

// The folder goes first and then only the last extension: "a/b.c.mp3" keeps "b.c", and the dot in
// "dir.v2/file" belongs to the folder and cuts nothing.
TEST_F(NQUtilsTest, BaseNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"sound/bg_homepage.mp3", "bg_homepage"},
        {"bg_hair.mp3", "bg_hair"},
        {"dir.v2/file", "file"},
        {"a/b.c.mp3", "b.c"},
        {"/abs/x.wav", "x"},
        {"noext", "noext"},
        {"dir/", ""},
        {"sound/.mp3", ""},
        {"", ""},
    };
    for (const auto& [path, key] : cases) EXPECT_EQ(NQUtils::getEffectKeyByFileName(path), key) << path;
}

TEST_F(NQUtilsTest, RegistryKeepsOrderAndDuplicates) {
    NQUtils::addEffect("sound/a.mp3");
    NQUtils::addEffect("sound/b.mp3");
    NQUtils::addEffect("sound/a.mp3");
    // The entries are now a, b, a at 0, 1 and 2, and a lookup by key returns the first match. The
    // second a can be reached only by its index, as below.
    EXPECT_EQ(NQUtils::getEffectIndexByKey("a"), 0);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("b"), 1);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("c"), -1);
    EXPECT_EQ(NQUtils::getEffectIndexByKey(nullptr), -1);
    EXPECT_EQ(NQUtils::getEffectFileNameByKey("b"), "sound/b.mp3");
    EXPECT_EQ(NQUtils::getEffectFileNameByKey("c"), "");

    NQUtils::addEffectOnce("sound/b.mp3");
    NQUtils::addEffectOnce("sound/c.mp3");
    // Of the two calls only the one for c adds an entry, the fourth, hence index 3.
    EXPECT_EQ(NQUtils::getEffectIndexByKey("c"), 3) << "addEffectOnce adds only a new key";

    unsigned second = NQUtils::playEffectForceByIndex(2, false, 1.f);
    ASSERT_NE(second, NQUtils::kNoEffect);
    EXPECT_EQ(audio().findEffect(second)->path, "sound/a.mp3") << "the duplicate has its own entry";
}

TEST_F(NQUtilsTest, MissingFileIsLoggedAndNeverPlays) {
    NQUtils::addEffect("sound/none.mp3");
    EXPECT_EQ(logCount("WARNING addEffect: Not found sound file: sound/none.mp3"), 1);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("none"), -1);
    EXPECT_EQ(NQUtils::playEffect("none", false, 1.f), NQUtils::kNoEffect);
    // The missing file took no place in the registry, so even index 0 is out of range.
    EXPECT_EQ(NQUtils::playEffectForceByIndex(0, false, 1.f), NQUtils::kNoEffect);
    EXPECT_EQ(NQUtils::playEffectForceByIndex(-1, false, 1.f), NQUtils::kNoEffect);
    EXPECT_TRUE(audio().getLiveEffects().empty());
}

TEST_F(NQUtilsTest, PlaysRegisteredEffects) {
    NQUtils::addEffect("sound/a.mp3");
    NQUtils::addEffect("sound/b.mp3");
    unsigned a = NQUtils::playEffect("a", true, 0.3f);
    unsigned b = NQUtils::playEffectByIndex(1, false, 1.f);
    ASSERT_NE(a, NQUtils::kNoEffect);
    ASSERT_NE(b, NQUtils::kNoEffect);
    EXPECT_EQ(audio().findEffect(a)->path, "sound/a.mp3");
    EXPECT_TRUE(audio().findEffect(a)->loop);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f) << "a play's volume is not applied";
    // Two entries have the indices 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(NQUtils::playEffectByIndex(2, false, 1.f), NQUtils::kNoEffect);

    NQUtils::pauseEffect(a);
    EXPECT_TRUE(audio().findEffect(a)->paused);
    NQUtils::resumeEffect(a);
    EXPECT_FALSE(audio().findEffect(a)->paused);
    NQUtils::stopEffect(b);
    EXPECT_EQ(audio().findEffect(b), nullptr);
    NQUtils::stopAllEffect();
    EXPECT_TRUE(audio().getLiveEffects().empty());
}

TEST_F(NQUtilsTest, ClearAllEffectExcept) {
    NQUtils::addEffect("sound/a.mp3");
    NQUtils::addEffect("sound/b.mp3");
    NQUtils::addEffect("sound/c.mp3");
    for (const char* k : {"a", "b", "c"}) NQUtils::playEffect(k, false, 1.f);

    // The null ends the list: sound/a.mp3 stands behind it and is not kept. A path that was never
    // registered, like sound/none.mp3, is simply passed over.
    NQUtils::clearAllEffectExcept("sound/b.mp3", "sound/none.mp3", nullptr, "sound/a.mp3");
    EXPECT_EQ(NQUtils::getEffectIndexByKey("a"), -1);
    // b moves from 1 to 0 when a is removed, so an index remembered from before a clearing may
    // lead to another effect.
    EXPECT_EQ(NQUtils::getEffectIndexByKey("b"), 0);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("c"), -1);
    EXPECT_FALSE(audio().isEffectLoaded("sound/a.mp3"));
    EXPECT_TRUE(audio().isEffectLoaded("sound/b.mp3"));
    EXPECT_FALSE(audio().isEffectLoaded("sound/c.mp3"));

    // A list that starts with its end keeps nothing.
    NQUtils::clearAllEffectExcept(nullptr);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("b"), -1);
    EXPECT_FALSE(audio().isEffectLoaded("sound/b.mp3"));
    EXPECT_EQ(NQUtils::playEffectForceByIndex(0, false, 1.f), NQUtils::kNoEffect);
}

TEST_F(NQUtilsTest, ClearingKeepsKeysAndPathsParallel) {
    // A key that is not its path's base name goes with its path.
    NQUtils::addEffect("custom", "sound/a.mp3");
    NQUtils::addEffect("sound/b.mp3");
    NQUtils::addEffect("sound/c.mp3");
    NQUtils::clearAllEffectExcept(std::vector<std::string>{"sound/c.mp3"});
    EXPECT_EQ(NQUtils::getEffectIndexByKey("custom"), -1);
    // c has moved from index 2 to 0. If keys and paths were removed separately they could drift
    // apart, and the play below would then start another file.
    EXPECT_EQ(NQUtils::getEffectFileNameByKey("c"), "sound/c.mp3");
    unsigned id = NQUtils::playEffect("c", false, 1.f);
    ASSERT_NE(id, NQUtils::kNoEffect);
    EXPECT_EQ(audio().findEffect(id)->path, "sound/c.mp3");

    NQUtils::clearEffect();
    EXPECT_EQ(NQUtils::getEffectIndexByKey("c"), -1);
}

TEST_F(NQUtilsTest, ReleaseByKeyUnloadsButKeepsTheKeyPlayable) {
    // The key is not registered yet, so there is no path to unload and the engine is not called.
    NQUtils::releaseEffectByKey("a");
    EXPECT_FALSE(calledStartingWith("unloadEffect"));

    NQUtils::addEffect("sound/a.mp3");
    NQUtils::playEffect("a", false, 1.f);
    NQUtils::releaseEffectByKey("a");
    EXPECT_FALSE(audio().isEffectLoaded("sound/a.mp3"));
    // The release takes the sound out of the engine but leaves the registry entry, so the next
    // play loads the file again.
    EXPECT_NE(NQUtils::playEffect("a", false, 1.f), NQUtils::kNoEffect);
    EXPECT_TRUE(audio().isEffectLoaded("sound/a.mp3"));
}

TEST_F(NQUtilsTest, MuteFlagsAreReadOnceAndWrittenThrough) {
    // Both values are stored before the first getter call, which is when the cache is filled.
    store().setIntegerForKey("isBGMusicMute", 1);
    store().setIntegerForKey("isEffectMute", 5);
    EXPECT_TRUE(NQUtils::getIsBGMusicMute());
    EXPECT_FALSE(NQUtils::getIsEffectMute()) << "any number but 1 is not muted";

    store().setIntegerForKey("isBGMusicMute", 0);
    EXPECT_TRUE(NQUtils::getIsBGMusicMute()) << "the cache is read once";

    NQUtils::setIsEffectMute(false);  // cache 5 differs from 0
    EXPECT_EQ(storedInt("isEffectMute"), 0);
}

TEST_F(NQUtilsTest, SettingTheCachedValueWritesNothing) {
    NQUtils::setIsBGMusicMute(true);
    NQUtils::setIsEffectMute(false);  // a cache never read always differs
    // Checked before storedInt, whose reload would hide whether the setters had flushed by
    // themselves.
    EXPECT_FALSE(store().hasPendingChanges());
    EXPECT_EQ(storedInt("isBGMusicMute"), 1);
    EXPECT_EQ(storedInt("isEffectMute"), 0);

    // Changes the store behind the cache. The setters then compare with the cached 1 and 0, find
    // no change and leave the 7s alone; the pending changes are the test's own writes.
    store().setIntegerForKey("isBGMusicMute", 7);
    store().setIntegerForKey("isEffectMute", 7);
    NQUtils::setIsBGMusicMute(true);
    NQUtils::setIsEffectMute(false);
    EXPECT_TRUE(store().hasPendingChanges()) << "no flush";
    // Read without storedInt, because its reload would drop the 7, which was never flushed.
    EXPECT_EQ(store().getIntegerForKey("isBGMusicMute"), 7);
    EXPECT_EQ(store().getIntegerForKey("isEffectMute"), 7);
}

TEST_F(NQUtilsTest, MusicMutedBeforeAnyTrackUnderVolume0) {
    NQUtils::setIsBGMusicMute(true);
    EXPECT_EQ(storedInt("isBGMusicMute"), 1);
    // With no track there is nothing to silence, so the flag is stored and the volume is left
    // until a track starts.
    EXPECT_FALSE(calledStartingWith("setBackgroundMusicVolume"));

    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_TRUE(audio().isMusicLooping());
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.f);

    // The wanted volume is remembered while the engine stays at 0, and the unmute applies it.
    NQUtils::setBackgroundMusicVolume(0.4f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.f) << "stays silent while muted";
    NQUtils::setIsBGMusicMute(false);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(NQUtils::getBackgroundMusicVolume(), 0.4f);
    // Muting by volume never stops the track, so the unmute does not start it a second time.
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_hair.mp3 loop"), 1);
}

TEST_F(NQUtilsTest, TrackAfterStopMuteAndUnmuteIsAudible) {
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    NQUtils::setIsBGMusicMute(true);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.f);
    NQUtils::stopBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Stopped);
    // At this point no track is left to get its volume back. The 0 set by the mute must still not
    // carry over to the next track.
    NQUtils::setIsBGMusicMute(false);
    NQUtils::playBackgroundMusic("sound/bg_cloth.mp3", 1.f);
    EXPECT_EQ(audio().getMusicPath(), "sound/bg_cloth.mp3");
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(NQUtilsTest, EffectsMuteUnderVolume0) {
    NQUtils::addEffect("sound/a.mp3");
    audio().setEffectsVolume(0.3f);
    NQUtils::setIsEffectMute(true);
    EXPECT_EQ(audio().getEffectsVolume(), 0.f);

    // Raises the volume behind the mute to show that each play of a muted effect sets it to 0
    // again.
    audio().setEffectsVolume(0.5f);
    unsigned id = NQUtils::playEffect("a", false, 1.f);
    EXPECT_NE(id, NQUtils::kNoEffect) << "muted effects still start";
    EXPECT_EQ(audio().getEffectsVolume(), 0.f) << "volume 0 again before each play";
    EXPECT_NE(NQUtils::playEffectForce("a", false, 1.f), NQUtils::kNoEffect);

    NQUtils::setIsEffectMute(false);
    // The earlier effects volume is not remembered, unlike that of the music; an unmute goes to
    // full volume.
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f) << "not the 0.3 from before";
}

TEST_F(NQUtilsTest, PauseMutingOfTheMusic) {
    NQUtils::setVolume0ToMute(false);
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);

    // Mute and unmute: the same track goes on where it was.
    NQUtils::setIsBGMusicMute(true);
    EXPECT_EQ(audio().getMusicState(), Music::Paused);
    NQUtils::setIsBGMusicMute(false);
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    // An unmute with the same track resumes it, so the track goes on and the play count below
    // stays at 1.
    EXPECT_EQ(callCount("resumeBackgroundMusic"), 1);
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_hair.mp3 loop"), 1);

    // A new track asked for while muted is only remembered; unmuting starts it.
    NQUtils::setIsBGMusicMute(true);
    NQUtils::playBackgroundMusic("sound/bg_cloth.mp3", 1.f);
    // The engine keeps the old track paused while muted. The new name is compared only at the
    // unmute, which then plays the new track instead of resuming the old one.
    EXPECT_EQ(audio().getMusicPath(), "sound/bg_hair.mp3");
    EXPECT_EQ(audio().getMusicState(), Music::Paused);
    NQUtils::setIsBGMusicMute(false);
    EXPECT_EQ(audio().getMusicPath(), "sound/bg_cloth.mp3");
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_cloth.mp3 loop"), 1);
    // This mode works by pausing alone and leaves the music volume untouched throughout.
    EXPECT_FALSE(calledStartingWith("setBackgroundMusicVolume"));
}

TEST_F(NQUtilsTest, TrackStartedWhileMutedUnderPauseMuting) {
    NQUtils::setVolume0ToMute(false);
    NQUtils::setIsBGMusicMute(true);
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    // Nothing was playing when the mute came, so the engine has no paused track. The later unmute
    // has to start the remembered one, as there is none to resume.
    EXPECT_EQ(audio().getMusicState(), Music::Stopped);
    NQUtils::resumeSound();
    EXPECT_EQ(audio().getMusicState(), Music::Stopped) << "resumeSound keeps pause-muted music off";
    NQUtils::setIsBGMusicMute(false);
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_EQ(audio().getMusicPath(), "sound/bg_hair.mp3");
}

TEST_F(NQUtilsTest, EffectsUnderPauseMuting) {
    NQUtils::setVolume0ToMute(false);
    NQUtils::addEffect("sound/a.mp3");
    unsigned before = NQUtils::playEffect("a", true, 1.f);
    NQUtils::setIsEffectMute(true);
    EXPECT_TRUE(audio().findEffect(before)->paused);
    // A play under pause muting is refused, while the forced variant ignores the flag and starts
    // the effect.
    EXPECT_EQ(NQUtils::playEffect("a", false, 1.f), NQUtils::kNoEffect);
    EXPECT_NE(NQUtils::playEffectForce("a", false, 1.f), NQUtils::kNoEffect);
    NQUtils::setIsEffectMute(false);
    // The effect paused by the mute goes on after the unmute, so loops started before it are not
    // lost.
    EXPECT_FALSE(audio().findEffect(before)->paused);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
}

TEST_F(NQUtilsTest, AskingForTheCurrentTrackAgainDoesNothing) {
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    // Stops the music in the engine but keeps it as the current track, so asking for the same
    // track again counts as no change and does not bring it back.
    NQUtils::pauseSound();
    EXPECT_EQ(audio().getMusicState(), Music::Stopped);
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    EXPECT_EQ(audio().getMusicState(), Music::Stopped);

    NQUtils::setIsBGMusicMute(true);
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_hair.mp3 loop"), 1);

    NQUtils::setIsBGMusicMute(false);
    // This stop also forgets the current track, so the same name is new again and is played. The
    // total of 2 shows too that the unmute just before started nothing.
    NQUtils::stopBackgroundMusic();
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_hair.mp3 loop"), 2);
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
}

TEST_F(NQUtilsTest, PauseSoundAndResumeSound) {
    NQUtils::resumeSound();
    EXPECT_FALSE(calledStartingWith("playBackgroundMusic")) << "no track, nothing to resume";

    NQUtils::addEffect("sound/a.mp3");
    NQUtils::playEffect("a", true, 1.f);
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    NQUtils::pauseSound();
    EXPECT_EQ(audio().getMusicState(), Music::Stopped);
    // In the call log "keep" marks the stop made by pauseSound. The track is still known
    // afterwards, which lets resumeSound play it again.
    EXPECT_EQ(callCount("stopBackgroundMusic keep"), 1);
    // Effects are stopped, not paused, even the looping one.
    EXPECT_TRUE(audio().getLiveEffects().empty());

    NQUtils::resumeSound();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_hair.mp3 loop"), 2) << "from its start";

    // Volume-0 muting: resumeSound starts the track, silent.
    NQUtils::setIsBGMusicMute(true);
    // In this mode resumeSound does restart a muted track and relies on the volume of 0; under
    // pause muting it leaves the music off.
    NQUtils::pauseSound();
    NQUtils::resumeSound();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.f);
}

TEST_F(NQUtilsTest, PauseAndResumeTheMusicIgnoreTheFlags) {
    NQUtils::setVolume0ToMute(false);
    NQUtils::playBackgroundMusic("sound/bg_hair.mp3", 1.f);
    NQUtils::pauseBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Paused);
    // The music is already paused, and the mute keeps it so. Yet resumeBackgroundMusic acts on the
    // engine without looking at the flag, so the track plays although the music is muted.
    NQUtils::setIsBGMusicMute(true);
    NQUtils::resumeBackgroundMusic();
    EXPECT_EQ(audio().getMusicState(), Music::Playing);
}
