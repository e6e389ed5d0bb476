/*
 * Drives a key-based sound controller over the rows of the sound table. A play looks up its key,
 * is refused while a blocker sounds, picks one of the row's files and leaves a record for the key,
 * which a periodic tick counts down. The tests advance simulated frames and compare three views:
 * the controller's record, the audio engine's live effects and call log, and the captured log
 * lines. The controller is new in each test, while the engine, the effect registry, the scheduler
 * and the random generator are process-wide, so the fixture resets audio state and tests that
 * predict choices set their own seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AudioFixture.h"
#include "audio/NQAudio.h"
#include "engine/base/Random.h"

namespace {

using Controller = NQAudioControllerT<SoundTemplate>;
// A play returns this for a refusal, but also for a delayed first start and for a missing file. A
// test that must tell these apart also looks at the key's record.
constexpr unsigned kNone = Controller::kNoSound;

class AudioController : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // With every table file in place, kNone cannot stem from a missing file unless a test
        // removes one itself.
        addTableSounds();
    }

    // A key without a record fails the test here but still yields an empty record, so the caller's
    // remaining checks run instead of reading through null.
    const ConParam& state(const std::string& key) const {
        const ConParam* cp = sound.findConParam(key);
        EXPECT_NE(cp, nullptr) << key;
        // Static because the function returns a reference, which would dangle if it named a local
        // object.
        static const ConParam none;
        return cp ? *cp : none;
    }
    // Asks the engine and not the controller, since the two may differ: a key without a duration
    // is done for the controller while its effect is still live.
    bool isLive(unsigned id) const { return audio().findEffect(id) != nullptr; }

    // Each test has a controller of its own, so the first play of the
    // process happens in every test.
    Controller sound;
};

}  // namespace

// Pieces are one more than the separators found: "a,,b" has two commas and gives "a", "" and "b",
// and an empty text gives one empty piece.
TEST_F(AudioController, SplitKeepsEmptyPieces) {
    struct Case {
        const char* text;
        // A set of single characters, not one long separator: with ":," the text "a:b,c" is cut at
        // both marks.
        const char* seps;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", ",", {""}},
        {"a", ",", {"a"}},
        {"a,b", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a,", ",", {"", "a", ""}},
        {"sound/a.mp3:sound/b.mp3", ":", {"sound/a.mp3", "sound/b.mp3"}},
        {"a:b,c", ":,", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        // The entry put in beforehand shows that split appends to the vector and does not clear
        // it.
        std::vector<std::string> out{"kept"};
        Controller::split(c.text, c.seps, out);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << '"' << c.text << '"';
    }
}

TEST_F(AudioController, UnknownKeyIsLoggedAndPlaysNothing) {
    // The two keys differ only in the case of one letter, so the lookup is case-sensitive.
    EXPECT_FALSE(sound.hasSoundKey("Common:Button"));
    EXPECT_TRUE(sound.hasSoundKey("Common:button"));
    EXPECT_EQ(sound.play("Nope:nothing"), kNone);
    EXPECT_EQ(logCount("NQAudioControllerT ____ Can not find key: [Nope:nothing] "), 1);
    sound.playBackgroundMusic("BGM:none", -1.f);
    EXPECT_EQ(logCount("NQAudioControllerT ____ Can not find key: [BGM:none] "), 1);
    EXPECT_EQ(sound.findConParam("Nope:nothing"), nullptr);
    // Neither the failed effect nor the failed music request may get as far as the engine.
    EXPECT_TRUE(audio().getCallLog().empty());
}

TEST_F(AudioController, FirstPlaySeedsFromTheClockAndSchedulesTheTickOnce) {
    eng::Scheduler& scheduler = eng::Director::getInstance().getScheduler();
    // Counted as a difference, so timers that are already on the scheduler do not matter.
    const std::size_t timersBefore = scheduler.timerCount();
    EXPECT_FALSE(sound.isTickScheduled());

    // A single-file row draws exactly one number per play.
    sound.play("Common:button");
    // Takes the number that follows the play's own draw, then rebuilds the sequence by hand: seed
    // with the fixed clock's seconds, drop one number, compare the next. A match proves both the
    // seed and the single draw.
    const int next = eng::Random::rand();
    eng::Random::srand(static_cast<unsigned>(kStartSeconds));
    eng::Random::rand();
    EXPECT_EQ(eng::Random::rand(), next);

    EXPECT_TRUE(sound.isTickScheduled());
    EXPECT_TRUE(scheduler.isScheduled(eng::scheduleSelector(&Controller::tick), &sound));
    sound.play("Common:close");
    sound.play("Common:common_008");
    // Three plays of three keys together add one timer, because the tick serves the whole
    // controller.
    EXPECT_EQ(scheduler.timerCount(), timersBefore + 1);
}

TEST_F(AudioController, UntimedKeyIsDoneAtOnceAndNeverBlocks) {
    unsigned id = sound.play("Game1:game1_005");
    ASSERT_NE(id, kNone);
    EXPECT_TRUE(isLive(id));
    EXPECT_EQ(audio().findEffect(id)->path, "sound/game1_005.mp3");
    // Without a duration there is nothing to count down, so the record is done from the start
    // although the engine still plays the effect. That is also why isSoundPlaying is false below.
    EXPECT_EQ(state("Game1:game1_005").state, ConParam::kDone);
    EXPECT_EQ(state("Game1:game1_005").soundId, id);
    EXPECT_EQ(state("Game1:game1_005").effectKey, "game1_005");
    EXPECT_FALSE(sound.isSoundPlaying("Game1:game1_005"));
    // It stands in the blockers of "Choose:choose_002" and blocks nothing.
    EXPECT_NE(sound.play("Choose:choose_002"), kNone);
}

// The checks fall at 1.0 s and 1.9 s, both inside the 2.0 s, and then at 2.2 s. The last leaves
// two tick steps to spare, so neither float rounding nor the tick's phase decides the result.
TEST_F(AudioController, SelfBlockingKeyRestartsOnlyAfterItsDuration) {
    unsigned first = sound.play("Common:common_008");  // 2.0 s
    ASSERT_NE(first, kNone);
    EXPECT_TRUE(sound.isSoundPlaying("Common:common_008"));
    runFor(1.0);
    EXPECT_EQ(sound.play("Common:common_008"), kNone);
    runFor(0.9);
    EXPECT_EQ(sound.play("Common:common_008"), kNone);
    EXPECT_TRUE(isLive(first));
    runFor(0.3);
    EXPECT_FALSE(sound.isSoundPlaying("Common:common_008"));
    EXPECT_FALSE(isLive(first)) << "the tick stops a timed key's effect";
    unsigned second = sound.play("Common:common_008");
    EXPECT_NE(second, kNone);
    EXPECT_NE(second, first);
}

// A refusal depends on the blockers of the key being asked for, so each direction is a case of its
// own: common_012 holds back common_013, but not the other way round.
TEST_F(AudioController, BlockersWorkOneWay) {
    struct Case {
        const char* sounding;
        const char* next;
        bool refused;
    };
    const Case cases[] = {
        {"Common:common_012", "Common:common_013", true},
        {"Common:common_013", "Common:common_012", false},
        {"Choose:choose_001", "Choose:choose_002", true},
        {"Choose:choose_002", "Choose:choose_001", true},
        {"Game1:game1_003", "Common:common_010", true},
        {"Common:common_010", "Game1:game1_003", true},
        {"Common:common_008", "Common:common_009", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sounding) + " then " + c.next);
        // Ends what the case before left sounding. Otherwise common_012 from the first case would
        // refuse common_013 in the second, and the ASSERT would fail.
        sound.stopAllSounds();
        ASSERT_NE(sound.play(c.sounding), kNone);
        EXPECT_EQ(sound.play(c.next) == kNone, c.refused);
    }
}

// Blockers are checked before anything is set up, so a refused first play leaves no record, no
// user count and no registry entry.
TEST_F(AudioController, BlockedFirstPlayRegistersNothing) {
    sound.play("Common:common_012");
    EXPECT_EQ(sound.play("Common:common_013"), kNone);
    EXPECT_EQ(sound.findConParam("Common:common_013"), nullptr);
    // A key need not share its file's name: common_013 is counted under common_015.mp3 and
    // common_012 under game2_001.mp3. User counts therefore go by path.
    EXPECT_EQ(sound.fileUserCount("sound/common_015.mp3"), 0);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("common_015"), -1);
    EXPECT_EQ(sound.fileUserCount("sound/game2_001.mp3"), 1);
    EXPECT_EQ(NQUtils::getEffectIndexByKey("game2_001"), 0);
}

TEST_F(AudioController, PausedBlockerStillBlocks) {
    sound.play("Common:common_012");
    sound.pauseAllSounds();
    // A paused key does not count as playing and still blocks, so isSoundPlaying cannot stand in
    // for the blocker check.
    EXPECT_FALSE(sound.isSoundPlaying("Common:common_012"));
    EXPECT_EQ(sound.play("Common:common_013"), kNone);
    runFor(2.0);
    EXPECT_EQ(sound.play("Common:common_013"), kNone) << "a paused countdown does not run out";
    sound.resumeAllSounds();
    // The pause came right after the play, so nearly the whole duration was still due at the
    // resume, and 0.8 s is enough to outlast it.
    runFor(0.8);
    EXPECT_NE(sound.play("Common:common_013"), kNone);
}

TEST_F(AudioController, PauseAndResumeKeepTheRemainingDuration) {
    unsigned id = sound.play("Common:common_008");  // 2.0 s
    runFor(1.6);
    sound.pauseAllSounds();
    runFor(5.0);
    // Pausing leaves the state at kSounding and the countdown where it was: 2.0 s less 1.6 s is
    // 0.4 s, however long the pause lasts. The tolerance covers the float sums of the tick.
    EXPECT_EQ(state("Common:common_008").state, ConParam::kSounding);
    EXPECT_NEAR(state("Common:common_008").duration, 0.4f, 0.01f);
    EXPECT_TRUE(isLive(id));

    sound.resumeAllSounds();
    EXPECT_TRUE(sound.isSoundPlaying("Common:common_008"));
    // 0.3 s of the remaining 0.4 s leaves the key sounding, and the next 0.2 s takes it past the
    // end.
    runFor(0.3);
    EXPECT_TRUE(sound.isSoundPlaying("Common:common_008"));
    runFor(0.2);
    EXPECT_FALSE(sound.isSoundPlaying("Common:common_008"));
    EXPECT_FALSE(isLive(id));
}

TEST_F(AudioController, DelayedStart) {
    // The fixture leaves the table empty, so it must be built before getData can find a row.
    SoundTemplate::InitData();
    SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::getData("Common:popup");
    ASSERT_NE(row, nullptr);

    // The 0.3 is the duration and the 0.5 the delay. No effect exists yet, so there is no id to
    // return; the record receives it when the delay has run out.
    EXPECT_EQ(sound.play("Common:popup", 0.3f, 0.5f, false, row, 1.f), kNone) << "never started before";
    EXPECT_EQ(state("Common:popup").state, ConParam::kWaitingDelay);
    EXPECT_TRUE(audio().getLiveEffects().empty());
    runFor(0.4);
    EXPECT_TRUE(audio().getLiveEffects().empty());
    // Now 0.6 s after the call, which is past the delay but still within the duration, as that
    // starts only with the effect.
    runFor(0.2);
    ASSERT_EQ(audio().getLiveEffects().size(), 1u);
    const unsigned id = audio().getLiveEffects()[0].id;
    EXPECT_EQ(state("Common:popup").soundId, id);
    EXPECT_TRUE(sound.isSoundPlaying("Common:popup"));
    runFor(0.4);
    EXPECT_FALSE(isLive(id));
    EXPECT_EQ(state("Common:popup").state, ConParam::kDone);

    // A delayed replay hands back the previous id; without a duration it
    // ends done when it starts.
    EXPECT_EQ(sound.play("Common:popup", 0.f, 0.2f, false, nullptr, 1.f), id);
    runFor(0.3);
    EXPECT_EQ(state("Common:popup").state, ConParam::kDone);
    EXPECT_NE(state("Common:popup").soundId, id);
    EXPECT_TRUE(isLive(state("Common:popup").soundId));
}

TEST_F(AudioController, NoRepetitionRandomNeverRepeats) {
    std::set<std::string> seen;
    std::string last;
    // Must come before the seeding below: the controller's first play seeds from the clock and
    // would overwrite the 12345.
    sound.play("Choose:choose_001");
    eng::Random::srand(12345);
    for (int i = 0; i < 300; ++i) {
        sound.stopAllSounds();  // the key blocks itself for 2.3 s
        ASSERT_NE(sound.play("Choose:choose_001"), kNone);
        const std::string chosen = state("Choose:choose_001").effectKey;
        EXPECT_NE(chosen, last) << "play " << i;
        last = chosen;
        seen.insert(chosen);
    }
    // All nine files have to turn up in the 300 plays, so leaving out the last file must not shut
    // out another for good.
    EXPECT_EQ(seen.size(), 9u);
}

TEST_F(AudioController, NoRepetitionRandomChoosesByASecondDraw) {
    // Each later play draws twice: a candidate, unused, then the one that
    // picks among the other files in their order.
    SoundTemplate::InitData();
    const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::getData("Choose:choose_001");
    ASSERT_NE(row, nullptr);
    std::vector<std::string> keys;
    Controller::split(row->files, ":", keys);
    // The record holds base names, so the row's paths are reduced to the same form before they are
    // compared.
    for (std::string& k : keys) k = NQUtils::getEffectKeyByFileName(k);
    const int n = static_cast<int>(keys.size());
    // With two files only one other is left and every draw would pick it; from three on the drawn
    // number matters.
    ASSERT_GE(n, 3);
    // Uses up the seeding from the clock and supplies the file that the first predicted choice
    // must leave out.
    sound.play("Choose:choose_001");
    int last = static_cast<int>(std::find(keys.begin(), keys.end(), state("Choose:choose_001").effectKey) - keys.begin());
    ASSERT_LT(last, n);

    constexpr int kPlays = 20;
    eng::Random::srand(777);
    // Records the 40 numbers that 20 plays will use; seeding again with the same value makes the
    // plays draw exactly these.
    std::vector<int> draws;
    for (int i = 0; i < 2 * kPlays; ++i) draws.push_back(eng::Random::rand());
    eng::Random::srand(777);
    for (int i = 0; i < kPlays; ++i) {
        SCOPED_TRACE(i);
        std::vector<int> others;
        for (int k = 0; k < n; ++k)
            if (k != last) others.push_back(k);
        // Play i uses draws 2i and 2i + 1, and the second one chooses. With nine files and file 4
        // played last, the others are 0, 1, 2, 3, 5, 6, 7, 8, and a draw of 13 gives 13 % 8 = 5,
        // which is file 6.
        last = others[static_cast<std::size_t>(draws[2 * i + 1]) % others.size()];
        sound.stopAllSounds();
        ASSERT_NE(sound.play("Choose:choose_001"), kNone);
        EXPECT_EQ(state("Choose:choose_001").effectKey, keys[static_cast<std::size_t>(last)]);
    }
}

TEST_F(AudioController, TheTickCountsTimedKeysDownEveryTenthOfASecond) {
    // The tick starts with the first play; a 0.3 s key played 0.05 s later
    // has its 0.3 s counted at 0.1, 0.2 and 0.3 s and is stopped at the last.
    sound.play("Common:button");
    runFor(0.05);
    const unsigned id = sound.play("Common:close", 0.3f, 0.f, false, nullptr, 1.f);
    ASSERT_NE(id, kNone);
    int framesSounding = 0;
    // The limit of 120 frames, two seconds, makes a key that never ends fail the check below
    // instead of hanging the test.
    while (sound.isSoundPlaying("Common:close") && framesSounding < 120) {
        runFor(1.0 / 60);
        ++framesSounding;
    }
    // The 3 frames before the play and these 15 make 18 frames, or 0.3 s since the tick began. A
    // countdown running from the key's own start would take 18 frames here.
    EXPECT_EQ(framesSounding, 15);
    EXPECT_FALSE(isLive(id));
}

// Asks for paths directly, so nothing plays. The row passed in supplies the files and the mode,
// which lets the test use combinations of its own.
TEST_F(AudioController, PlayModesChooseFiles) {
    SoundTemplate row;
    row.files = "sound/a.mp3:sound/b.mp3:sound/c.mp3";
    row.playMode = "Order";
    std::vector<std::string> order;
    // Seven requests over three files go past the end twice, so the return to the first file is
    // covered.
    for (int i = 0; i < 7; ++i) order.push_back(sound.getSoundFilePath("Test:order", &row));
    EXPECT_EQ(order, (std::vector<std::string>{"sound/a.mp3", "sound/b.mp3", "sound/c.mp3", "sound/a.mp3",
                                               "sound/b.mp3", "sound/c.mp3", "sound/a.mp3"}));

    // Two files without repetition can only alternate.
    row.files = "sound/a.mp3:sound/b.mp3";
    row.playMode = "NoRepetitionRandom";
    std::string prev = sound.getSoundFilePath("Test:pair", &row);
    for (int i = 0; i < 20; ++i) {
        std::string next = sound.getSoundFilePath("Test:pair", &row);
        EXPECT_NE(next, prev);
        prev = next;
    }

    // One file is always that file, whatever the mode.
    for (const char* mode : {"NoRepetitionRandom", "Order", "Random"}) {
        row.files = "sound/a.mp3";
        row.playMode = mode;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sound.getSoundFilePath(std::string("Test:") + mode, &row), "sound/a.mp3");
    }

    // Plain random follows the generator: the same seed, the same choices.
    row.files = "sound/a.mp3:sound/b.mp3:sound/c.mp3";
    row.playMode = "Random";
    auto draw = [&] {
        // The seed is set inside the helper so that both calls start from the same point of the
        // sequence.
        eng::Random::srand(99);
        std::vector<std::string> out;
        for (int i = 0; i < 12; ++i) out.push_back(sound.getSoundFilePath("Test:random", &row));
        return out;
    };
    std::vector<std::string> once = draw();
    EXPECT_EQ(draw(), once);
    // Guards against a generator that passes the comparison above by giving the same file each
    // time.
    EXPECT_GT(std::set<std::string>(once.begin(), once.end()).size(), 1u);
}

TEST_F(AudioController, SharedFilesAreRegisteredOnceAndCounted) {
    sound.play("Common:button");
    sound.play("Common:button02");
    sound.play("Common:button03");
    sound.play("Common:button");
    // The count is of keys, not of plays: three keys share the file, and the second play of the
    // first key adds nothing.
    EXPECT_EQ(sound.fileUserCount("sound/button.mp3"), 3);
    NQUtils::clearAllEffectExcept(std::vector<std::string>{"sound/button.mp3"});
    EXPECT_EQ(NQUtils::getEffectIndexByKey("button"), 0);
    EXPECT_EQ(NQUtils::getEffectFileNameByKey("button"), "sound/button.mp3");
    // A second registration would have left a second "button" behind the first.
    NQUtils::clearAllEffectExcept(std::vector<std::string>{});
    EXPECT_EQ(NQUtils::getEffectIndexByKey("button"), -1);

    // A single play registers every file of its row, not just the chosen one, so each of the nine
    // has one user.
    sound.play("Choose:choose_001");
    for (int i = 1; i <= 9; ++i) {
        char path[32];
        std::snprintf(path, sizeof path, "sound/choose_%03d.mp3", i);
        EXPECT_EQ(sound.fileUserCount(path), 1) << path;
    }
}

TEST_F(AudioController, MissingFileStillCountsAsSounding) {
    removeResource("sound/common_011.mp3");
    // There is no effect and so no id, yet the record is set to sounding with its usual duration,
    // and the key blocks itself as if it could be heard.
    EXPECT_EQ(sound.play("Common:common_008"), kNone);
    EXPECT_EQ(logCount("WARNING addEffect: Not found sound file: sound/common_011.mp3"), 1);
    EXPECT_TRUE(sound.isSoundPlaying("Common:common_008"));
    EXPECT_EQ(sound.play("Common:common_008"), kNone);
    runFor(2.2);
    // By now the 2.0 s are over, so this kNone comes from the lack of a registered file and not,
    // like the one before, from the block.
    EXPECT_EQ(sound.play("Common:common_008"), kNone);
    EXPECT_EQ(logCount("WARNING addEffect: Not found sound file: sound/common_011.mp3"), 1)
        << "registration is tried at the first play only";
}

TEST_F(AudioController, LoopPlayedTwiceLeavesItsFirstLoopRunning) {
    unsigned first = sound.play("Game2:game2_008");
    unsigned second = sound.play("Game2:game2_008");
    ASSERT_NE(first, kNone);
    ASSERT_NE(second, kNone);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio().findEffect(first)->loop);
    runFor(10.0);
    EXPECT_TRUE(isLive(first));
    EXPECT_TRUE(isLive(second));
    EXPECT_TRUE(sound.isSoundPlaying("Game2:game2_008"));
    // The record has room for one id, and the second play replaced the first. Nothing in it leads
    // to the first loop any more, so the stop below has to reach beyond the recorded ids.
    EXPECT_EQ(state("Game2:game2_008").soundId, second);

    sound.stopAllSounds();
    EXPECT_TRUE(audio().getLiveEffects().empty());
}

TEST_F(AudioController, StopAllSoundsEndsEverything) {
    sound.play("Common:common_008");
    sound.play("Game3:game3_002");
    // Still waiting for its 1.0 s delay when everything is stopped; the 1.5 s at the end of the
    // test would be long enough for it to start.
    sound.play("Common:popup", 0.f, 1.f, false, nullptr, 1.f);
    sound.pauseAllSounds();
    // Started on the engine directly and after the pause, so the controller has no record of it.
    unsigned foreign = audio().playEffect("sound/close.mp3", true);

    sound.stopAllSounds();
    for (const char* key : {"Common:common_008", "Game3:game3_002", "Common:popup"}) {
        EXPECT_FALSE(sound.isSoundPlaying(key)) << key;
        EXPECT_EQ(state(key).state, ConParam::kDone) << key;
        EXPECT_FALSE(state(key).paused) << key;
    }
    EXPECT_FALSE(isLive(foreign)) << "effects that were not played by key stop too";
    runFor(1.5);
    EXPECT_TRUE(audio().getLiveEffects().empty()) << "a stopped delayed key does not start later";
}

TEST_F(AudioController, BackgroundMusicByKey) {
    // Asking twice for the same track starts it once. Music also bypasses the machinery for
    // effects: no record, no file user and no tick.
    sound.playBackgroundMusic("BGM:hair", -1.f);
    sound.playBackgroundMusic("BGM:hair", -1.f);
    EXPECT_EQ(callCount("playBackgroundMusic sound/bg_hair.mp3 loop"), 1);
    EXPECT_EQ(audio().getMusicPath(), "sound/bg_hair.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(sound.findConParam("BGM:hair"), nullptr);
    EXPECT_EQ(sound.fileUserCount("sound/bg_hair.mp3"), 0);
    EXPECT_FALSE(sound.isTickScheduled());

    sound.playBackgroundMusic("BGM:cloth", 1.f);
    EXPECT_EQ(audio().getMusicPath(), "sound/bg_cloth.mp3");
}

TEST_F(AudioController, MutedEffectsUnderPauseMutingStillRunTheirDurations) {
    // Turns off muting by volume 0. In the other mode a muted play starts no effect at all, but
    // the key's countdown and its blocking go on as usual.
    NQUtils::setVolume0ToMute(false);
    NQUtils::setIsEffectMute(true);
    EXPECT_EQ(sound.play("Common:common_012"), kNone);
    EXPECT_TRUE(sound.isSoundPlaying("Common:common_012"));
    EXPECT_EQ(sound.play("Common:common_013"), kNone) << "a silent blocker blocks";
    EXPECT_TRUE(audio().getLiveEffects().empty());
}

TEST_F(AudioController, TableRebuildBetweenPlaysIsHarmless) {
    sound.play("Common:common_008");
    // The next play finds a different language name and builds the table anew, so the controller's
    // records must not rely on rows of the old one.
    ConfigLanguageSetting::instance()->setCurLanguage(4);
    EXPECT_EQ(sound.play("Common:common_008"), kNone) << "play state outlives the rows";
    EXPECT_EQ(ConfigDataTemplate<SoundTemplate>::lastLoadLanguage, "German");
    runFor(2.2);
    EXPECT_NE(sound.play("Common:common_008"), kNone);
}

TEST_F(AudioController, GlobalControllerServesTheGame) {
    ASSERT_NE(NQAudio::sound.play("Common:button01"), kNone);
    // Keys are matched letter by letter, so this one has to be written exactly as the table spells
    // it.
    EXPECT_TRUE(NQAudio::sound.hasSoundKey("Wlecome:welcome_001"));
    // This controller outlives the test, unlike the fixture's own, so its keys are ended here and
    // do not go on blocking in later tests.
    NQAudio::sound.stopAllSounds();
    EXPECT_TRUE(audio().getLiveEffects().empty());
}

// The block runs in a child process, where std::exit runs the destructors of static objects. A
// crash in one of them would end the child with something other than code 0.
TEST_F(AudioController, GlobalControllerIsDestroyedSafelyAtExit) {
    // The global is destroyed after main returns, with its tick still
    // scheduled on the director.
    EXPECT_EXIT(
        {
            NQAudio::sound.play("Common:button");
            // An earlier test may have scheduled the global's tick on a
            // director that was reset since; any pending timer will do.
            eng::Director::getInstance().getScheduler().scheduleOnce([](float) {}, nullptr, "pending", 10.f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AudioController, AStepDroppedByADirectorResetComesBackWithTheNextPlay) {
    ASSERT_NE(sound.play("Common:common_008"), kNone);
    eng::Director::getInstance().reset();
    eng::Director::getInstance().setDrawingEnabled(false);
    // Although refused, this play puts the tick back on the scheduler. Without that the 2.0 s
    // would never be counted down and the key would block itself for good.
    EXPECT_EQ(sound.play("Common:common_008"), kNone) << "still blocked by itself";
    runFor(2.2);
    EXPECT_FALSE(sound.isSoundPlaying("Common:common_008"));
    EXPECT_NE(sound.play("Common:common_008"), kNone);
}
