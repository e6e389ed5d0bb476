#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Runs an action a number of times. Each run restarts it from the target's
// state at that moment and receives the time left over from the run before,
// so a long tick may complete several runs; each still runs exactly once.
class Repeat : public ActionInterval {
public:
    static Repeat* create(TimedAction* action, unsigned times);
    ~Repeat() override;

    TimedAction* getInnerAction() const { return inner_; }
    unsigned getTimes() const { return times_; }
    unsigned getCompletedRuns() const { return completed_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override { stepForwardTo(t); }
    bool isDone() const override;
    double getLeftover() const override { return leftover_; }
    Repeat* reverse() const override;

protected:
    Repeat(TimedAction* action, unsigned times);

    TimedAction* inner_;
    unsigned times_;
    unsigned completed_ = 0;
    double leftover_ = 0.0;
};

// Runs an action again and again; it never ends by itself. An action of
// (almost) no length runs once per tick rather than endlessly in one.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(TimedAction* action);
    ~RepeatForever() override;

    TimedAction* getInnerAction() const { return inner_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* reverse() const override;

protected:
    explicit RepeatForever(TimedAction* action);

    TimedAction* inner_;
};

}  // namespace eng
