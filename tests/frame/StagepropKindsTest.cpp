/*
 * Compares the lookups of StagepropKinds with answers written out by hand: whose icon a kind
 * shows, the picture file names, the button picture of each kind and the buttons of each stage.
 * The lookups take plain numbers and are called without an object, so the tests need no scene or
 * fixture. Kinds and stages are also tried just outside their ranges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/StagepropKinds.h"

namespace {

TEST(StagepropKinds, IconKindsRemapOnlyTheSharedIconsAndNamesFollow) {
    for (int kind = -1; kind <= kStagepropTypeCount; ++kind) {
        int expected = kind;
        // Kinds 18 and 19 show the icons of 2 and 3, and the next line sends 27 to 29 to 24 to 26:
        // 29 - 3 = 26, hence spo_icon_26_7.png below. The loop's two ends, -1 and the count
        // itself, must come back unchanged.
        if (kind == 18 || kind == 19) expected = kind - 16;
        if (kind >= 27 && kind <= 29) expected = kind - 3;
        EXPECT_EQ(StagepropKinds::iconKindOf(kind), expected) << kind;
    }
    // The drawer's icon follows the remap; the dragged and worn picture never does.
    EXPECT_EQ(StagepropKinds::iconPicture(kStagepropMakeupEarring, 4), "spo_icon_2_4.png");
    EXPECT_EQ(StagepropKinds::iconPicture(kStagepropMakeupNecklace, 0), "spo_icon_3_0.png");
    EXPECT_EQ(StagepropKinds::iconPicture(kStagepropDyeEyelash, 7), "spo_icon_26_7.png");
    EXPECT_EQ(StagepropKinds::iconPicture(kStagepropDyeRouge, 1), "spo_icon_30_1.png");
    EXPECT_EQ(StagepropKinds::itemPicture(kStagepropDyeEyebrow, 3), "spo_27_3.png");
    EXPECT_EQ(StagepropKinds::itemPicture(kStagepropMakeupEarring, 12), "spo_18_12.png");
    EXPECT_EQ(StagepropKinds::topPicture(kStagepropClothe, 13), "spo_4_13_top.png");
}

TEST(StagepropKinds, ButtonPicturesOfEveryKind) {
    // The position in the array is the kind. Null marks the kinds without a button picture, 9, 10,
    // 11 and 20, whose buttons are also the hidden ones in the stage table below. A new kind with
    // no entry here would read as null.
    const char* const expected[kStagepropTypeCount] = {
        "spo_hair.png",     "spo_hat.png",        "spo_earring.png",  "spo_necklace.png", "spo_clothe.png",
        "spo_shoe.png",     "spo_decoration.png", "spo_lipstick.png", "spo_faceflower.png",
        nullptr,            nullptr,              nullptr,            "spo_ring1.png",    "spo_ring2.png",
        "spo_ring3.png",    "spo_ring4.png",      "spo_ring5.png",    "spo_hat.png",      "spo_earring.png",
        "spo_necklace.png", nullptr,              "spo_hat.png",      "spo_earring.png",  "spo_necklace.png",
        "spo_eyebrow.png",  "spo_eyeshadow.png",  "spo_eyelash.png",  "spo_eyebrow.png",  "spo_eyeshadow.png",
        "spo_eyelash.png",  "spo_rouge.png",      "spo_lipstick.png",
    };
    for (int kind = 0; kind < kStagepropTypeCount; ++kind) {
        const char* got = StagepropKinds::buttonPictureOf(kind);
        if (!expected[kind]) EXPECT_EQ(got, nullptr) << kind;
        else EXPECT_STREQ(got, expected[kind]) << kind;
    }
    EXPECT_EQ(StagepropKinds::buttonPictureOf(-1), nullptr);
    EXPECT_EQ(StagepropKinds::buttonPictureOf(kStagepropTypeCount), nullptr);
}

TEST(StagepropKinds, EachStageHasItsButtons) {
    struct Case {
        int stage;
        std::vector<int> kinds;
        bool visible;
        float scale;
        float gap;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5}, true, 1.f, 5.f},
        {1, {0, 1, 2, 3, 4, 5, 6}, true, 1.f, 5.f},
        {2, {17, 24, 25, 26, 8, 7, 18, 19}, true, 0.9f, 4.f},
        {3, {9}, false, 1.f, 5.f},
        {4, {10}, false, 1.f, 5.f},
        {5, {11}, false, 1.f, 5.f},
        {6, {12, 13, 14, 15, 16}, true, 1.f, 5.f},
        {7, {21, 27, 28, 29, 30, 31, 22, 23}, true, 0.9f, 4.f},
        {8, {20}, false, 1.f, 5.f},
        {-1, {}, false, 1.f, 5.f},
        {9, {}, false, 1.f, 5.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const StagepropKinds::StageButtons b = StagepropKinds::buttonsOf(c.stage);
        EXPECT_EQ(std::vector<int>(b.kinds.begin(), b.kinds.end()), c.kinds);
        // Stages -1 and 9 have no buttons, so the other three values in their rows just fill the
        // columns and are not compared.
        if (c.kinds.empty()) continue;
        EXPECT_EQ(b.visible, c.visible);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        EXPECT_FLOAT_EQ(b.gap, c.gap);
    }
}

}  // namespace
