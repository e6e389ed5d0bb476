#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Armature;
class Node;
class Sprite;
}  // namespace eng
class ArmatureFiles;
class MiniGameBase;

// The customer of the hair games: her picture standing on the bottom edge at
// (centre x, h/2) on the layer at z 1, with her eyes, an armature playing its
// animation 1, at a point of the picture. Without the eyes' file she shows
// without them (logged).
class HairModel {
public:
    HairModel() = delete;

    static constexpr int kZ = 1;
    static constexpr int kEyesAnimation = 1;

    static eng::Sprite* add(MiniGameBase* layer, ArmatureFiles& armatures, const std::string& picture,
                            const std::string& eyes, const eng::Vec2& eyesAt, int eyesZ);
    // Her eyes alone, on a model already placed; null (logged) without
    // their file.
    static eng::Armature* addEyes(eng::Node* model, ArmatureFiles& armatures, const std::string& eyes,
                                  const eng::Vec2& at, int z);
};
