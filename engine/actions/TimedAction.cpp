/*
 * Keeps the clock that timed actions share. A step goes through advance(), which books the time
 * and yields the progress for update(); completion and leftover are read from the same elapsed
 * time.
 */
#include "engine/actions/TimedAction.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace eng {

namespace {
float sanitizedDuration(float d) {
    // NaN and negative lengths become instant rather than never ending.
    return d > 0.f ? d : 0.f;
}
}  // namespace

TimedAction::TimedAction(float duration) : duration_(sanitizedDuration(duration)) {}

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
    firstTick_ = true;
}

// The first-tick test makes even a zero-length action wait for one step, so its update is not
// skipped.
bool TimedAction::isDone() const { return !firstTick_ && elapsed_ + kTimeTolerance >= duration_; }

double TimedAction::getLeftover() const { return std::max(0.0, elapsed_ - static_cast<double>(duration_)); }

TimedAction* TimedAction::reverse() const {
    engineLog("Action: this kind of action cannot be reversed");
    return nullptr;
}

float TimedAction::advance(float dt) {
    firstTick_ = false;
    if (dt > 0.f) elapsed_ += dt;
    return progress();
}

float TimedAction::progress() const {
    // Also catches a zero duration before the division below.
    if (elapsed_ + kTimeTolerance >= duration_) return 1.f;
    return static_cast<float>(elapsed_ / duration_);
}

ActionInterval::ActionInterval(float duration) : TimedAction(duration) {}

void ActionInterval::step(float dt) { update(advance(dt)); }

void ActionInterval::stepForwardTo(float t) {
    if (!std::isfinite(duration_)) return;
    const double goal = static_cast<double>(std::clamp(t, 0.f, 1.f)) * duration_;
    const double dt = goal - elapsed_;
    // With a length of 2 and 0.4 elapsed, t = 0.5 gives a goal of 1 and a step of 0.6. The first
    // step is taken even at progress 0, so that zero-length parts at the front run.
    if (dt > 0.0 || firstTick_) step(static_cast<float>(std::max(0.0, dt)));
}

ActionInstant::ActionInstant() : TimedAction(0.f) {}

void ActionInstant::step(float dt) {
    advance(dt);
    update(1.f);
}

}  // namespace eng
