/*
 * Changes one property of the target, or detaches it, in a single update() call that ignores the
 * progress passed in. Show and Hide reverse into each other; the other two inherit the base
 * reverse(), which logs and returns null.
 */
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace eng {

Place* Place::create(const Vec2& position) { return static_cast<Place*>((new Place(position))->autorelease()); }

Place::Place(const Vec2& position) : position_(position) {}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

Show* Show::create() { return static_cast<Show*>((new Show())->autorelease()); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

TimedAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return static_cast<Hide*>((new Hide())->autorelease()); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

TimedAction* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return static_cast<RemoveSelf*>((new RemoveSelf(cleanup))->autorelease());
}

RemoveSelf::RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

void RemoveSelf::update(float) {
    // With cleanup this may stop the composite that is stepping this action, which is why
    // composites test their target again after each inner step.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace eng
