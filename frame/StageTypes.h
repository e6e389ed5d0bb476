#pragma once

// The dress-up settings: each picks the item kinds of the stage-prop panel
// and the model's picture and first items. Both enumerations are int-based,
// so a value outside the list (a panel not yet set up) is still defined.
enum StageType : int {
    kStageHairCut = 0,
    kStageDressup = 1,
    kStageMakeup = 2,
    kStageNailRings = 3,
    kStageBraceletCharms = 4,
    kStageEyePads = 5,
    kStageHand = 6,
    kStageHairDye = 7,
    kStagePermDecorations = 8,
};

// Item kinds. An item is a kind and an index within it; its picture is
// "spo_<kind>_<index>.png".
enum StagepropType : int {
    kStagepropHair = 0,
    kStagepropHat = 1,
    kStagepropEarring = 2,
    kStagepropNecklace = 3,
    kStagepropClothe = 4,
    kStagepropShoe = 5,
    kStagepropDecoration = 6,
    kStagepropLipstick = 7,
    kStagepropFaceFlower = 8,
    kStagepropNailRing = 9,
    kStagepropBraceletCharm = 10,
    kStagepropEyePad = 11,
    kStagepropRing1 = 12,
    kStagepropRing2 = 13,
    kStagepropRing3 = 14,
    kStagepropRing4 = 15,
    kStagepropRing5 = 16,
    kStagepropMakeupHat = 17,
    kStagepropMakeupEarring = 18,
    kStagepropMakeupNecklace = 19,
    kStagepropHairDecoration = 20,
    kStagepropDyeHat = 21,
    kStagepropDyeEarring = 22,
    kStagepropDyeNecklace = 23,
    kStagepropMakeupEyebrow = 24,
    kStagepropMakeupEyeShadow = 25,
    kStagepropMakeupEyelash = 26,
    kStagepropDyeEyebrow = 27,
    kStagepropDyeEyeShadow = 28,
    kStagepropDyeEyelash = 29,
    kStagepropDyeRouge = 30,
    kStagepropDyeLipstick = 31,
};

constexpr int kStageCount = 9;
constexpr int kStagepropTypeCount = 32;
