#pragma once

#include "engine/sprites/Sprite.h"
#include "frame/StageTypes.h"

// One item, worn by a model or placed by a step on a target of its own.
class StagepropSprite : public eng::Sprite {
public:
    static constexpr int kNoTip = -88;

    // Autoreleased; null only when the sprite cannot be set up. A missing
    // picture still gives an item, an empty one.
    static StagepropSprite* createStagepropSprite(StagepropType kind, int index);
    ~StagepropSprite() override;

    virtual bool initStagepropSprite(StagepropType kind, int index);
    // Takes the index, then shows the whole of "spo_<kind>_<index>.png".
    // Missing: no texture and an empty rectangle, and false.
    bool updateStagepropTexture(int index);

    StagepropType kind = kStagepropHair;
    // The tip a manicure step put the item on, 1 to 3; kNoTip otherwise.
    int tipType = kNoTip;
    int index = 0;
};
