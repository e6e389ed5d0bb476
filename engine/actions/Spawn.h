#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/TimedAction.h"

namespace eng {

// Runs actions together; it lasts as long as the longest. A shorter one ends
// at its own time, exactly at its end state, and is not stepped after that.
class Spawn : public ActionInterval {
public:
    // Null entries are skipped (a trailing null is allowed as a terminator).
    static Spawn* create(const std::vector<TimedAction*>& actions);
    template <class... A>
        requires(std::is_convertible_v<A, TimedAction*> && ...)
    static Spawn* create(A... actions) {
        return create(std::vector<TimedAction*>{static_cast<TimedAction*>(actions)...});
    }
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override { stepForwardTo(t); }
    bool isDone() const override;
    // Each part reversed and delayed so that all of them end together.
    Spawn* reverse() const override;

protected:
    explicit Spawn(std::vector<TimedAction*> actions);

    std::vector<TimedAction*> actions_;
    std::vector<bool> finished_;
};

}  // namespace eng
