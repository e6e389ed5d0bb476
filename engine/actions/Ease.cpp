/*
 * Wraps an action so that it sees reshaped progress. The wrapper takes over the inner action's
 * duration, starts and stops it along with itself, and passes it eased progress through update()
 * instead of stepping it.
 */
#include "engine/actions/Ease.h"

#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"

namespace eng {

ActionEase::ActionEase(TimedAction* action) : ActionInterval(action->getDuration()), inner_(action) {
    inner_->retain();
}

ActionEase::~ActionEase() { inner_->release(); }

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(ease(t)); }

EaseBackOut* EaseBackOut::create(TimedAction* action) {
    if (!action) {
        engineLog("EaseBackOut: no action to ease; waiting instead");
        action = DelayTime::create(0.f);
    }
    return static_cast<EaseBackOut*>((new EaseBackOut(action))->autorelease());
}

float EaseBackOut::curve(float t) {
    constexpr float s = 1.70158f;
    const float u = t - 1.f;
    // At t = 0.5, u = -0.5 and the result is 0.25 * 0.35079 + 1, about 1.088; at t = 1, u is 0 and
    // the result is exactly 1.
    return u * u * ((s + 1.f) * u + s) + 1.f;
}

}  // namespace eng
