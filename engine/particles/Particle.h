#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {

// One live particle. pos is its offset from the point it was born at, in the
// system's own units; startPos is that point in the space that the system's
// position type names (world, the system's parent, or none).
struct Particle {
    Vec2 pos;
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0.f;
    float deltaSize = 0.f;
    float rotation = 0.f;  // degrees, clockwise
    float deltaRotation = 0.f;
    float timeToLive = 0.f;

    // Gravity mode
    Vec2 dir;
    float radialAccel = 0.f;
    float tangentialAccel = 0.f;

    // Radius mode (radians); offset is the birth offset that the circle
    // is drawn around.
    Vec2 offset;
    float angle = 0.f;
    float radiansPerSecond = 0.f;
    float radius = 0.f;
    float deltaRadius = 0.f;
};

}  // namespace eng
