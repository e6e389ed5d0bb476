/*
 * Checks the timer calls that a node offers against the scheduler of the Director: pausing,
 * resuming, unscheduling, cleanup and death of the node. Ticking counts its selector calls and its
 * per-frame updates separately. The fixture puts up a running scene before each case, and run()
 * advances the Director by whole frames of 1/60 s, so expected counts can be read as numbers of
 * ticks.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

class Ticking : public Node {
public:
    static Ticking* create() {
        auto* n = new Ticking();
        n->init();
        n->autorelease();
        return n;
    }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;
};

class NodeTimers : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        // One frame with the scene in place, taken before any node or timer of the case exists, so
        // it adds nothing to the counts.
        run(1);
    }
    void TearDown() override { Director::getInstance().reset(); }
    static void run(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(1.f / 60.f);
    }
    static SEL_SCHEDULE sel() { return scheduleSelector(&Ticking::tick); }
    Scheduler& scheduler() { return Director::getInstance().getScheduler(); }
    Scene* scene = nullptr;
};

TEST_F(NodeTimers, TimersPauseAndResumeWithTheirNode) {
    Ticking* n = Ticking::create();
    scene->addChild(n);
    n->schedule(sel(), 0.1f);
    n->scheduleUpdate();
    run(3);
    n->pauseSchedulerAndActions();
    run(60);
    EXPECT_EQ(n->ticks, 0);
    EXPECT_EQ(n->updates, 3);

    // A timer added while the node is paused waits for it as well.
    int keyed = 0;
    n->schedule([&](float) { ++keyed; }, "keyed", 0.f);
    run(2);
    EXPECT_EQ(keyed, 0);

    n->resumeSchedulerAndActions();
    run(3);
    // Three ticks before the pause and three after it make six, which is 0.1 s; the sixty paused
    // ticks between them do not count.
    EXPECT_EQ(n->ticks, 1) << "the 0.1 s count went on where it stopped";
    EXPECT_EQ(n->updates, 6);
    EXPECT_EQ(keyed, 3);
}

TEST_F(NodeTimers, ANodePausedWithNothingScheduledStaysPaused) {
    Ticking* n = Ticking::create();
    scene->addChild(n);
    // The pause comes before the scheduler has anything registered for this node, so it must be
    // remembered and applied to the timer and update added later.
    n->pauseSchedulerAndActions();
    run(2);
    n->schedule(sel(), 0.f);
    n->scheduleUpdate();
    run(2);
    EXPECT_EQ(n->ticks, 0);
    EXPECT_EQ(n->updates, 0);
    n->resumeSchedulerAndActions();
    run(1);
    EXPECT_EQ(n->ticks, 1);
    EXPECT_EQ(n->updates, 1);
}

TEST_F(NodeTimers, CleanupDropsEveryTimerOfTheSubtree) {
    Ticking* n = Ticking::create();
    Ticking* kid = Ticking::create();
    n->addChild(kid);
    scene->addChild(n);
    n->schedule(sel(), 0.f);
    kid->schedule(sel(), 0.f);
    kid->scheduleUpdate();
    kid->scheduleOnce([](float) {}, "later", 5.f);
    const std::size_t before = scheduler().timerCount();
    // Four things were scheduled but the count is 3: it covers the two selectors and the keyed
    // one-shot, while the per-frame update is asked about through hasUpdate.
    EXPECT_EQ(before, 3u);

    n->retain();
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(scheduler().timerCount(), 0u);
    EXPECT_FALSE(scheduler().hasUpdate(kid));
    n->release();
}

TEST_F(NodeTimers, ANodeThatDiesTakesItsTimersAlong) {
    Ticking* n = Ticking::create();
    n->schedule(sel(), 0.f);  // never entered: paused, but scheduled
    n->schedule([](float) {}, "k", 1.f);
    EXPECT_EQ(scheduler().timerCount(), 2u);
    run(1);  // the pool lets it go
    EXPECT_EQ(scheduler().timerCount(), 0u);
    run(2);  // and nothing calls into it
}

TEST_F(NodeTimers, NodeLevelUnscheduling) {
    Ticking* n = Ticking::create();
    scene->addChild(n);
    n->schedule(sel(), 0.f);
    int keyed = 0;
    n->schedule([&](float) { ++keyed; }, "k", 0.f);
    EXPECT_TRUE(n->isScheduled(sel()));
    run(1);
    n->unschedule("k");
    run(1);
    // The keyed callback saw only the first of the two ticks, whereas the selector ran on both.
    EXPECT_EQ(keyed, 1);
    EXPECT_EQ(n->ticks, 2);
    n->unschedule(sel());
    EXPECT_FALSE(n->isScheduled(sel()));
    n->scheduleUpdate();
    n->schedule(sel(), 0.f);
    // Takes away only the per-frame update; the selector scheduled just before still fires on the
    // next tick and brings its count to 3.
    n->unscheduleUpdate();
    run(1);
    EXPECT_EQ(n->updates, 0);
    EXPECT_EQ(n->ticks, 3);
    n->unscheduleAllSelectors();
    run(1);
    EXPECT_EQ(n->ticks, 3);
}

TEST_F(NodeTimers, DirectorTimeScaleReachesNodeTimersAndResetsWithTheDirector) {
    Ticking* n = Ticking::create();
    scene->addChild(n);
    n->scheduleOnce(sel(), 1.0f);
    scheduler().setTimeScale(0.5f);
    // At half speed one second of timer time takes two seconds of ticks, 120 in all, so tick 119
    // must still be silent.
    run(119);
    EXPECT_EQ(n->ticks, 0);
    run(1);
    EXPECT_EQ(n->ticks, 1);
    Director::getInstance().reset();
    EXPECT_EQ(scheduler().timeScale(), 1.f);
}

}  // namespace
