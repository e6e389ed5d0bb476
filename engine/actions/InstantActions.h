#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

protected:
    explicit Place(const Vec2& position);
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    TimedAction* reverse() const override;

protected:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    TimedAction* reverse() const override;

protected:
    Hide() = default;
};

// Takes the target out of its parent. With cleanup (the default) the
// target's actions stop, including the sequence this one runs in.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

protected:
    explicit RemoveSelf(bool cleanup);
    bool cleanup_;
};

}  // namespace eng
