#pragma once

#include "engine/scene/Node.h"

// Marks an empty frame of the album page; its box is the frame's area.
class TempFrameNode : public eng::Node {
public:
    static TempFrameNode* create(int frame);

    int frameIdx = 0;
};
