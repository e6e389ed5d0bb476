/*
 * Answers which item kinds a stage offers and which picture files belong to a kind. The answers
 * come from constant tables and from the numeric values of the enumerations, with no state kept
 * between calls. Icons pass through iconKindOf first, because some kinds share the icons of
 * another, while item and top pictures keep the kind's own number.
 */
#include "frame/StagepropKinds.h"

#include <cstdio>

namespace {

constexpr StagepropType kHairCutKinds[] = {kStagepropHair,     kStagepropHat,    kStagepropEarring,
                                           kStagepropNecklace, kStagepropClothe, kStagepropShoe};
constexpr StagepropType kDressupKinds[] = {kStagepropHair,   kStagepropHat,  kStagepropEarring,   kStagepropNecklace,
                                           kStagepropClothe, kStagepropShoe, kStagepropDecoration};
constexpr StagepropType kMakeupKinds[] = {kStagepropMakeupHat,     kStagepropMakeupEyebrow,
                                          kStagepropMakeupEyeShadow, kStagepropMakeupEyelash,
                                          kStagepropFaceFlower,    kStagepropLipstick,
                                          kStagepropMakeupEarring, kStagepropMakeupNecklace};
constexpr StagepropType kNailRingKinds[] = {kStagepropNailRing};
constexpr StagepropType kCharmKinds[] = {kStagepropBraceletCharm};
constexpr StagepropType kEyePadKinds[] = {kStagepropEyePad};
constexpr StagepropType kHandKinds[] = {kStagepropRing1, kStagepropRing2, kStagepropRing3, kStagepropRing4,
                                        kStagepropRing5};
constexpr StagepropType kHairDyeKinds[] = {kStagepropDyeHat,     kStagepropDyeEyebrow, kStagepropDyeEyeShadow,
                                           kStagepropDyeEyelash, kStagepropDyeRouge,   kStagepropDyeLipstick,
                                           kStagepropDyeEarring, kStagepropDyeNecklace};
constexpr StagepropType kDecorationKinds[] = {kStagepropHairDecoration};

// The position in this table is the StagepropType value, so a new kind needs its entry at exactly
// its own number. The four empty entries, 9, 10, 11 and 20, are the kinds of the four stages that
// offer a single kind.
constexpr const char* kButtonPictures[kStagepropTypeCount] = {
    "spo_hair.png",      "spo_hat.png",        "spo_earring.png",   "spo_necklace.png", "spo_clothe.png",
    "spo_shoe.png",      "spo_decoration.png", "spo_lipstick.png",  "spo_faceflower.png",
    nullptr,             nullptr,              nullptr,             "spo_ring1.png",    "spo_ring2.png",
    "spo_ring3.png",     "spo_ring4.png",      "spo_ring5.png",     "spo_hat.png",      "spo_earring.png",
    "spo_necklace.png",  nullptr,              "spo_hat.png",       "spo_earring.png",  "spo_necklace.png",
    "spo_eyebrow.png",   "spo_eyeshadow.png",  "spo_eyelash.png",   "spo_eyebrow.png",  "spo_eyeshadow.png",
    "spo_eyelash.png",   "spo_rouge.png",      "spo_lipstick.png",
};

std::string format(const char* pattern, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

}  // namespace

// The two stages with eight kinds get 0.9 and 4 where the others get 1 and 5, and the flag is
// false for stages with one kind. A stage outside the list, such as -1, gets a default result.
StagepropKinds::StageButtons StagepropKinds::buttonsOf(int stage) {
    switch (stage) {
        case kStageHairCut: return {kHairCutKinds, true, 1.f, 5.f};
        case kStageDressup: return {kDressupKinds, true, 1.f, 5.f};
        case kStageMakeup: return {kMakeupKinds, true, 0.9f, 4.f};
        case kStageNailRings: return {kNailRingKinds, false, 1.f, 5.f};
        case kStageBraceletCharms: return {kCharmKinds, false, 1.f, 5.f};
        case kStageEyePads: return {kEyePadKinds, false, 1.f, 5.f};
        case kStageHand: return {kHandKinds, true, 1.f, 5.f};
        case kStageHairDye: return {kHairDyeKinds, true, 0.9f, 4.f};
        case kStagePermDecorations: return {kDecorationKinds, false, 1.f, 5.f};
        default: return {};
    }
}

// Earring 18 and necklace 19 fall back to 2 and 3, and 27, 28 and 29 to 24, 25 and 26. The offsets
// rest on the order of the enumeration, so renumbering it breaks them.
int StagepropKinds::iconKindOf(int kind) {
    if (kind == kStagepropMakeupEarring || kind == kStagepropMakeupNecklace) return kind - 16;
    if (kind >= kStagepropDyeEyebrow && kind <= kStagepropDyeEyelash) return kind - 3;
    return kind;
}

const char* StagepropKinds::buttonPictureOf(int kind) {
    if (kind < 0 || kind >= kStagepropTypeCount) return nullptr;
    return kButtonPictures[kind];
}

std::string StagepropKinds::itemPicture(int kind, int index) { return format("spo_%d_%d.png", kind, index); }

// Kind 28 with index 4 gives "spo_icon_25_4.png", while itemPicture gives "spo_28_4.png" for the
// same item.
std::string StagepropKinds::iconPicture(int kind, int index) {
    return format("spo_icon_%d_%d.png", iconKindOf(kind), index);
}

// The kind is not mapped here: 28 and 4 give "spo_28_4_top.png".
std::string StagepropKinds::topPicture(int kind, int index) { return format("spo_%d_%d_top.png", kind, index); }
