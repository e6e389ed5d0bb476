#pragma once

#include "engine/sprites/Sprite.h"

namespace eng {
class Ref;
}

// One of the hub room's 26 decoration slots, showing the variant picture
// "msRepair_<slot>_<variant>.png" that the player chose last.
class RepairSprite : public eng::Sprite {
public:
    static constexpr int kSlotCount = 26;
    static constexpr int kSparkleTag = 999;
    static constexpr float kSwapDelay = 0.25f;
    static constexpr const char* kSparkleFile = "changeEffectRect.plist";

    // Null when the sprite cannot be set up.
    static RepairSprite* createWithIdx(int slot);
    // Shows the slot's stored variant, placed by the slot table.
    bool initWithIdx(int slot);

    // A variant whose picture is missing keeps the picture shown before
    // (variant 0 when nothing was shown yet).
    void refreshContext(int variant);
    // Stores the variant at once, sparkles, plays the change sound when asked
    // and swaps the picture after kSwapDelay; a swap still pending from an
    // earlier change is dropped.
    void changeRepair(int variant, bool playSound);
    // The end of the swap delay: an eng::Integer names the variant.
    void delayRefreshContext(eng::Ref* object);

    int getCurRepairIdx() const { return curRepairIdx; }

    // "userDef_repair_<slot>".
    static std::string storeKey(int slot);
    static std::string pictureName(int slot, int variant);

    int curRepairIdx = 0;

private:
    bool showPicture(int variant);
};
