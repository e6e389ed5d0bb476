/*
 * Steps several actions side by side on one target. Every unfinished part gets the whole time of
 * each tick, and a flag per part records that it has ended and been stopped. The spawn is done
 * when all flags are set, and its leftover is counted from the end of the longest part.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
float longest(const std::vector<TimedAction*>& actions) {
    float d = 0.f;
    for (TimedAction* a : actions) d = std::max(d, a->getDuration());
    return d;
}
}  // namespace

Spawn* Spawn::create(const std::vector<TimedAction*>& actions) {
    return static_cast<Spawn*>((new Spawn(detail::collectActions("Spawn", actions)))->autorelease());
}

// The base reads the durations before the move, and the flags take their size from the member that
// has already received the list.
Spawn::Spawn(std::vector<TimedAction*> actions)
    : ActionInterval(longest(actions)), actions_(std::move(actions)), finished_(actions_.size(), false) {
    for (TimedAction* a : actions_) a->retain();
}

Spawn::~Spawn() {
    for (TimedAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (TimedAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Finished parts were stopped in step() and are passed over here.
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::step(float dt) {
    if (!target_) return;
    advance(dt);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        TimedAction* action = actions_[i];
        action->step(dt);
        if (!target_) return;  // stopped from a callback
        if (action->isDone()) {
            action->stop();
            finished_[i] = true;
        }
    }
}

bool Spawn::isDone() const {
    // An empty spawn counts as all finished, so it is done after its first step.
    return !firstTick_ && std::all_of(finished_.begin(), finished_.end(), [](bool f) { return f; });
}

Spawn* Spawn::reverse() const {
    std::vector<TimedAction*> reversed;
    reversed.reserve(actions_.size());
    for (TimedAction* a : actions_) {
        TimedAction* r = a->reverse();
        if (!r) {
            engineLog("Spawn: a part cannot be reversed, so the spawn cannot either");
            return nullptr;
        }
        // For parts of 1 and 3 seconds, the reversed short part first waits 2, since forwards it
        // ran in the first second. If a part never ends, the lead is infinite or NaN and no wait
        // is added.
        const float lead = duration_ - a->getDuration();
        if (lead > 0.f && std::isfinite(lead)) r = Sequence::create(DelayTime::create(lead), r);
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace eng
