#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Turns the target to an angle in degrees (clockwise positive). It starts
// from the current angle reduced modulo 360 and goes linearly to the angle
// as given, without taking the shorter way: a turn to 720 spins two full
// turns every time it runs.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float angle);

    float start_ = 0.f;
    float end_;
};

// Turns the target by an angle in degrees from its angle at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* reverse() const override;

protected:
    RotateBy(float duration, float deltaAngle);

    float start_ = 0.f;
    float delta_;
};

}  // namespace eng
