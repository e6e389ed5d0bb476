/*
 * Moves a node along a straight line from the position read when the action starts. Each update
 * computes the position from that start rather than adding to the current one, so rounding errors
 * do not build up over the ticks.
 */
#include "engine/actions/MoveActions.h"

#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return static_cast<MoveTo*>((new MoveTo(duration, position))->autorelease());
}

MoveTo::MoveTo(float duration, const Vec2& position) : ActionInterval(duration), end_(position) {}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return static_cast<MoveBy*>((new MoveBy(duration, delta))->autorelease());
}

MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // From (10, 0) with a delta of (20, 0), t = 0.5 gives (20, 0) and t = 1 gives (30, 0).
    if (target_) target_->setPosition(start_ + delta_ * t);
}

MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }

}  // namespace eng
