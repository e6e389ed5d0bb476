#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// A position, scale and skew as the export files give them. Skews are in
// radians: the x axis turns counter-clockwise by skewY and the y axis turns
// clockwise by skewX, so a turn by a clockwise angle t is skewX = t,
// skewY = -t.
struct BoneTransform {
    float x = 0.f, y = 0.f;
    float scaleX = 1.f, scaleY = 1.f;
    float skewX = 0.f, skewY = 0.f;

    AffineTransform toAffine() const;
};

struct DisplayData {
    std::string name;  // a picture
    BoneTransform skin;
    Vec2 pivot{0.5f, 0.5f};  // the picture's anchor
};

struct BoneData {
    std::string name;
    std::string parent;  // "" for a root bone
    int parentIndex = -1;
    BoneTransform base;
    int z = 0;
    std::vector<DisplayData> displays;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;  // in the file's order
    std::vector<int> updateOrder;  // bone indexes, parents before children
    int boneIndex(const std::string& name) const;
};

// A key frame: differences from the bone's set-up pose. Positions, skews
// and z add to it; a scale adds its difference from 1.
struct FrameData {
    int index = 0;
    BoneTransform delta;
    int z = 0;
    int displayIndex = 0;  // -1 shows nothing
    bool tween = true;     // false holds this frame until the next one
};

struct MovementBoneData {
    std::string name;
    std::vector<FrameData> frames;  // by ascending index
};

struct MovementData {
    std::string name;
    int duration = 0;       // frames
    bool loop = true;
    int durationTo = 0;     // frames to blend in from the pose before it
    int durationTween = 0;  // frames the whole movement takes; 0: its duration
    std::vector<MovementBoneData> bones;
    const MovementBoneData* bone(const std::string& name) const;
};

struct AnimationData {
    std::string name;
    std::vector<MovementData> movements;
    int movementIndex(const std::string& name) const;
};

// Everything one export file holds.
struct ArmatureFileData {
    std::string path;
    std::vector<ArmatureData> armatures;
    std::vector<AnimationData> animations;
    const ArmatureData* armature(const std::string& name) const;
    const AnimationData* animation(const std::string& name) const;
};

}  // namespace eng
