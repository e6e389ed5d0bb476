/*
 * Turns finger events into calls on registered delegates, in order of priority. A begin makes a
 * Touch and offers it to the delegates in turn; those that claim it get its later moves and its
 * end or cancel, and a claimant that swallows stops the walk. Callbacks may register, unregister
 * or start another dispatch: additions and removals wait in pending_ until the outermost dispatch
 * ends. The map of touches owns one reference to each Touch and gives it up when the finger ends,
 * is cancelled or is cleared.
 */
#include "engine/touch/TouchDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDelegate.h"

namespace eng {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() {
    for (auto& kv : touches_) kv.second->release();
    touches_.clear();
    handlers_.clear();
}

TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* delegate) {
    for (auto& h : handlers_)
        if (h.delegate == delegate) return &h;
    return nullptr;
}

const TouchDispatcher::Handler* TouchDispatcher::find(TouchDelegate* delegate) const {
    for (auto& h : handlers_)
        if (h.delegate == delegate) return &h;
    return nullptr;
}

void TouchDispatcher::sortHandlers() {
    // Lower numbers are asked first. With equal priority the higher serial leads: of serials 3 and
    // 5 at priority 0, 5 comes first.
    std::stable_sort(handlers_.begin(), handlers_.end(), [](const Handler& a, const Handler& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        return a.serial > b.serial;  // later registration first
    });
}

void TouchDispatcher::addNow(TouchDelegate* delegate, Ref* ref, int priority, bool swallows) {
    if (find(delegate)) return;
    Handler h;
    h.delegate = delegate;
    h.ref = ref;
    h.priority = priority;
    h.swallows = swallows;
    h.serial = ++serial_;
    handlers_.push_back(std::move(h));
    sortHandlers();
}

void TouchDispatcher::removeNow(TouchDelegate* delegate) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [&](const Handler& h) { return h.delegate == delegate; }),
                    handlers_.end());
}

// Registering takes no reference, so a delegate must be removed before it is destroyed.
void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    // Resolved now, while the delegate is surely alive.
    Ref* ref = dynamic_cast<Ref*>(delegate);
    if (dispatching_) {
        pending_.push_back(Pending{true, delegate, ref, priority, swallows});
        return;
    }
    addNow(delegate, ref, priority, swallows);
}

void TouchDispatcher::dropPendingAdds(TouchDelegate* delegate) {
    // A delegate added and removed within one dispatch may be gone by the
    // time the dispatch ends; its addition must not be replayed.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Pending& p) { return p.add && (!delegate || p.delegate == delegate); }),
                   pending_.end());
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    if (!delegate) return;
    if (dispatching_) {
        dropPendingAdds(delegate);
        // Queued even when an addition was just dropped, as the delegate may also have been
        // registered before the dispatch.
        pending_.push_back(Pending{false, delegate, nullptr, 0, false});
        return;
    }
    removeNow(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (dispatching_) {
        // Null drops each queued addition; one made after this call is queued behind the removals
        // and survives.
        dropPendingAdds(nullptr);
        for (auto& h : handlers_) pending_.push_back(Pending{false, h.delegate, nullptr, 0, false});
        return;
    }
    handlers_.clear();
}

void TouchDispatcher::setPriority(TouchDelegate* delegate, int priority) {
    Handler* h = find(delegate);
    if (!h) return;
    h->priority = priority;
    // The walk in progress follows its snapshot; the new order is sorted in when the outermost
    // dispatch ends.
    if (dispatching_) resortAfterDispatch_ = true;
    else sortHandlers();
}

bool TouchDispatcher::hasDelegate(TouchDelegate* delegate) const {
    // A pending removal or addition counts as already done for callers.
    bool present = find(delegate) != nullptr;
    // The last queued change for the delegate decides, as it will on replay.
    for (auto& p : pending_)
        if (p.delegate == delegate) present = p.add;
    return present;
}

void TouchDispatcher::touchBegan(int id, const Vec2& location) {
    // While disabled, finger events are dropped and tracked touches stay in the map; cancelAll()
    // and clearTouches() still work.
    if (!enabled_) return;
    auto it = touches_.find(id);
    if (it != touches_.end()) {
        // A begin for a finger we still track: the old one ended unseen.
        engineLog("TouchDispatcher: touch %d began twice; cancelling the first", id);
        dispatch(Phase::Cancelled, id, it->second->getLocation());
    }
    touches_[id] = new Touch(id, location);
    dispatch(Phase::Began, id, location);
}

