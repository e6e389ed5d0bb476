#pragma once

#include "engine/sprites/Sprite.h"

// A photo of the album: waiting in the fan at the bottom (its waiting slot
// 1-5 in photoIdx, with its place in the fan) or hung in a frame (the
// frame 1-5 in photoIdx).
class PhotoSprite : public eng::Sprite {
public:
    // Null when the picture cannot be loaded.
    static PhotoSprite* create(const char* file, bool waiting, int slot);

    bool isWait = false;
    int photoIdx = 0;
    // Degrees.
    float waitRotation = 0.f;
    int waitZOrder = 0;
    eng::Vec2 waitPosition;
};
