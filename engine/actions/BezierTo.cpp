/*
 * Moves a node along a cubic curve by setting its position outright for each progress value.
 * startWithTarget records where the node stands as the curve's first point, so it has to run
 * before update.
 */
#include "engine/actions/BezierTo.h"

#include "engine/scene/Node.h"

namespace eng {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return static_cast<BezierTo*>((new BezierTo(duration, config))->autorelease());
}

BezierTo::BezierTo(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}

Vec2 BezierTo::pointAt(const Vec2& start, const BezierConfig& c, float t) {
    // The four weights add up to 1: t = 0.5 gives 0.125, 0.375, 0.375 and 0.125, while t = 0
    // yields start and t = 1 yields endPosition.
    const float u = 1.f - t;
    const float w0 = u * u * u;
    const float w1 = 3.f * u * u * t;
    const float w2 = 3.f * u * t * t;
    const float w3 = t * t * t;
    return {w0 * start.x + w1 * c.controlPoint1.x + w2 * c.controlPoint2.x + w3 * c.endPosition.x,
            w0 * start.y + w1 * c.controlPoint1.y + w2 * c.controlPoint2.y + w3 * c.endPosition.y};
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (target_) target_->setPosition(pointAt(start_, config_, t));
}

}  // namespace eng
