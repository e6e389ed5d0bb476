#pragma once

#include "engine/base/Geometry.h"

namespace eng {

// How far a finger must travel before a touch counts as a drag (and no
// longer as a tap).
constexpr float kDragThresholdInches = 0.04375f;

// A length in design points measured in inches on the device's screen.
float pointsToInches(float points);
// True once a move of this size in design points is a drag.
bool isBeyondDragThreshold(const Vec2& delta);

}  // namespace eng
