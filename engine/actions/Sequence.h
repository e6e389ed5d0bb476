#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/TimedAction.h"

namespace eng {

// Runs actions one after the other. Each starts when the one before it ends
// and receives the time left over from it, so one long tick may run several:
// every one of them still runs exactly once and in order, and one of zero
// length completes in the tick that reaches it.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped (a trailing null is allowed as a terminator).
    static Sequence* create(const std::vector<TimedAction*>& actions);
    template <class... A>
        requires(std::is_convertible_v<A, TimedAction*> && ...)
    static Sequence* create(A... actions) {
        return create(std::vector<TimedAction*>{static_cast<TimedAction*>(actions)...});
    }
    ~Sequence() override;

    const std::vector<TimedAction*>& getActions() const { return actions_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override { stepForwardTo(t); }
    bool isDone() const override;
    double getLeftover() const override { return leftover_; }
    // The reversed steps in reverse order; null when a step has no reverse.
    Sequence* reverse() const override;

protected:
    explicit Sequence(std::vector<TimedAction*> actions);

    std::vector<TimedAction*> actions_;
    std::size_t current_ = 0;
    double leftover_ = 0.0;
};

namespace detail {
// The non-null actions of a list; nulls other than a trailing terminator are logged.
std::vector<TimedAction*> collectActions(const char* who, const std::vector<TimedAction*>& actions);
}  // namespace detail

}  // namespace eng
