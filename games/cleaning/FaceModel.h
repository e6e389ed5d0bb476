#pragma once

#include "engine/base/Geometry.h"

class ArmatureFiles;
namespace eng {
class Node;
class Sprite;
}  // namespace eng

// The customer's face as the face spa's layers put it up.
class FaceModel {
public:
    FaceModel() = delete;

    // "c_model_small.png" standing on the bottom edge at the visible centre,
    // on the layer at z, with the eyes ("washeye" at animation 1, anchored
    // at their centre) at `eyes` in its space, z 1. Without the eyes'
    // armature the face shows without them.
    static eng::Sprite* addSmall(eng::Node* layer, int z, ArmatureFiles& armatures,
                                 const eng::Vec2& eyes = {242.f, 588.f});
    // The customer's left hand "ct_lHand.png" standing on the design bottom
    // at the visible centre, z 1; the point where what is put on it shows
    // (its box's right edge - 260, top - 135) through `paintAt`.
    static eng::Sprite* addHand(eng::Node* layer, eng::Vec2& paintAt);
    // The enlarged face: "hc_bg.jpg" scaled by AcneSpots::kEnlarge at the
    // visible centre (z 0), returned through `background`, and
    // "c_model_big.png" at (centre x, its h x 12 / 100), z 1, returned.
    static eng::Sprite* addEnlarged(eng::Node* layer, eng::Sprite*& background);
};
