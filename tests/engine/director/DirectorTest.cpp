/*
 * Drives the director tick by tick and compares a journal of life-cycle calls with the ticks they
 * should happen in. Stage writes an entry for each scene event and Tapped one for each touch,
 * while the fixture's run() keeps its own tick number in step with the director. Scene changes are
 * requested first and carried out in a later step of the loop, so the order of entries and their
 * tick numbers are the main thing under test. The director is a single shared object and is reset
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Touch.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

// Journals its life cycle with the number of the tick it happened in.
class Stage : public Scene {
public:
    // Constructs, initialises and autoreleases, so the caller does not own the result. Unless the
    // director or the test holds it, the stage dies when the pool is next drained.
    static Stage* create(std::string name, Journal* journal, const int* tickNo, int* deaths = nullptr) {
        auto* s = new Stage(std::move(name), journal, tickNo, deaths);
        s->init();
        s->autorelease();
        return s;
    }
    Stage(std::string name, Journal* journal, const int* tickNo, int* deaths)
        : journal_(journal), tickNo_(tickNo), deaths_(deaths) {
        setName(std::move(name));
    }
    ~Stage() override {
        if (deaths_) ++*deaths_;
    }
    // The overrides write their entry and then call the base class, which does the real state
    // change. Leaving out that call would break isRunning() and the events of child nodes.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("shown");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("leaving");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void ping(float) { note("ping"); }

private:
    // The tick number is read through the pointer at the moment of the call, giving entries such
    // as "a exit @2".
    void note(const char* what) { journal_->push_back(getName() + " " + what + " @" + std::to_string(*tickNo_)); }
    // The journal and both counters belong to the test and must outlive the stage.
    Journal* journal_;
    const int* tickNo_;
    int* deaths_;
};

// A layer that accepts every touch by returning true from touchBegan, and journals it under its
// name so that a test can tell which scene's layer the finger reached.
class Tapped : public Layer {
public:
    static Tapped* create(std::string name, Journal* journal) {
        auto* l = new Tapped(std::move(name), journal);
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    Tapped(std::string name, Journal* journal) : journal_(journal) { setName(std::move(name)); }
    bool touchBegan(Touch*) override {
        journal_->push_back(getName() + " began");
        return true;
    }
    void touchEnded(Touch*) override { journal_->push_back(getName() + " ended"); }

private:
    Journal* journal_;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        director().reset();
    }
    void TearDown() override {
        director().reset();
    }
    static Director& director() { return Director::getInstance(); }
    void run(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Counting up before the tick lets callbacks see the number of the tick they run in,
            // starting from 1.
            ++tickNo;
            director().tick(1.f / 60.f);
        }
    }
    Stage* stage(const std::string& name, int* deaths = nullptr) {
        return Stage::create(name, &journal, &tickNo, deaths);
    }
    // Runs a first scene and clears the journal.
    Stage* start(const std::string& name, int* deaths = nullptr) {
        // Entering the scene uses up tick 1, so whatever a test does next shows up from tick 2 on.
        Stage* s = stage(name, deaths);
        director().runWithScene(s);
        run();
        journal.clear();
        return s;
    }

    int tickNo = 0;
    Journal journal;
    testsupport::LogCapture logs;
};

TEST_F(DirectorTest, TheFirstSceneRunsFromTheNextTick) {
    Stage* logo = stage("logo");
    // The scene is entered before the timers run in tick 1, so that tick already counts towards
    // the delay: 180 steps of 1/60 s make 3 s, hence the ping at tick 180.
    logo->scheduleOnce(scheduleSelector(&Stage::ping), 3.0f);  // set up before it runs
    director().runWithScene(logo);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(logo->isRunning());
    run();
    EXPECT_EQ(director().getRunningScene(), logo);
    EXPECT_TRUE(logo->isRunning());
    run(179);
    EXPECT_EQ(journal, (Journal{"logo enter @1", "logo shown @1", "logo ping @180"}));
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextTickAndFreesTheOldScene) {
    int deaths = 0;
    Stage* a = start("a", &deaths);
    // This timer is due on every tick. No ping in the journal proves that a pending change is
    // carried out before the timers of the next tick.
    a->schedule(scheduleSelector(&Stage::ping), 0.f);
    Stage* b = stage("b");
    director().replaceScene(b);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_FALSE(director().isFading());
    run();
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(journal, (Journal{"a leaving @2", "a exit @2", "b enter @2", "b shown @2"}));
    EXPECT_EQ(deaths, 1) << "nothing else held the old scene";
}

TEST_F(DirectorTest, AReplaceFromInsideATimerWaitsForTheCallbacksToFinish) {
    int deaths = 0;
    Stage* a = start("a", &deaths);
    Stage* b = stage("b");
    // With no delay the timer fires in tick 2. The change it asks for is carried out in that same
    // tick, but only after the callback has returned, so the ping comes before "a leaving" and all
    // entries carry @2.
    a->scheduleOnce(
        [&, a](float) {
            director().replaceScene(b);
            a->ping(0);  // the old scene is still whole here
        },
        "go", 0.f);
    run();
    EXPECT_EQ(journal, (Journal{"a ping @2", "a leaving @2", "a exit @2", "b enter @2", "b shown @2"}));
    EXPECT_EQ(deaths, 1);
}

TEST_F(DirectorTest, ReplacingTheRunningSceneWithItselfChangesNothing) {
    Stage* a = start("a");
    // The fade arguments must not matter either. 40 ticks are more than the 30 a fade of 0.5 s
    // would take, so a fade started by mistake would have left entries by then.
    director().replaceScene(a, 0.5f, Color3B::white());
    run(40);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_TRUE(a->isRunning());
}

// A fade starts in tick 2 and counts that tick, so it ends in tick 1 + duration * 60. For 0.5 s
// that is 1 + 30 = 31.
struct FadeCase {
    float duration;
    int lastTick;  // the tick in which the old scene exits
};

TEST_F(DirectorTest, AFadeEndsOnTheTickItsDurationPredicts) {
    for (FadeCase c : {FadeCase{0.5f, 31}, FadeCase{1.0f, 61}, FadeCase{3.0f, 181}}) {
        SCOPED_TRACE(c.duration);
        director().reset();
        tickNo = 0;
        start("old");  // tick 1
        director().replaceScene(stage("new"), c.duration, Color3B::white());
        // Tick 1 has gone to start(), so this stops one tick short of the end: 31 - 2 = 29 more
        // ticks reach tick 30.
        run(c.lastTick - 2);
        EXPECT_TRUE(director().isFading());
        run();
        EXPECT_FALSE(director().isFading());
        const std::string last = std::to_string(c.lastTick);
        EXPECT_EQ(journal, (Journal{"old leaving @2", "new enter @2", "old exit @" + last, "new shown @" + last}));
        journal.clear();
    }
}

TEST_F(DirectorTest, AFadeShowsTheOldSceneThenTheNewThroughTheColour) {
    Stage* a = start("a");
    // The director lets go of the old scene when the fade ends, and without this reference the
    // later a->isRunning() would read a destroyed object.
    a->retain();  // looked at after it has gone
    Stage* b = stage("b");
    director().replaceScene(b, 1.0f, Color3B(255, 255, 255));
    EXPECT_TRUE(director().isFading()) << "from the call on";
    run();  // 1 of 60 ticks
    EXPECT_EQ(director().getRunningScene(), b) << "the new scene runs from the start";
    EXPECT_TRUE(a->isRunning()) << "the old one until the end";
    EXPECT_EQ(director().getSceneToDraw(), a);
    EXPECT_EQ(director().getLeavingScene(), a);
    Color4B o = director().getFadeOverlay();
    EXPECT_EQ(o.r, 255);
    // The overlay becomes opaque over the first half of the fade, so its alpha is 2 * progress *
    // 255. After 1 of 60 ticks that is 8.5.
    EXPECT_NEAR(o.a, 9, 1);
    run(14);  // a quarter in
    EXPECT_NEAR(director().getFadeOverlay().a, 128, 1);
    run(14);  // tick 29 of 60
    EXPECT_EQ(director().getSceneToDraw(), a);
    run();    // half-way: full colour, the new scene behind it
    EXPECT_EQ(director().getSceneToDraw(), b);
    EXPECT_EQ(director().getLeavingScene(), a) << "gone from the screen, still running";
    EXPECT_NEAR(director().getFadeOverlay().a, 255, 1);
    run(15);
    // In the second half the overlay clears again: at tick 45 of 60 it is back to half, 2 * 0.25 *
    // 255 = 127.5.
    EXPECT_NEAR(director().getFadeOverlay().a, 128, 1);
    run(15);
    EXPECT_FALSE(director().isFading());
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(director().getLeavingScene(), nullptr);
    EXPECT_EQ(director().getFadeOverlay().a, 0);
    EXPECT_EQ(director().getSceneToDraw(), b);
    a->release();
}

TEST_F(DirectorTest, NoTouchesDuringAFade) {
    Stage* a = start("a");
    a->addChild(Tapped::create("old", &journal));
    Stage* b = stage("b");
    b->addChild(Tapped::create("new", &journal));

    director().touchBegan(0, {10, 10});  // a finger down before the fade
    director().replaceScene(b, 0.5f, Color3B::black());
    run();
    // All three calls fall inside the fade and are dropped. That is why the journal has "old
    // began" without "old ended", and nothing from finger 1.
    director().touchEnded(0, {10, 10});
    director().touchBegan(1, {10, 10});
    director().touchEnded(1, {10, 10});
    run(30);
    ASSERT_FALSE(director().isFading());
    // Finger 0 is used again although its end was dropped, so the fade must have cleared the
    // record of it.
    director().touchBegan(0, {10, 10});
    director().touchEnded(0, {10, 10});
    EXPECT_EQ(journal, (Journal{"old began", "a leaving @2", "b enter @2", "a exit @31", "b shown @31", "new began",
                                "new ended"}));
    EXPECT_TRUE(logs.lines.empty()) << "the forgotten finger is no double begin";
}

TEST_F(DirectorTest, AChangeDuringAFadeCompletesTheFadeFirst) {
    start("a");
    director().replaceScene(stage("b"), 1.0f, Color3B::black());
    run(10);
    // Left alone, the fade would last until tick 61. This request cuts it short in tick 12, where
    // b is still reported as shown before it leaves, so its life-cycle calls stay paired.
    director().replaceScene(stage("c"));
    run();
    EXPECT_EQ(journal, (Journal{"a leaving @2", "b enter @2", "a exit @12", "b shown @12", "b leaving @12",
                                "b exit @12", "c enter @12", "c shown @12"}));
    EXPECT_FALSE(director().isFading());
}

TEST_F(DirectorTest, EndStopsTheLoopButLeavesEverythingInPlace) {
    Stage* a = start("a");
    a->schedule(scheduleSelector(&Stage::ping), 0.f);
    director().end();
    EXPECT_TRUE(director().hasEnded());
    EXPECT_FALSE(director().isAnimating());
    const auto frames = director().getFrameCount();
    // The pool and the retain below each hold one reference. The count falling to 1 shows that
    // ticks still drain the pool after the end.
    Node* loose = Node::create();
    loose->retain();
    run(5);
    EXPECT_EQ(director().getFrameCount(), frames);
    EXPECT_TRUE(journal.empty()) << "no timer ran";
    EXPECT_TRUE(a->isRunning()) << "nothing was torn down";
    EXPECT_EQ(loose->referenceCount(), 1u) << "the pool is still drained";
    loose->release();
    // Unlike after stopAnimation(), starting again must not revive the loop.
    director().startAnimation();
    run();
    EXPECT_TRUE(journal.empty()) << "an ended director stays ended";
}

TEST_F(DirectorTest, StopAndStartAnimation) {
    Stage* a = start("a");
    a->schedule(scheduleSelector(&Stage::ping), 0.1f);
    director().stopAnimation();
    // The request is kept while the loop is stopped and carried out in tick 32, the first one
    // after the restart.
    director().replaceScene(stage("b"));
    run(30);
    EXPECT_TRUE(journal.empty()) << "no timers and no scene change while stopped";
    EXPECT_EQ(director().getRunningScene(), a);
    director().startAnimation();
    // Six ticks are as long as the 0.1 s timer on the old scene, but that scene is replaced in the
    // first of them, so no ping appears.
    run(6);
    EXPECT_EQ(journal, (Journal{"a leaving @32", "a exit @32", "b enter @32", "b shown @32"}));
}

TEST_F(DirectorTest, ResetReturnsToAFreshDirector) {
    int deaths = 0;
    Stage* a = start("a", &deaths);
    Tapped* l = Tapped::create("l", &journal);
    // Registers a key delegate in addition to the touch delegate, so that both dispatchers have
    // something to lose in the reset.
    l->setBackKeyEnabled(true);
    a->addChild(l);
    a->schedule(scheduleSelector(&Stage::ping), 0.f);
    director().replaceScene(stage("b"), 1.f, Color3B::black());
    // The reset has to cope with a fade in progress, with both scenes running and the old one
    // still held.
    run(2);
    director().getScheduler().setTimeScale(3.f);
    director().setAnimationInterval(0.5);
    director().setDisplayStats(true);
    director().end();
    journal.clear();

    director().reset();
    // The leaving scene is destroyed by the reset itself, with no further tick.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(director().isFading());
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
    EXPECT_EQ(director().getTouchDispatcher().delegateCount(), 0u);
    EXPECT_EQ(director().getKeyDispatcher().delegateCount(), 0u);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    EXPECT_EQ(director().getFrameCount(), 0u);
    EXPECT_EQ(director().getScheduler().timeScale(), 1.f);
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director().isDisplayStats());
    EXPECT_FALSE(director().hasEnded());
    EXPECT_TRUE(director().isAnimating());
}

TEST_F(DirectorTest, FrameBookkeeping) {
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
    director().setDisplayStats(true);
    EXPECT_TRUE(director().isDisplayStats());
    start("a");
    // With the tick spent in start() this makes 60 ticks, or one second. The tolerance covers the
    // rounding of adding 1/60 sixty times.
    run(59);
    EXPECT_EQ(director().getFrameCount(), 60u);
    EXPECT_NEAR(director().getTotalTime(), 1.0, 1e-5);
    director().addDrawCalls(3);
    director().addDrawCalls(2);
    EXPECT_EQ(director().getDrawCalls(), 5u);
    director().resetDrawCalls();
    EXPECT_EQ(director().getDrawCalls(), 0u);
}

TEST_F(DirectorTest, NullScenesAreRefusedWithALogLine) {
    director().runWithScene(nullptr);
    director().replaceScene(nullptr, 1.f, Color3B::black());
    // A tick is needed here, because a wrongly accepted scene would not become the running one
    // before it.
    run();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    // One line for each of the two refused calls.
    EXPECT_EQ(logs.lines.size(), 2u);
}

}  // namespace
