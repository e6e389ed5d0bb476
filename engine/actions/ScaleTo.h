#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Scales the target from its scale at the start to a uniform or per-axis scale.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY);

    float startX_ = 1.f;
    float startY_ = 1.f;
    float endX_;
    float endY_;
};

}  // namespace eng
