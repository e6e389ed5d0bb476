#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves the target along a cubic Bezier curve from where it is at the start,
// with control points and end given in the parent's space.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
        return create(duration, BezierConfig{control1, control2, end});
    }

    // The curve from start to end at progress t.
    static Vec2 pointAt(const Vec2& start, const BezierConfig& config, float t);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo(float duration, const BezierConfig& config);

    BezierConfig config_;
    Vec2 start_;
};

}  // namespace eng
