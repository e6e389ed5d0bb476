#pragma once

#include "engine/base/Geometry.h"

// What the mini-game layers place their pictures by.
namespace minigame {

// The part of the design area the screen shows.
struct Visible {
    eng::Vec2 origin;
    eng::Size size;

    float right() const { return origin.x + size.width; }
    float top() const { return origin.y + size.height; }
    float centreX() const { return origin.x + size.width / 2.f; }
    float middle() const { return origin.y + size.height / 2.f; }
    eng::Vec2 centre() const { return {centreX(), middle()}; }
};

Visible visible();

}  // namespace minigame
