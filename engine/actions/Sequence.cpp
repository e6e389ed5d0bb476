/*
 * Plays a list of actions in order, with one current action at a time. step() feeds it time, and
 * when it is done stops it, starts the next and passes on the leftover. Progress given through
 * update() is turned back into time and takes the same path.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

std::vector<TimedAction*> detail::collectActions(const char* who, const std::vector<TimedAction*>& actions) {
    std::vector<TimedAction*> out;
    out.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i]) {
            out.push_back(actions[i]);
        } else if (i + 1 < actions.size()) {
            // Only the very last entry counts as a terminator: for {a, null, null} the null at
            // index 1 is logged.
            engineLog("%s: null action at %zu skipped", who, i);
        }
    }
    return out;
}

Sequence* Sequence::create(const std::vector<TimedAction*>& actions) {
    return static_cast<Sequence*>((new Sequence(detail::collectActions("Sequence", actions)))->autorelease());
}

namespace {
float totalDuration(const std::vector<TimedAction*>& actions) {
    float sum = 0.f;
    for (TimedAction* a : actions) sum += a->getDuration();
    return sum;
}
}  // namespace

// The base is constructed first, so the durations are summed before the vector is moved from.
Sequence::Sequence(std::vector<TimedAction*> actions) : ActionInterval(totalDuration(actions)), actions_(std::move(actions)) {
    for (TimedAction* a : actions_) a->retain();
}

Sequence::~Sequence() {
    for (TimedAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    leftover_ = 0.0;
    if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    if (current_ < actions_.size() && actions_[current_]->getTarget()) actions_[current_]->stop();
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    if (!target_) return;
    advance(dt);
    float time = dt;
    while (current_ < actions_.size()) {
        TimedAction* action = actions_[current_];
        action->step(time);
        // A callback may have stopped this sequence (directly, or by removing
        // its node with cleanup); nothing after it may run then.
        if (!target_) return;
        if (!action->isDone()) return;
        // With steps of 0.3 and 0.5, a tick of 0.4 ends the first and gives the second 0.1.
        time = static_cast<float>(action->getLeftover());
        action->stop();
        ++current_;
        // Started only when reached, so a step that reads the target's state sees what the one
        // before it left behind.
        if (current_ < actions_.size()) actions_[current_]->startWithTarget(target_);
    }
    // Reached once the list has run out; an empty sequence gets here in its first step with all of
    // the time left over.
    leftover_ = time;
}

bool Sequence::isDone() const { return !firstTick_ && current_ >= actions_.size(); }

Sequence* Sequence::reverse() const {
    std::vector<TimedAction*> reversed;
    reversed.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        TimedAction* r = (*it)->reverse();
        if (!r) {
            engineLog("Sequence: a step cannot be reversed, so the sequence cannot either");
            return nullptr;
        }
        reversed.push_back(r);
    }
    // The new sequence retains the reversed steps, which until then are only autoreleased.
    return create(reversed);
}

}  // namespace eng
