/*
 * Turns a node by interpolating its rotation in degrees from the angle read at the start. RotateTo
 * reduces that starting angle and has a fixed end; RotateBy keeps it whole and adds its offset,
 * which lets it reverse by negating the offset.
 */
#include "engine/actions/RotateActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

RotateTo* RotateTo::create(float duration, float angle) {
    return static_cast<RotateTo*>((new RotateTo(duration, angle))->autorelease());
}

RotateTo::RotateTo(float duration, float angle) : ActionInterval(duration), end_(angle) {}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // fmod keeps the sign: -400 starts from -40.
    if (target) start_ = std::fmod(target->getRotation(), 360.f);
}

// A node at 725 sent to 90 starts from 5 and turns by 85; one at 350 sent to 10 turns back through
// 340 degrees.
void RotateTo::update(float t) {
    if (target_) target_->setRotation(lerp(start_, end_, t));
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return static_cast<RotateBy*>((new RotateBy(duration, deltaAngle))->autorelease());
}

RotateBy::RotateBy(float duration, float deltaAngle) : ActionInterval(duration), delta_(deltaAngle) {}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -delta_); }

}  // namespace eng
