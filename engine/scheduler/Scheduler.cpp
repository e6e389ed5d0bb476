/*
 * Runs per-frame updates and then timers from tick, each kind kept in a vector of shared entries.
 * Unscheduling only marks an entry as removed; compact erases the marked ones, and does nothing
 * while a tick is running. One map holds the pause state of a target for both kinds, so its timers
 * and its update pause together. The entries hold bare target pointers, so a target has to be
 * unscheduled before it is destroyed.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Sums of 1/60 drift by a few ulps; this keeps a timer on its expected tick.
constexpr double kTolerance = 1e-6;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// A non-null key searches the keyed timers and ignores selector; a null key searches the selector
// timers, so the two kinds never match each other. Removed entries are skipped, which lets
// something unscheduled during a tick be scheduled afresh within that tick.
std::shared_ptr<Scheduler::Timer> Scheduler::findTimer(Ref* target, SEL_SCHEDULE selector,
                                                       const std::string* key) const {
    for (const auto& t : timers_) {
        if (t->removed || t->target != target) continue;
        if (key ? (t->selector == nullptr && t->key == *key) : (t->selector != nullptr && t->selector == selector))
            return t;
    }
    return nullptr;
}

void Scheduler::addTimer(std::shared_ptr<Timer> timer, bool paused) {
    // The paused argument counts only for a target that has no entry yet; otherwise the state it
    // already has wins.
    if (timer->target && paused_.find(timer->target) == paused_.end()) paused_[timer->target] = paused;
    timers_.push_back(std::move(timer));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    if (auto t = findTimer(target, selector, nullptr)) {
        // Elapsed time and the fired count carry over: an undelayed timer 0.4 s into its interval
        // that is changed to 0.5 s is due 0.1 s later.
        t->interval = interval;
        t->repeat = repeat;
        t->delay = delay;
        return;
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->selector = selector;
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    // The delay stands in for the interval on the first firing only: delay 3 with interval 1 fires
    // at about 3, 4 and 5 s.
    t->useDelay = delay > 0.f;
    addTimer(std::move(t), paused);
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (!callback) return;
    if (auto t = findTimer(target, nullptr, &key)) {
        t->interval = interval;
        t->repeat = repeat;
        t->delay = delay;
        t->callback = std::move(callback);
        return;
    }
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval;
    t->repeat = repeat;
    t->delay = delay;
    t->useDelay = delay > 0.f;
    addTimer(std::move(t), paused);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (auto t = findTimer(target, selector, nullptr)) t->removed = true;
    compact();
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (auto t = findTimer(target, nullptr, &key)) t->removed = true;
    compact();
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    return findTimer(target, selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    return findTimer(target, nullptr, &key) != nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback) {
    if (!target || !callback) return;
    // A target has at most one live update; a second request is ignored, its priority and callback
    // included.
    for (auto& u : updates_) {
        if (!u->removed && u->target == target) return;
    }
    auto u = std::make_shared<Update>();
    u->target = target;
    u->priority = priority;
    u->callback = std::move(callback);
    if (paused_.find(target) == paused_.end()) paused_[target] = paused;
    // Stable: equal priorities run in the order they were scheduled.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const std::shared_ptr<Update>& e) { return p < e->priority; });
    updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    compact();
}

bool Scheduler::hasUpdate(Ref* target) const {
    for (auto& u : updates_)
        if (!u->removed && u->target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& t : timers_)
        if (t->target == target) t->removed = true;
    for (auto& u : updates_)
        if (u->target == target) u->removed = true;
    // The pause goes too, so the target's next schedule call sets the state anew from its paused
    // argument.
    paused_.erase(target);
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->removed = true;
    for (auto& u : updates_) u->removed = true;
    paused_.clear();
    compact();
}

void Scheduler::pauseTarget(Ref* target) { paused_[target] = true; }

void Scheduler::resumeTarget(Ref* target) { paused_[target] = false; }

bool Scheduler::isTargetPaused(Ref* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

std::size_t Scheduler::timerCount() const {
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->removed; }));
}

void Scheduler::compact() {
    if (ticking_) return;  // entries are only erased between ticks
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->removed; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->removed; }),
                   updates_.end());
    // Forget the running state of targets that have nothing scheduled any
    // more. A paused target stays paused, so that what it schedules later
    // waits for its resume too; a node's destructor drops its entry.
    for (auto it = paused_.begin(); it != paused_.end();) {
        Ref* target = it->first;
        bool used = it->second ||
                    std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) { return t->target == target; }) ||
                    std::any_of(updates_.begin(), updates_.end(), [&](const auto& u) { return u->target == target; });
        it = used ? std::next(it) : paused_.erase(it);
    }
}

void Scheduler::fire(Timer& timer, float dt) {
    RefGuard guard(timer.target);
    if (timer.selector) {
        (timer.target->*timer.selector)(dt);
    } else {
        // Copy: the callback may reschedule itself and replace the stored one.
        Callback cb = timer.callback;
        cb(dt);
    }
}

void Scheduler::tick(float rawDt) {
    const float dt = rawDt * timeScale_;
    // A callback may call tick again; the inner call then leaves ticking_ set, so erasing waits
    // for the outermost one.
    const bool wasTicking = ticking_;
    ticking_ = true;

    // Snapshots: callbacks may schedule and unschedule freely; new entries
    // first run on the next tick.
    std::vector<std::shared_ptr<Update>> updates = updates_;
    for (auto& u : updates) {
        // Tested just before the call, as an earlier callback in this tick may have removed or
        // paused the entry.
        if (u->removed || isTargetPaused(u->target)) continue;
        RefGuard guard(u->target);
        Callback cb = u->callback;
        cb(dt);
    }

    // Copied after the updates have run, so a timer scheduled by one of them already counts this
    // tick.
    std::vector<std::shared_ptr<Timer>> timers = timers_;
    for (auto& tp : timers) {
        Timer& t = *tp;
        if (t.removed || (t.target && isTargetPaused(t.target))) continue;
        t.elapsed += dt;
        const double due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed + kTolerance < due) continue;
        const float handed = static_cast<float>(t.elapsed);
        // Overshoot is handed to the callback, not carried over: interval 0.1 with ticks of 0.06
        // fires at 0.12 and 0.24, handing over 0.12 each time.
        t.elapsed = 0;
        t.useDelay = false;
        // timesFired does not include this firing yet, so repeat 0 ends on the first firing and
        // repeat 2 on the third.
        const bool last = t.repeat != kRepeatForever && t.timesFired >= t.repeat;
        ++t.timesFired;
        // Marked before the call, so a callback that schedules the same key or selector gets a new
        // timer instead of changing this spent one.
        if (last) t.removed = true;
        fire(t, handed);
    }

    ticking_ = wasTicking;
    compact();
}

}  // namespace eng
