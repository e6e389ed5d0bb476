/*
 * Builds matrices from bone transforms and finds armature data by name. The lookups are linear and
 * return the first match, or -1 or null when there is none. Returned pointers refer to elements of
 * the vectors, so they hold only while the owning data lives and its lists stay unchanged.
 */
#include "engine/armature/ArmatureData.h"

#include <cmath>

namespace eng {

// Each axis gets its own angle and scale: scaleX 2 with skewY of a quarter turn gives a = 0 and b
// = 2, up to rounding.
AffineTransform BoneTransform::toAffine() const {
    AffineTransform t;
    t.a = scaleX * std::cos(skewY);
    t.b = scaleX * std::sin(skewY);
    t.c = scaleY * std::sin(skewX);
    t.d = scaleY * std::cos(skewX);
    t.tx = x;
    t.ty = y;
    return t;
}

int ArmatureData::boneIndex(const std::string& boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

const MovementBoneData* MovementData::bone(const std::string& boneName) const {
    for (const auto& b : bones)
        if (b.name == boneName) return &b;
    return nullptr;
}

int AnimationData::movementIndex(const std::string& movementName) const {
    for (std::size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

const ArmatureData* ArmatureFileData::armature(const std::string& armatureName) const {
    for (const auto& a : armatures)
        if (a.name == armatureName) return &a;
    return nullptr;
}

const AnimationData* ArmatureFileData::animation(const std::string& animationName) const {
    for (const auto& a : animations)
        if (a.name == animationName) return &a;
    return nullptr;
}

}  // namespace eng
