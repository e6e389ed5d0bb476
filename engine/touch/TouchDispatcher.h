#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class Ref;
class Touch;
class TouchDelegate;

// Targeted delegates, asked in priority order (lower first); among equal
// priorities the one registered later is asked first. A swallowing delegate
// that claims a touch keeps it from everyone after it. Registrations made or
// dropped during a dispatch take effect when the dispatch is over.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(TouchDelegate* delegate, int priority);
    bool hasDelegate(TouchDelegate* delegate) const;
    std::size_t delegateCount() const { return handlers_.size(); }

    void setDispatchEnabled(bool enabled) { enabled_ = enabled; }
    bool isDispatchEnabled() const { return enabled_; }

    // Locations in design points.
    void touchBegan(int id, const Vec2& location);
    void touchMoved(int id, const Vec2& location);
    void touchEnded(int id, const Vec2& location);
    void touchCancelled(int id, const Vec2& location);
    // Cancels every touch in progress (used when dispatch is switched off).
    void cancelAll();
    // Forgets every touch in progress without telling anyone.
    void clearTouches();

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;
        int priority = 0;
        bool swallows = false;
        unsigned long serial = 0;
        std::set<int> claimed;
    };
    struct Pending {
        bool add = false;
        TouchDelegate* delegate = nullptr;
        Ref* ref = nullptr;
        int priority = 0;
        bool swallows = false;
    };

    void dispatch(Phase phase, int id, const Vec2& location);
    void addNow(TouchDelegate* delegate, Ref* ref, int priority, bool swallows);
    void dropPendingAdds(TouchDelegate* delegate);
    void removeNow(TouchDelegate* delegate);
    void sortHandlers();
    Handler* find(TouchDelegate* delegate);
    const Handler* find(TouchDelegate* delegate) const;

    std::vector<Handler> handlers_;
    std::vector<Pending> pending_;
    std::map<int, Touch*> touches_;
    unsigned long serial_ = 0;
    bool dispatching_ = false;
    bool resortAfterDispatch_ = false;
    bool enabled_ = true;
};

}  // namespace eng
