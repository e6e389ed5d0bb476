/*
 * Runs an inner action repeatedly, a set number of times or without end. Both kinds override
 * step() to hand the inner action raw time, and on completion stop it, restart it and pass on what
 * time it left over. They retain the inner action for their own lifetime and keep it started
 * between ticks while runs remain.
 */
#include "engine/actions/Repeat.h"

#include <limits>

#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Below this a forever-loop would spin many times within one tick.
constexpr float kShortestLoop = 1e-4f;

// Gives the constructors a non-null action to read and retain; a null one becomes a wait of zero
// length.
TimedAction* orEmpty(TimedAction* action, const char* who) {
    if (action) return action;
    engineLog("%s: no action to repeat; waiting instead", who);
    return DelayTime::create(0.f);
}
}  // namespace

Repeat* Repeat::create(TimedAction* action, unsigned times) {
    return static_cast<Repeat*>((new Repeat(orEmpty(action, "Repeat"), times))->autorelease());
}

Repeat::Repeat(TimedAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    leftover_ = 0.0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    // After the last run the inner action has been stopped already, so it is not stopped twice.
    if (completed_ < times_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::step(float dt) {
    if (!target_) return;
    advance(dt);
    float time = dt;
    // With an inner length of 0.5 and three runs, a step of 1.2 completes two runs (leaving 0.7,
    // then 0.2) and puts 0.2 into the third. With zero runs the loop is skipped and the whole step
    // becomes leftover.
    while (completed_ < times_) {
        inner_->step(time);
        if (!target_) return;  // stopped from a callback
        if (!inner_->isDone()) return;
        // Must be read before the restart, which sets the elapsed time back to zero.
        time = static_cast<float>(inner_->getLeftover());
        inner_->stop();
        ++completed_;
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
    leftover_ = time;
}

// Counts finished runs instead of comparing time; the first-tick test keeps even zero runs from
// being done before a step.
bool Repeat::isDone() const { return !firstTick_ && completed_ >= times_; }

Repeat* Repeat::reverse() const {
    TimedAction* r = inner_->reverse();
    return r ? Repeat::create(r, times_) : nullptr;
}

RepeatForever* RepeatForever::create(TimedAction* action) {
    return static_cast<RepeatForever*>((new RepeatForever(orEmpty(action, "RepeatForever")))->autorelease());
}

RepeatForever::RepeatForever(TimedAction* action)
    : ActionInterval(std::numeric_limits<float>::infinity()), inner_(action) {
    inner_->retain();
}

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    advance(dt);
    float time = dt;
    for (;;) {
        inner_->step(time);
        if (!target_) return;  // stopped from a callback
        if (!inner_->isDone()) return;
        time = static_cast<float>(inner_->getLeftover());
        inner_->stop();
        inner_->startWithTarget(target_);
        // With a zero-length action the time would never shrink and this loop would not end. The
        // test follows the restart so that the next tick finds the action started.
        if (inner_->getDuration() < kShortestLoop) return;
    }
}

RepeatForever* RepeatForever::reverse() const {
    TimedAction* r = inner_->reverse();
    return r ? RepeatForever::create(r) : nullptr;
}

}  // namespace eng
