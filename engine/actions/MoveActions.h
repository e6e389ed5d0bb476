#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Moves the target from where it is when the action starts to a position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, const Vec2& position);

    Vec2 start_;
    Vec2 end_;
};

// Moves the target by an offset from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* reverse() const override;

protected:
    MoveBy(float duration, const Vec2& delta);

    Vec2 start_;
    Vec2 delta_;
};

}  // namespace eng
