#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Runs an inner action over the same time with the progress reshaped.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;

    TimedAction* getInnerAction() const { return inner_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    explicit ActionEase(TimedAction* action);
    virtual float ease(float t) const = 0;

    TimedAction* inner_;
};

// Overshoots the end a little and settles back onto it:
// t' = u^2 ((s + 1) u + s) + 1 with u = t - 1 and s = 1.70158.
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(TimedAction* action);
    static float curve(float t);

protected:
    explicit EaseBackOut(TimedAction* action) : ActionEase(action) {}
    float ease(float t) const override { return curve(t); }
};

}  // namespace eng
