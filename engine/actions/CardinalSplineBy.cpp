/*
 * Places a node on a smooth curve through a list of offsets from its starting position.
 * startWithTarget records that position and update adds the offset that pointAt computes, so a
 * first point other than zero shifts the node right at progress 0.
 */
#include "engine/actions/CardinalSplineBy.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

CardinalSplineBy* CardinalSplineBy::create(float duration, std::vector<Vec2> points, float tension) {
    if (points.empty()) engineLog("CardinalSplineBy: no points; the action does not move its node");
    return static_cast<CardinalSplineBy*>(
        (new CardinalSplineBy(duration, std::move(points), tension))->autorelease());
}

CardinalSplineBy::CardinalSplineBy(float duration, std::vector<Vec2> points, float tension)
    : ActionInterval(duration), points_(std::move(points)), tension_(tension) {}

Vec2 CardinalSplineBy::pointAt(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) return {};
    const std::size_t n = points.size();
    // A single point has no segment to interpolate, and a progress that is not finite gives no
    // usable segment index.
    if (n == 1 || !std::isfinite(t)) return points.front();

    const float segments = static_cast<float>(n - 1);
    // With five points there are four segments: t = 0.625 gives x = 2.5, so segment 2 at lt = 0.5.
    // At t = 1, x = 4 is clamped to segment 3 with lt = 1, which is the last point.
    const float x = t * segments;
    // Progress outside 0..1 (from an easing) extends the first or last segment.
    const float first = std::clamp(std::floor(x), 0.f, segments - 1.f);
    const auto seg = static_cast<std::size_t>(first);
    const float lt = x - first;

    // The index is signed because the first segment asks for point -1, which clamps to point 0.
    auto at = [&](std::ptrdiff_t i) {
        return points[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
    };
    const auto i = static_cast<std::ptrdiff_t>(seg);
    const Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);

    // Hermite form: the tangent at a point is (1 - tension)/2 times the chord
    // between its neighbours.
    const float s = (1.f - tension) * 0.5f;
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    const float t2 = lt * lt;
    const float t3 = t2 * lt;
    // At lt = 0 only h00 is 1 and the result is p1; at lt = 1 only h01 is 1 and it is p2, so
    // neighbouring segments meet.
    const float h00 = 2.f * t3 - 3.f * t2 + 1.f;
    const float h10 = t3 - 2.f * t2 + lt;
    const float h01 = -2.f * t3 + 3.f * t2;
    const float h11 = t3 - t2;
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

void CardinalSplineBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void CardinalSplineBy::update(float t) {
    if (target_ && !points_.empty()) target_->setPosition(start_ + pointAt(points_, tension_, t));
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    // Relative to where the forward run ends: the same points, last to first.
    std::vector<Vec2> back;
    back.reserve(points_.size());
    const Vec2 end = points_.empty() ? Vec2() : points_.back();
    // For example (0,0), (10,0), (10,5) becomes (0,0), (0,-5), (-10,-5).
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) back.push_back(*it - end);
    return create(duration_, std::move(back), tension_);
}

}  // namespace eng