void TouchDispatcher::touchMoved(int id, const Vec2& location) {
    if (!enabled_) return;
    dispatch(Phase::Moved, id, location);
}

void TouchDispatcher::touchEnded(int id, const Vec2& location) {
    if (!enabled_) return;
    dispatch(Phase::Ended, id, location);
}

void TouchDispatcher::touchCancelled(int id, const Vec2& location) {
    if (!enabled_) return;
    dispatch(Phase::Cancelled, id, location);
}

void TouchDispatcher::cancelAll() {
    // A copy, since each dispatch erases its touch from the map.
    std::vector<std::pair<int, Vec2>> live;
    for (auto& kv : touches_) live.emplace_back(kv.first, kv.second->getLocation());
    for (auto& [id, loc] : live) dispatch(Phase::Cancelled, id, loc);
}

// Forgets touches and claims without telling the delegates; cancelAll() is the one that calls
// them.
void TouchDispatcher::clearTouches() {
    for (auto& kv : touches_) kv.second->release();
    touches_.clear();
    for (auto& h : handlers_) h.claimed.clear();
}

void TouchDispatcher::dispatch(Phase phase, int id, const Vec2& location) {
    auto tit = touches_.find(id);
    // An id that is not tracked, such as one that began while disabled, is ignored.
    if (tit == touches_.end()) return;
    Touch* touch = tit->second;
    // Keeps the touch alive to the end of this call even if a callback cancels it and the map lets
    // go.
    touch->retain();
    if (phase != Phase::Began) touch->moveTo(location);

    const bool outer = !dispatching_;
    dispatching_ = true;

    // Snapshot of who is asked; each is held while called.
    std::vector<std::pair<TouchDelegate*, Ref*>> order;
    order.reserve(handlers_.size());
    for (auto& h : handlers_) order.emplace_back(h.delegate, h.ref);
    for (auto& o : order)
        if (o.second) o.second->retain();

    for (auto& [delegate, ref] : order) {
        // A delegate unregistered by an earlier callback is still found here and treated as usual,
        // because its removal is only queued.
        Handler* h = find(delegate);
        if (!h) continue;
        bool claimedNow = false;
        if (phase == Phase::Began) {
            if (delegate->touchBegan(touch)) {
                if ((h = find(delegate))) h->claimed.insert(id);
                claimedNow = true;
            }
        } else if (h->claimed.count(id)) {
            // The claim goes before the callback, so a nested cancelAll() from touchEnded() does
            // not call the delegate again.
            if (phase == Phase::Ended || phase == Phase::Cancelled) h->claimed.erase(id);
            claimedNow = true;
            if (phase == Phase::Moved) delegate->touchMoved(touch);
            else if (phase == Phase::Ended) delegate->touchEnded(touch);
            else delegate->touchCancelled(touch);
        }
        h = find(delegate);
        // Only a claim swallows. At Began the delegates further on are then not asked, so they get
        // no later calls for this touch.
        if (claimedNow && h && h->swallows) break;
    }

    for (auto& o : order)
        if (o.second) o.second->release();

    if (outer) {
        dispatching_ = false;
        // Replayed in the order of the calls, so a removal followed by an addition leaves the
        // delegate registered anew.
        std::vector<Pending> pending;
        pending.swap(pending_);
        for (auto& p : pending) {
            if (p.add) addNow(p.delegate, p.ref, p.priority, p.swallows);
            else removeNow(p.delegate);
        }
        if (resortAfterDispatch_) {
            resortAfterDispatch_ = false;
            sortHandlers();
        }
    }

    if (phase == Phase::Ended || phase == Phase::Cancelled) {
        auto again = touches_.find(id);
        // A callback may have ended this touch already, or begun a new one under the same id;
        // neither must be released here.
        if (again != touches_.end() && again->second == touch) {
            touches_.erase(again);
            touch->release();
        }
    }
    touch->release();
}

}  // namespace eng
