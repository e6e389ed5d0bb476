/*
 * Checks the Scheduler on its own, without Director or nodes: on which tick timers fire, what time
 * they are handed, and how scheduling, unscheduling, pausing and target lifetime affect them.
 * Recorder is a target that notes the name, tick and time of each firing and can then run a hook,
 * through which cases change the scheduler in the middle of a callback. The fixture's run()
 * numbers the ticks from 1 and advances by 1/60 s, so 0.1 s is six ticks. SelfReleasing covers a
 * target that gives up its last reference during its own timer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scheduler/Scheduler.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.f / 60.f;

// A plain ref-counted target (not a node) that records the tick on which
// each of its timers fired and what it was handed.
class Recorder : public Ref {
public:
    void a(float dt) { hit("a", dt); }
    void b(float dt) { hit("b", dt); }
    void hit(const char* which, float dt) {
        fired.push_back(which);
        ticks.push_back(*now);
        handed.push_back(dt);
        // Runs after the firing has been recorded, so a hook that looks at ticks.size() already
        // sees the current one.
        if (onFire) onFire(which);
    }
    // Borrowed tick counter. It has to be set before the first firing, since hit() reads through
    // it without a check.
    int* now = nullptr;
    std::vector<std::string> fired;
    std::vector<int> ticks;
    std::vector<float> handed;
    std::function<void(const char*)> onFire;
};

class SchedulerTiming : public ::testing::Test {
protected:
    void SetUp() override {
        // The target is a member of the fixture and not a heap object, so reference counting must
        // not be what ends its life. The Recorders on the stack get the same call.
        target.makePermanent();
        target.now = &tickNo;
    }
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            // Counted up before the scheduler runs, so the first tick is number 1 and a firing
            // after n frames is recorded as n.
            ++tickNo;
            scheduler.tick(kFrame);
        }
    }
    static SEL_SCHEDULE selA() { return scheduleSelector(&Recorder::a); }
    static SEL_SCHEDULE selB() { return scheduleSelector(&Recorder::b); }

    Scheduler scheduler;
    Recorder target;
    int tickNo = 0;
};

TEST_F(SchedulerTiming, ThreeSecondOneShotFiresOnTick180) {
    // The arguments after the target are interval, repeat count, delay and paused. A repeat count
    // of 0 means a single firing, here after 3.0 s, or 180 frames.
    scheduler.schedule(selA(), &target, 0.f, 0, 3.0f, false);
    run(179);
    EXPECT_TRUE(target.ticks.empty());
    run(1);
    ASSERT_EQ(target.ticks, (std::vector<int>{180}));
    EXPECT_NEAR(target.handed[0], 3.0f, 1e-4f);
    run(300);
    EXPECT_EQ(target.ticks.size(), 1u);
    // The finished one-shot has removed itself, so nobody has to unschedule it.
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

struct Cadence {
    const char* what;
    float interval;
    // Number of firings after the first, so 2 gives three in all; kRepeatForever sets no limit.
    unsigned repeat;
    float delay;
    int ticks;
    std::vector<int> expected;
};

TEST_F(SchedulerTiming, IntervalsDelaysAndRepeatCounts) {
    const Cadence cases[] = {
        {"0.1 s repeater", 0.1f, kRepeatForever, 0.f, 30, {6, 12, 18, 24, 30}},
        {"every tick", 0.f, kRepeatForever, 0.f, 4, {1, 2, 3, 4}},
        {"first delay then interval", 0.5f, kRepeatForever, 1.0f, 120, {60, 90, 120}},
        {"repeat 2 fires three times", 0.1f, 2, 0.f, 60, {6, 12, 18}},
        {"repeat 0 fires once", 0.1f, 0, 0.f, 60, {6}},
        {"one-shot of no delay fires on the next tick", 0.f, 0, 0.f, 10, {1}},
        {"the completion poll: 1.0 s after 1.0 s", 1.0f, kRepeatForever, 1.0f, 181, {60, 120, 180}},
    };
    for (const Cadence& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own scheduler, target and tick counter, so no leftover timer or
        // elapsed time carries over from the row before.
        Scheduler s;
        Recorder r;
        r.makePermanent();
        int now = 0;
        r.now = &now;
        s.schedule(selA(), &r, c.interval, c.repeat, c.delay, false);
        for (int i = 0; i < c.ticks; ++i) {
            ++now;
            s.tick(kFrame);
        }
        EXPECT_EQ(r.ticks, c.expected);
    }
}

TEST_F(SchedulerTiming, EachFiringIsHandedTheTimeSinceTheLast) {
    scheduler.schedule(selA(), &target, 0.1f, kRepeatForever, 0.25f, false);
    run(40);
    // The delay of 0.25 s is 15 ticks, and after it the timer fires every 6. The last firing is on
    // tick 39 of 40, which leaves one frame on its clock.
    ASSERT_EQ(target.ticks, (std::vector<int>{15, 21, 27, 33, 39}));
    EXPECT_NEAR(target.handed[0], 0.25f, 1e-4f);
    for (std::size_t i = 1; i < target.handed.size(); ++i) EXPECT_NEAR(target.handed[i], 0.1f, 1e-4f);

    // One long tick: the timer fires once, handed all of it.
    target.handed.clear();
    // Ten intervals fit into this tick, but the timer does not catch up with ten calls. The time
    // handed over is the second itself plus the one frame left from before.
    scheduler.tick(1.0f);
    ASSERT_EQ(target.handed.size(), 1u);
    EXPECT_NEAR(target.handed[0], 1.0f + 1.f / 60.f, 1e-4f);
}

TEST_F(SchedulerTiming, UnschedulingFromInsideTheCallback) {
    scheduler.schedule(selA(), &target, 0.f, kRepeatForever, 0.f, false);
    scheduler.schedule(selB(), &target, 0.f, kRepeatForever, 0.f, false);
    target.onFire = [&](const char* which) {
        // Removes the timer that is firing at this moment. The scheduler has to get through that
        // without skipping b, which is next in line on the same tick.
        if (std::string(which) == "a") scheduler.unschedule(selA(), &target);
    };
    run(3);
    EXPECT_EQ(target.fired, (std::vector<std::string>{"a", "b", "b", "b"}));
    EXPECT_FALSE(scheduler.isScheduled(selA(), &target));
    EXPECT_TRUE(scheduler.isScheduled(selB(), &target));
}

TEST_F(SchedulerTiming, AOneShotMayScheduleItselfAgain) {
    scheduler.schedule(selA(), &target, 0.f, 0, 0.1f, false);
    target.onFire = [&](const char*) {
        // The current firing is already recorded, so the first two firings schedule again and the
        // third does not. Each new delay starts from the firing, giving ticks 6, 12 and 18.
        if (target.ticks.size() < 3) scheduler.schedule(selA(), &target, 0.f, 0, 0.1f, false);
    };
    run(40);
    EXPECT_EQ(target.ticks, (std::vector<int>{6, 12, 18}));
}

TEST_F(SchedulerTiming, SchedulingAnExistingSelectorOnlyUpdatesIt) {
    scheduler.schedule(selA(), &target, 1.0f, kRepeatForever, 0.f, false);
    run(30);
    // Halfway through the interval. Starting over would put the first firing on tick 90 instead of
    // 60.
    scheduler.schedule(selA(), &target, 1.0f, kRepeatForever, 0.f, false);
    EXPECT_EQ(scheduler.timerCount(), 1u);
    run(30);
    EXPECT_EQ(target.ticks, (std::vector<int>{60})) << "the time already run is kept";

    run(15);
    // At tick 75 the timer has run 15 ticks since its last firing. The new interval is 30 ticks,
    // so 15 more are needed and it fires on tick 90, not 105.
    scheduler.schedule(selA(), &target, 0.5f, kRepeatForever, 0.f, false);
    run(20);
    EXPECT_EQ(target.ticks, (std::vector<int>{60, 90})) << "a new interval applies to the running count";

    // The every-frame timer of a callback bridge started twice delivers once.
    Recorder other;
    other.makePermanent();
    other.now = &tickNo;
    scheduler.schedule(selB(), &other, 0.f, kRepeatForever, 0.f, false);
    scheduler.schedule(selB(), &other, 0.f, kRepeatForever, 0.f, false);
    // Unschedules on the first delivery. One firing in three ticks shows that the second schedule
    // call left no twin behind that would still deliver.
    other.onFire = [&](const char*) { scheduler.unschedule(selB(), &other); };
    run(3);
    EXPECT_EQ(other.fired.size(), 1u);
}

TEST_F(SchedulerTiming, KeyedCallbackIsReplacedWhenScheduledAgain) {
    std::vector<int> seen;
    scheduler.schedule([&](float) { seen.push_back(1); }, &target, "k", 0.f, kRepeatForever, 0.f, false);
    run(1);
    // Same target and key, so the new function takes the place of the old one and only it runs on
    // the second tick.
    scheduler.schedule([&](float) { seen.push_back(2); }, &target, "k", 0.f, kRepeatForever, 0.f, false);
    run(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_TRUE(scheduler.isScheduled("k", &target));
    scheduler.unschedule("k", &target);
    EXPECT_FALSE(scheduler.isScheduled("k", &target));
}

TEST_F(SchedulerTiming, CallbacksWithoutATarget) {
    int calls = 0;
    scheduler.schedule([&](float) { ++calls; }, nullptr, "free", 0.1f, kRepeatForever, 0.f, false);
    scheduler.scheduleOnce([&](float) { calls += 100; }, nullptr, "once", 0.05f);
    run(12);
    // Twelve ticks are 0.2 s: the repeater fires on ticks 6 and 12 for 2, and the one-shot on tick
    // 3 adds 100.
    EXPECT_EQ(calls, 102);
    scheduler.unschedule("free", nullptr);
    run(12);
    EXPECT_EQ(calls, 102);
    // A selector needs somebody to call it on.
    scheduler.schedule(selA(), nullptr, 0.f, kRepeatForever, 0.f, false);
    // The timer with a null target was turned down, and the earlier two are gone as well, one by
    // finishing and one by unscheduling.
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

// A non-node target that lets go of its last reference inside its own
// timer and unschedules itself as it dies.
class SelfReleasing : public Ref {
public:
    // Kept outside the target and owned by the test, so the results can still be read after the
    // target has been deleted.
    struct Report {
        int calls = 0;
        int deaths = 0;
        bool aliveAfterRelease = false;
    };
    SelfReleasing(Scheduler* s, Report* r) : scheduler_(s), report_(r) {}
    ~SelfReleasing() override {
        // Runs while the scheduler is still busy with this target's own timer, so the scheduler
        // must accept the removal at that point. It also means the scheduler has to outlive the
        // target.
        scheduler_->unscheduleAllForTarget(this);
        ++report_->deaths;
    }
    void fire(float) {
        ++report_->calls;
        // Gives up the reference that came with new. From here on only the scheduler's hold keeps
        // the object alive until the call returns.
        release();
        // Still here: the scheduler holds its target during the call.
        report_->aliveAfterRelease = report_->deaths == 0;
        // A write to the object's own memory after the release, which a memory checker would
        // report if the target had already been freed.
        touched_ = true;
    }

private:
    Scheduler* scheduler_;
    Report* report_;
    bool touched_ = false;
};

TEST_F(SchedulerTiming, TargetIsHeldWhileItsCallbackRuns) {
    SelfReleasing::Report report;
    // Held by a plain pointer with the one reference from new, which fire() releases. The test
    // must not touch t after the first run, and reads the report instead.
    auto* t = new SelfReleasing(&scheduler, &report);
    scheduler.schedule(scheduleSelector(&SelfReleasing::fire), t, 0.f, kRepeatForever, 0.f, false);
    run(1);
    EXPECT_EQ(report.calls, 1);
    EXPECT_TRUE(report.aliveAfterRelease);
    EXPECT_EQ(report.deaths, 1);
    run(3);
    EXPECT_EQ(report.calls, 1) << "never called again";
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTiming, UpdatesRunBeforeTimersInPriorityOrder) {
    std::vector<std::string> order;
    Recorder first, second;
    first.makePermanent();
    second.makePermanent();
    // Registered ahead of the updates and still expected last, because a tick runs all updates
    // before the timers.
    scheduler.schedule([&](float) { order.push_back("timer"); }, nullptr, "t", 0.f, kRepeatForever, 0.f, false);
    scheduler.scheduleUpdate(&second, 5, false, [&](float) { order.push_back("update 5"); });
    scheduler.scheduleUpdate(&first, -1, false, [&](float) { order.push_back("update -1"); });
    scheduler.scheduleUpdate(&target, 5, false, [&](float) { order.push_back("update 5 later"); });
    run(1);
    // Lower priority numbers run first, so -1 beats 5 although it was added later; the two at 5
    // keep the order in which they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"update -1", "update 5", "update 5 later", "timer"}));
    EXPECT_TRUE(scheduler.hasUpdate(&first));
    scheduler.unscheduleUpdate(&first);
    EXPECT_FALSE(scheduler.hasUpdate(&first));
}

TEST_F(SchedulerTiming, PausedTargetsStopTheClockOfTheirTimers) {
    scheduler.schedule(selA(), &target, 0.1f, kRepeatForever, 0.f, false);
    int updates = 0;
    scheduler.scheduleUpdate(&target, 0, false, [&](float) { ++updates; });
    run(3);
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    run(100);
    EXPECT_TRUE(target.ticks.empty());
    EXPECT_EQ(updates, 3);
    scheduler.resumeTarget(&target);
    run(3);
    // The pause covers ticks 4 to 103. The timer's own clock reaches its sixth tick on tick 106.
    EXPECT_EQ(target.ticks, (std::vector<int>{106})) << "three ticks before the pause, three after";
    EXPECT_EQ(updates, 6);

    // A target paused with nothing scheduled stays paused for what comes later.
    Recorder idle;
    idle.makePermanent();
    idle.now = &tickNo;
    // Nothing is registered for this target yet, so the scheduler has to remember the pause by
    // itself and apply it to the timer added below.
    scheduler.pauseTarget(&idle);
    run(1);
    scheduler.schedule(selA(), &idle, 0.f, kRepeatForever, 0.f, false);
    run(2);
    EXPECT_TRUE(idle.ticks.empty());
    scheduler.resumeTarget(&idle);
    run(1);
    EXPECT_EQ(idle.ticks.size(), 1u);
}

TEST_F(SchedulerTiming, UnscheduleAllForATargetLeavesOthers) {
    Recorder other;
    other.makePermanent();
    other.now = &tickNo;
    scheduler.schedule(selA(), &target, 0.f, kRepeatForever, 0.f, false);
    scheduler.schedule(selB(), &target, 0.f, kRepeatForever, 0.f, false);
    scheduler.scheduleUpdate(&target, 0, false, [](float) {});
    scheduler.schedule(selA(), &other, 0.f, kRepeatForever, 0.f, false);
    // One call takes both selectors and the per-frame update of this target, while the timer of
    // the other one goes on to fire on both ticks.
    scheduler.unscheduleAllForTarget(&target);
    run(2);
    EXPECT_TRUE(target.fired.empty());
    EXPECT_FALSE(scheduler.hasUpdate(&target));
    EXPECT_EQ(other.fired.size(), 2u);
    scheduler.unscheduleAll();
    EXPECT_EQ(scheduler.timerCount(), 0u);
}

TEST_F(SchedulerTiming, TimeScaleStretchesTheClock) {
    scheduler.setTimeScale(2.f);
    scheduler.schedule(selA(), &target, 0.1f, kRepeatForever, 0.f, false);
    run(9);
    // At double speed each tick counts as 1/30 s, so 0.1 s is reached every three ticks instead of
    // every six.
    EXPECT_EQ(target.ticks, (std::vector<int>{3, 6, 9}));
}

}  // namespace
