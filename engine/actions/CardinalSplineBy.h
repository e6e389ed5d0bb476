#pragma once

#include <vector>

#include "engine/actions/TimedAction.h"

namespace eng {

// Moves the target along a cardinal spline through points given relative to
// its position at the start. Every segment between two points takes the same
// share of the time; at the ends the missing neighbours are the end points
// themselves. Tension 0 gives a Catmull-Rom curve, 1 straight lines.
class CardinalSplineBy : public ActionInterval {
public:
    static CardinalSplineBy* create(float duration, std::vector<Vec2> points, float tension);

    const std::vector<Vec2>& getPoints() const { return points_; }
    float getTension() const { return tension_; }

    // The spline through the points at progress t (relative to the start).
    static Vec2 pointAt(const std::vector<Vec2>& points, float tension, float t);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Runs the same path backwards from where this one ends.
    CardinalSplineBy* reverse() const override;

protected:
    CardinalSplineBy(float duration, std::vector<Vec2> points, float tension);

    std::vector<Vec2> points_;
    float tension_;
    Vec2 start_;
};

}  // namespace eng
