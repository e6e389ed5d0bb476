#pragma once

#include "engine/sprites/Sprite.h"
#include "frame/StageTypes.h"

// The picture of an item being pulled out of the drawer.
class StagepropDragSprite : public eng::Sprite {
public:
    // Autoreleased; null when the item's picture cannot be loaded.
    static StagepropDragSprite* createDragSprite(StagepropType kind, int index);
    ~StagepropDragSprite() override;

    virtual bool initDragSprite(StagepropType kind, int index);
    // Shows the whole of "spo_<kind>_<index>.png"; false when it is missing.
    bool updateDragTexture();

    StagepropType kind = kStagepropHair;
    int index = 0;
};
