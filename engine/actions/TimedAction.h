#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace eng {

// An action with a length in seconds. The time handed to it is summed in
// double precision; what a step gives beyond the end is kept as leftover, so
// the action after it in a sequence or repeat starts with that time.
class TimedAction : public Action {
public:
    // Far below a frame, large enough to absorb the error of float sums.
    static constexpr double kTimeTolerance = 1e-6;

    float getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }
    // True from the start until the first step.
    bool isFirstTick() const { return firstTick_; }

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    // Time given beyond the end; meaningful once the action is done.
    virtual double getLeftover() const;

    // The action that undoes this one, autoreleased; null with a log line
    // for kinds that have none.
    virtual TimedAction* reverse() const;

protected:
    explicit TimedAction(float duration);

    // Books a step's time and returns the progress 0..1 it reaches.
    float advance(float dt);
    float progress() const;

    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool firstTick_ = true;
};

// Runs over its duration; update(t) receives the progress 0..1 (an easing
// wrapper may hand it values beyond 1).
class ActionInterval : public TimedAction {
public:
    void step(float dt) override;

protected:
    explicit ActionInterval(float duration);

    // Composites are driven by time, not by progress: update(t) moves them
    // forward to t and never back.
    void stepForwardTo(float t);

    static float lerp(float from, float to, float t) { return t == 1.f ? to : from + (to - from) * t; }
    static Vec2 lerp(const Vec2& from, const Vec2& to, float t) {
        return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
    }
};

// Completes in its first step: update(1) is called once.
class ActionInstant : public TimedAction {
public:
    void step(float dt) override;

protected:
    ActionInstant();
};

}  // namespace eng
