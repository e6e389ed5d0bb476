/*
 * Checks the bookkeeping of the shared AudioEngine without producing sound: live effects and their
 * ids, the music state, volumes, the call log and what is passed on to a backend. The engine works
 * with no backend attached, so tests that look only at its state skip that step. Others attach a
 * recorder that turns each backend call into a line of text and compare those lines, order
 * included. Log messages are captured separately, which lets a test tell a complaint from a
 * silently ignored call. As the engine is a single instance, every test starts and ends with a
 * reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

// The id playEffect() returns when nothing was started. It is the largest 32-bit unsigned value,
// which the call log prints as 4294967295.
constexpr unsigned kNone = 0xFFFFFFFFu;

// Writes down every call that would reach the speakers.
class RecordingBackend : public AudioBackend {
public:
    // The list belongs to the caller and must outlive the recorder, which only keeps a pointer to
    // it.
    explicit RecordingBackend(std::vector<std::string>* out) : out_(out) {}
    void playMusic(const std::string& p, bool loop) override { add("music " + p + (loop ? " loop" : " once")); }
    void stopMusic(bool release) override { add(release ? "stopMusic release" : "stopMusic keep"); }
    void pauseMusic() override { add("pauseMusic"); }
    void resumeMusic() override { add("resumeMusic"); }
    // std::to_string writes a float with six decimals, so 0.5 is recorded as "0.500000"; expected
    // lines must use that form.
    void setMusicVolume(float v) override { add("musicVolume " + std::to_string(v)); }
    void preloadEffect(const std::string& p) override { add("preload " + p); }
    void unloadEffect(const std::string& p) override { add("unload " + p); }
    void playEffect(unsigned id, const std::string& p, bool loop) override {
        add("effect " + std::to_string(id) + " " + p + (loop ? " loop" : " once"));
    }
    void stopEffect(unsigned id) override { add("stop " + std::to_string(id)); }
    void pauseEffect(unsigned id) override { add("pause " + std::to_string(id)); }
    void resumeEffect(unsigned id) override { add("resume " + std::to_string(id)); }
    void setEffectsVolume(float v) override { add("effectsVolume " + std::to_string(v)); }

private:
    void add(std::string s) { out_->push_back(std::move(s)); }
    std::vector<std::string>* out_;
};

// Holds the recorded backend lines, the captured log and a temporary resource folder. The folder
// is used only by tests that call makeSounds(); elsewhere the sound names refer to no file made by
// the test.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // State left in the single instance by any earlier test would change ids, counts and log
        // lines here.
        audio().reset();
    }
    void TearDown() override {
        audio().reset();
        // The resource root may point into folder_, which is destroyed with the fixture after this
        // call, so the root is put back first.
        FileUtils::getInstance().reset();
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }

    // A backend is told both volumes as soon as it is set. Those two lines are cleared so that
    // tests see only what their own calls cause.
    void attachBackend() {
        audio().setBackend(std::make_unique<RecordingBackend>(&backend_));
        backend_.clear();
    }
    // A resource folder holding sound/a.mp3 and sound/b.mp3.
    void makeSounds() {
        // A fatal assertion returns from this helper only; the calling test would carry on and
        // fail at its own checks.
        ASSERT_FALSE(folder_.path().empty());
        folder_.write("sound/a.mp3", "a");
        folder_.write("sound/b.mp3", "b");
        FileUtils::getInstance().setResourceRoot(folder_.path());
    }
    std::string full(const std::string& name) const { return folder_.file(name); }

    testsupport::LogCapture logs_;
    std::vector<std::string> backend_;
    testsupport::TempDir folder_{"salon-audio"};
};

TEST_F(AudioEngineTest, FreshState) {
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Stopped);
    EXPECT_EQ(audio().getMusicPath(), "");
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_TRUE(audio().getLiveEffects().empty());
    // Read last, which also shows that the queries above add nothing to the call log.
    EXPECT_TRUE(audio().getCallLog().empty());
}

// No backend is attached: ids and the list of live effects come from the engine itself. Odd rounds
// play a.mp3, so the looping fourth one (i == 3) is a.mp3 and sits at index 3, as the list keeps
// the order of starting.
TEST_F(AudioEngineTest, EffectsGetDistinctRealIdsAndKeepTheirLoopFlag) {
    makeSounds();
    std::set<unsigned> ids;
    for (int i = 0; i < 10; ++i) {
        unsigned id = audio().playEffect(i % 2 ? "sound/a.mp3" : "sound/b.mp3", i == 3);
        EXPECT_NE(id, 0u);
        EXPECT_NE(id, kNone);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 10u);
    ASSERT_EQ(audio().getLiveEffects().size(), 10u);
    const auto& fourth = audio().getLiveEffects()[3];
    EXPECT_EQ(fourth.path, "sound/a.mp3");
    EXPECT_TRUE(fourth.loop);
    EXPECT_FALSE(audio().getLiveEffects()[2].loop);
    // Playing a file loads it; no preload was asked for.
    EXPECT_TRUE(audio().isEffectLoaded("sound/a.mp3"));
    EXPECT_TRUE(logs_.lines.empty());
}

TEST_F(AudioEngineTest, EffectLifeCycle) {
    attachBackend();
    unsigned a = audio().playEffect("sound/a.mp3", true);
    unsigned b = audio().playEffect("sound/b.mp3");
    audio().pauseEffect(a);
    EXPECT_TRUE(audio().findEffect(a)->paused);
    EXPECT_FALSE(audio().findEffect(b)->paused);
    // Only b changes, since a is already paused. The backend must therefore get one "pause" for
    // each and no second one for a.
    audio().pauseAllEffects();
    EXPECT_TRUE(audio().findEffect(b)->paused);
    audio().resumeEffect(b);
    EXPECT_FALSE(audio().findEffect(b)->paused);
    // The mirror case: b is already running again, so only a is resumed.
    audio().resumeAllEffects();
    EXPECT_FALSE(audio().findEffect(a)->paused);
    audio().stopEffect(a);
    EXPECT_EQ(audio().findEffect(a), nullptr);
    EXPECT_NE(audio().findEffect(b), nullptr);
    audio().stopAllEffects();
    EXPECT_TRUE(audio().getLiveEffects().empty());

    // The ids are whatever the engine handed out, so the expected lines are built from them
    // instead of fixed numbers.
    std::string A = std::to_string(a), B = std::to_string(b);
    // Each change reaches the backend once: nothing for what is already so.
    EXPECT_EQ(backend_, (std::vector<std::string>{"effect " + A + " sound/a.mp3 loop", "effect " + B + " sound/b.mp3 once",
                                                  "pause " + A, "pause " + B, "resume " + B, "resume " + A, "stop " + A,
                                                  "stop " + B}));
}

// Covers the "nothing" id, zero, an id that was live but has been stopped, and one not handed out
// yet. None may reach the backend, bring an effect back or disturb the list.
TEST_F(AudioEngineTest, UnknownIdsAreIgnored) {
    attachBackend();
    unsigned a = audio().playEffect("sound/a.mp3", true);
    audio().stopEffect(a);
    backend_.clear();
    for (unsigned id : {kNone, 0u, a, a + 1000u}) {
        audio().pauseEffect(id);
        audio().resumeEffect(id);
        audio().stopEffect(id);
    }
    audio().effectFinished(kNone);
    EXPECT_TRUE(backend_.empty());
    EXPECT_TRUE(audio().getLiveEffects().empty());
    // Ignored calls are still logged. The last line is the loop's final stopEffect, so
    // effectFinished(), called after it, writes none: it reports an event and is not a request
    // from the game.
    EXPECT_EQ(audio().getCallLog().back(), "stopEffect " + std::to_string(a + 1000u));
}

TEST_F(AudioEngineTest, EmptyPathPlaysNothing) {
    attachBackend();
    EXPECT_EQ(audio().playEffect(""), kNone);
    audio().playBackgroundMusic("");
    EXPECT_TRUE(audio().getLiveEffects().empty());
    EXPECT_EQ(audio().getMusicState(), AudioEngine::MusicState::Stopped);
    EXPECT_TRUE(backend_.empty());
    // One message for the effect and one for the music.
    EXPECT_EQ(logs_.lines.size(), 2u);
}

TEST_F(AudioEngineTest, UnloadStopsOnlyThatFile) {
    attachBackend();
    audio().preloadEffect("sound/a.mp3");
    audio().preloadEffect("sound/a.mp3");
    unsigned a1 = audio().playEffect("sound/a.mp3", true);
    unsigned b = audio().playEffect("sound/b.mp3", true);
    unsigned a2 = audio().playEffect("sound/a.mp3");
    backend_.clear();
    // Both plays of the file, looping or not, are stopped in the order they started, and only then
    // is the file unloaded, so the backend isn't left playing a file it has dropped.
    audio().unloadEffect("sound/a.mp3");
    EXPECT_EQ(audio().findEffect(a1), nullptr);
    EXPECT_EQ(audio().findEffect(a2), nullptr);
    EXPECT_NE(audio().findEffect(b), nullptr);
    EXPECT_FALSE(audio().isEffectLoaded("sound/a.mp3"));
    EXPECT_TRUE(audio().isEffectLoaded("sound/b.mp3"));
    EXPECT_EQ(backend_, (std::vector<std::string>{"stop " + std::to_string(a1), "stop " + std::to_string(a2),
                                                  "unload sound/a.mp3"}));
    audio().unloadEffect("sound/never.mp3");
    // Still the three lines from before: unloading a file that was never loaded sends nothing.
    EXPECT_EQ(backend_.size(), 3u);
}

// The end of a one-shot removes it from the live list, while the same report for a looping effect
// is ignored; a loop goes only when it is stopped or its file is unloaded.
TEST_F(AudioEngineTest, OneShotsFinishLoopsDoNot) {
    unsigned loop = audio().playEffect("sound/a.mp3", true);
    unsigned once = audio().playEffect("sound/b.mp3");
    audio().effectFinished(loop);
    audio().effectFinished(once);
    ASSERT_EQ(audio().getLiveEffects().size(), 1u);
    EXPECT_EQ(audio().getLiveEffects()[0].id, loop);
}

// The loop is started first on purpose. It is the oldest effect of all, so dropping simply the
// oldest would end it; the engine must pass over it and take the oldest one-shot.
TEST_F(AudioEngineTest, TooManyEffectsDropTheOldestOneShot) {
    attachBackend();
    unsigned loop = audio().playEffect("sound/loop.mp3", true);
    std::vector<unsigned> shots;
    // Counts from 1 because the loop already fills one place; the list is then exactly full and
    // the next play has to make room.
    for (std::size_t i = 1; i < AudioEngine::kMaxLiveEffects; ++i) shots.push_back(audio().playEffect("sound/a.mp3"));
    ASSERT_EQ(audio().getLiveEffects().size(), AudioEngine::kMaxLiveEffects);
    backend_.clear();
    unsigned extra = audio().playEffect("sound/b.mp3");
    EXPECT_EQ(audio().getLiveEffects().size(), AudioEngine::kMaxLiveEffects);
    EXPECT_NE(audio().findEffect(loop), nullptr);
    EXPECT_EQ(audio().findEffect(shots[0]), nullptr);
    EXPECT_NE(audio().findEffect(extra), nullptr);
    // The stop comes before the new effect's own line, so the backend does not go over the limit
    // even briefly.
    EXPECT_EQ(backend_.at(0), "stop " + std::to_string(shots[0]));
}

// Walks one engine through a chain of calls and checks state, path and the playing flag after
// each. Every row starts from the state the row above left, so rows can't be reordered or removed
// on their own. Pausing or resuming stopped music does nothing. A plain stop keeps the path but
// can't be resumed, while a stop with release clears the path too.
TEST_F(AudioEngineTest, MusicStates) {
    using S = AudioEngine::MusicState;
    struct Step {
        const char* op;
        S state;
        const char* path;
    };
    const Step steps[] = {
        {"resume", S::Stopped, ""},          {"pause", S::Stopped, ""},
        {"play bg_hair", S::Playing, "sound/bg_hair.mp3"},
        {"pause", S::Paused, "sound/bg_hair.mp3"},
        {"pause", S::Paused, "sound/bg_hair.mp3"},
        {"resume", S::Playing, "sound/bg_hair.mp3"},
        {"play bg_cloth", S::Playing, "sound/bg_cloth.mp3"},
        {"stop keep", S::Stopped, "sound/bg_cloth.mp3"},
        {"resume", S::Stopped, "sound/bg_cloth.mp3"},
        {"play bg_cloth", S::Playing, "sound/bg_cloth.mp3"},
        {"finished", S::Playing, "sound/bg_cloth.mp3"},  // a looping track has no end
        {"pause", S::Paused, "sound/bg_cloth.mp3"},
        {"stop release", S::Stopped, ""},
    };
    for (const Step& s : steps) {
        std::string op = s.op;
        // rfind with position 0 matches only at the start, making it a prefix test. The five
        // characters of "play " are cut off, so "play bg_hair" plays "sound/bg_hair.mp3". Tracks
        // here always loop, which is why "finished" changes nothing.
        if (op.rfind("play ", 0) == 0) audio().playBackgroundMusic("sound/" + op.substr(5) + ".mp3", true);
        // An op without a matching branch would call nothing and only repeat the state check, so a
        // new op in the table needs a branch here.
        if (op == "pause") audio().pauseBackgroundMusic();
        if (op == "resume") audio().resumeBackgroundMusic();
        if (op == "stop keep") audio().stopBackgroundMusic();
        if (op == "stop release") audio().stopBackgroundMusic(true);
        if (op == "finished") audio().musicFinished();
        // The op is added to the message because a failing row can't be told from the line number.
        EXPECT_EQ(audio().getMusicState(), s.state) << op;
        EXPECT_EQ(audio().getMusicPath(), s.path) << op;
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), s.state == S::Playing) << op;
    }
}

TEST_F(AudioEngineTest, OneShotMusicEnds) {
    // Looping is off unless asked for. When such a track ends, the music counts as no longer
    // playing but its path stays, as after a stop without release.
    audio().playBackgroundMusic("sound/launch.mp3");
    EXPECT_FALSE(audio().isMusicLooping());
    audio().musicFinished();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().getMusicPath(), "sound/launch.mp3");
}

TEST_F(AudioEngineTest, VolumesAreClampedAndNotANumberIsIgnored) {
    attachBackend();
    audio().setBackgroundMusicVolume(0.25f);
    audio().setEffectsVolume(0.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    // Volumes are kept within 0 to 1: 7 becomes 1 and -1 becomes 0.
    audio().setBackgroundMusicVolume(7.0f);
    audio().setEffectsVolume(-1.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    // A NaN compares false with both limits, so plain clamping could let it through. It has to
    // leave the old value in place.
    audio().setEffectsVolume(std::nanf(""));
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    // The single message belongs to the NaN; clamping is silent. The backend's four lines are the
    // four numeric settings, including the -1 that ended up as the 0 already set.
    EXPECT_EQ(logs_.lines.size(), 1u);
    EXPECT_EQ(backend_.size(), 4u);
}

// The log holds requests in the order made, whether or not they had an effect: stopping kNone is
// listed too. A play line also shows the id returned, which lets a later stop be matched to it.
TEST_F(AudioEngineTest, CallLogTellsWhatTheGameAsked) {
    unsigned a = audio().playEffect("sound/a.mp3", true);
    audio().playBackgroundMusic("sound/bg_homepage.mp3", true);
    audio().setEffectsVolume(0.0f);
    audio().stopEffect(kNone);
    audio().stopEffect(a);
    audio().stopBackgroundMusic();
    EXPECT_EQ(audio().getCallLog(),
              (std::vector<std::string>{"playEffect sound/a.mp3 loop -> " + std::to_string(a),
                                        "playBackgroundMusic sound/bg_homepage.mp3 loop", "setEffectsVolume 0",
                                        "stopEffect 4294967295", "stopEffect " + std::to_string(a),
                                        "stopBackgroundMusic keep"}));
    audio().clearCallLog();
    EXPECT_TRUE(audio().getCallLog().empty());
}

TEST_F(AudioEngineTest, AnObserverHearsEveryLogLineUntilTheReset) {
    std::vector<std::string> heard;
    // The observer refers to a local variable, so it has to be gone before the test returns; the
    // reset below removes it.
    audio().setCallObserver([&heard](const std::string& line) { heard.push_back(line); });
    for (std::size_t i = 0; i < AudioEngine::kMaxCallLog + 10; ++i) audio().stopEffect(kNone);
    audio().stopAllEffects();
    // The 10 extra stops plus stopAllEffects make 11 above the log's limit. The observer gets
    // every line, even those the bounded log can't keep.
    EXPECT_EQ(heard.size(), AudioEngine::kMaxCallLog + 11);
    EXPECT_EQ(heard.back(), "stopAllEffects");
    audio().reset();
    audio().stopAllEffects();
    // The count is unchanged although another call was made after the reset.
    EXPECT_EQ(heard.size(), AudioEngine::kMaxCallLog + 11);
}

// Twice the limit is sent so that old lines must be dropped; the newest line has to survive.
TEST_F(AudioEngineTest, CallLogStaysBounded) {
    for (std::size_t i = 0; i < AudioEngine::kMaxCallLog * 2; ++i) audio().stopEffect(kNone);
    audio().pauseAllEffects();
    EXPECT_LE(audio().getCallLog().size(), AudioEngine::kMaxCallLog);
    EXPECT_EQ(audio().getCallLog().back(), "pauseAllEffects");
}

TEST_F(AudioEngineTest, BackendGetsResolvedPathsAndMissingFilesAreLoggedOnce) {
    makeSounds();
    attachBackend();
    unsigned a = audio().playEffect("sound/a.mp3");
    audio().playBackgroundMusic("sound/b.mp3", true);
    // With the files present, the backend gets the full path in the resource folder, not the short
    // name the game passed.
    EXPECT_EQ(backend_, (std::vector<std::string>{"effect " + std::to_string(a) + " " + full("sound/a.mp3") + " once",
                                                  "music " + full("sound/b.mp3") + " loop"}));
    EXPECT_TRUE(logs_.lines.empty());

    // A missing file still gets a real id of its own each time, so callers need no special case,
    // and the second play adds no second message.
    unsigned m1 = audio().playEffect("sound/missing.mp3");
    unsigned m2 = audio().playEffect("sound/missing.mp3");
    EXPECT_NE(m1, kNone);
    EXPECT_NE(m1, m2);
    EXPECT_EQ(logs_.lines.size(), 1u);
}

// Sets the recorder directly because attachBackend() would clear the very lines checked here.
// Volumes chosen before a backend exists must be handed over when it arrives, music first.
TEST_F(AudioEngineTest, NewBackendLearnsTheVolumes) {
    audio().setBackgroundMusicVolume(0.5f);
    audio().setEffectsVolume(0.0f);
    audio().setBackend(std::make_unique<RecordingBackend>(&backend_));
    EXPECT_EQ(backend_, (std::vector<std::string>{"musicVolume 0.500000", "effectsVolume 0.000000"}));
}

}  // namespace
