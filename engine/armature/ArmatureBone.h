#pragma once

#include <vector>

#include "engine/armature/ArmatureData.h"

namespace eng {

class Node;

// What an animation sets on a bone: differences from its set-up pose.
struct BonePose {
    BoneTransform delta;
    int z = 0;
    int displayIndex = 0;
};

// A bone of a live armature. Transforms are in the armature's own space.
struct ArmatureBone {
    const BoneData* data = nullptr;
    BonePose pose;
    AffineTransform world;
    int z = 0;
    // One node per display of the bone data, held by the armature; the
    // one at pose.displayIndex is shown.
    std::vector<Node*> displays;

    Node* shownDisplay() const {
        const int i = pose.displayIndex;
        return i >= 0 && static_cast<std::size_t>(i) < displays.size() ? displays[static_cast<std::size_t>(i)] : nullptr;
    }
    // The set-up pose combined with the animated differences.
    BoneTransform local() const;
};

}  // namespace eng
