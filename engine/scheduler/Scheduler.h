#pragma once

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

using SEL_SCHEDULE = void (Ref::*)(float);

// Turns a member function of any Ref subclass into a schedule selector.
template <class T>
SEL_SCHEDULE scheduleSelector(void (T::*method)(float)) {
    return static_cast<SEL_SCHEDULE>(method);
}

constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Timers and per-frame updates on ref-counted targets. A timer fires at most
// once per tick and is handed the time since it last fired (or since it was
// scheduled). Elapsed time is summed in double precision with a small
// tolerance, so a 3.0 s one-shot at 60 ticks a second fires on tick 180.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();

    // repeat: how many times it fires again after the first (0 = once);
    // interval 0 fires every tick. Scheduling a selector that is already
    // scheduled for the target only updates its interval, repeat and delay.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0.f, paused);
    }
    // A callback under a key; the target (which may be null for callbacks not
    // tied to an object) is retained only while it is being called.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void scheduleOnce(Callback callback, Ref* target, const std::string& key, float delay) {
        schedule(std::move(callback), target, key, 0.f, 0, delay, false);
    }

    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;
    bool isScheduled(const std::string& key, Ref* target) const;

    // Per-frame updates run every tick before the timers, lower priority first.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);
    bool hasUpdate(Ref* target) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float timeScale() const { return timeScale_; }

    void tick(float dt);

    std::size_t timerCount() const;

private:
    struct Timer {
        Ref* target = nullptr;
        SEL_SCHEDULE selector = nullptr;
        std::string key;
        Callback callback;
        double interval = 0;
        double delay = 0;
        unsigned repeat = 0;
        unsigned timesFired = 0;
        double elapsed = 0;
        bool useDelay = false;
        bool removed = false;
    };
    struct Update {
        Ref* target = nullptr;
        int priority = 0;
        Callback callback;
        bool removed = false;
    };

    std::shared_ptr<Timer> findTimer(Ref* target, SEL_SCHEDULE selector, const std::string* key) const;
    void addTimer(std::shared_ptr<Timer> timer, bool paused);
    void fire(Timer& timer, float dt);
    void compact();

    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_;
    std::map<Ref*, bool> paused_;
    float timeScale_ = 1.f;
    bool ticking_ = false;
};

}  // namespace eng
