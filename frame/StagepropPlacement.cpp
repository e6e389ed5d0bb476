/*
 * Looks up where an item is worn from hard-coded coordinates. StagepropPlacement::of picks by
 * kind: kinds with one spot for all indexes are answered in the switch, the others by a helper
 * that also looks at the index. The helpers build their answers from at, staying and withTop,
 * which set each flag together with the values it covers. Nothing is shared or kept between calls,
 * and each answer is returned by value.
 */
#include "frame/StagepropPlacement.h"

#include <initializer_list>

#include "frame/StageTypes.h"

namespace {

bool among(int index, std::initializer_list<int> indexes) {
    for (int i : indexes)
        if (i == index) return true;
    return false;
}

// Both ends count: within(i, 1, 5) accepts 1 and 5.
bool within(int index, int first, int last) { return index >= first && index <= last; }

StagepropPlacement at(int z, float x, float y) {
    StagepropPlacement p;
    p.hasZ = true;
    p.z = z;
    p.hasPosition = true;
    p.position = eng::Vec2(x, y);
    return p;
}

// The answer for an index without a listed spot: the depth is known, but hasPosition stays false.
StagepropPlacement staying(int z) {
    StagepropPlacement p;
    p.hasZ = true;
    p.z = z;
    return p;
}

// Works on its own copy of the placement, so it can wrap a fresh one or extend one already chosen,
// leaving the first layer as it was.
StagepropPlacement withTop(StagepropPlacement p, float x, float y, int z) {
    p.hasTop = true;
    p.topPosition = eng::Vec2(x, y);
    p.topZ = z;
    return p;
}

// Indexes 1 to 26 have a spot; 0 and anything above 26 get only the depth.
StagepropPlacement hat(int i) {
    constexpr int z = 7;
    StagepropPlacement p;
    if (within(i, 1, 5) || within(i, 7, 16) || among(i, {18, 20, 21, 24})) p = at(z, 154, 725);
    else if (i == 6) p = at(z, 157, 725);
    else if (i == 17) p = at(z, 162, 725);
    else if (i == 19) p = at(z, 156, 717);
    else if (among(i, {22, 25})) p = at(z, 156, 725);
    else if (i == 23) p = at(z, 151, 728);
    else if (i == 26) p = at(z, 182, 462);
    else p = staying(z);
    // The second layer takes the same point as the hat but depth -1 instead of 7, so other parts
    // of the model can come between the two.
    if (among(i, {3, 9})) p = withTop(p, 154, 725, -1);
    return p;
}

// Indexes 1 to 15 differ only in x, from 172 to 175; the others get only the depth.
StagepropPlacement necklace(int i) {
    constexpr int z = 5;
    if (among(i, {1, 4, 6, 7, 9, 12, 13})) return at(z, 174, 540);
    if (among(i, {2, 8, 11, 14})) return at(z, 172, 540);
    if (among(i, {3, 5, 15})) return at(z, 173, 540);
    if (i == 10) return at(z, 175, 540);
    return staying(z);
}

// The index goes straight into the table, so the range test must match its 15 entries; a new row
// needs the upper bound of 14 raised too. Index 3, for example, gives (151, 314) at depth 6, with
// a second layer at (168, 40) and depth 2.
StagepropPlacement clothe(int i) {
    struct Spot {
        float x, y;
    };
    static constexpr Spot kSpots[] = {{172, 289},   {114, 288}, {167, 302},   {151, 314},   {168, 271},
                                      {155, 290.5}, {188.5, 249}, {173.5, 279}, {181, 259},   {172, 284},
                                      {187.5, 294}, {170, 368}, {183, 270.5}, {149, 406.5}, {173.5, 377}};
    // Depth 6 lies above the necklaces' 5, and depth 4 lies below it.
    const int z = among(i, {3, 7, 13}) ? 6 : 4;
    StagepropPlacement p = within(i, 0, 14) ? at(z, kSpots[i].x, kSpots[i].y) : staying(z);
    if (i == 3) p = withTop(p, 168, 40, 2);
    else if (i == 5) p = withTop(p, 114, 179.5f, -1);
    else if (i == 11) p = withTop(p, 164.5f, 153.5f, 2);
    else if (i == 13) p = withTop(p, 164, 149, 2);
    return p;
}

// Indexes 0 to 14 have a spot. Depth 3 keeps shoes below both clothes depths, 4 and 6, but above
// the second clothes layers at 2 and -1.
StagepropPlacement shoe(int i) {
    constexpr int z = 3;
    if (i == 0) return at(z, 170, 18);
    if (i == 1) return at(z, 170, 34);
    if (within(i, 2, 4)) return at(z, 173, 18);
    if (i == 5) return at(z, 168, 36);
    if (among(i, {6, 7})) return at(z, 168, 38);
    if (i == 8) return at(z, 171, 30);
    if (i == 9) return at(z, 166, 35);
    if (i == 10) return at(z, 165, 35);
    if (i == 11) return at(z, 172, 29);
    if (among(i, {12, 13})) return at(z, 169, 36);
    if (i == 14) return at(z, 167, 82);
    return staying(z);
}

// There is no fallback without a position here: an unlisted index is placed at (174, 503). Index 7
// differs from that only in its depth, 9 instead of 2.
StagepropPlacement decoration(int i) {
    const int z = i == 7 ? 9 : 2;
    if (among(i, {3, 8, 9, 10})) return at(z, 173.5f, 502.5f);
    // Both layers share one point; depths 2 and 12 put them on either side of what lies between.
    if (i == 6) return withTop(at(z, 173.5f, 503), 173.5f, 503, 12);
    return at(z, 174, 503);
}

// Indexes 0 to 12 have a spot, 0 and 1 the same one; others keep their position and take depth 8.
StagepropPlacement faceFlower(int i) {
    constexpr int z = 8;
    switch (i) {
        case 0:
        case 1: return at(z, 304, 745);
        case 2: return at(z, 420, 620);
        case 3: return at(z, 400, 680);
        case 4: return at(z, 304, 635);
        case 5: return at(z, 304, 652);
        case 6: return at(z, 304, 650);
        case 7: return at(z, 304, 654);
        case 8: return at(z, 400, 604);
        case 9: return at(z, 390, 590);
        case 10: return at(z, 304, 625);
        case 11: return at(z, 380, 580);
        case 12: return at(z, 302, 700);
        default: return staying(z);
    }
}

// Index 0 has no spot of its own here, nor has anything above 11.
StagepropPlacement makeupHat(int i) {
    constexpr int z = 22;
    if (i == 1) return at(z, 287, 857);
    if (i == 2) return at(z, 385, 881);
    if (within(i, 3, 11)) return at(z, 302, 921);
    return staying(z);
}

StagepropPlacement makeupNecklace(int i) {
    constexpr int z = 26;
    if (within(i, 1, 13) || i == 15) return at(z, 303, 401);
    if (i == 14) return at(z, 300, 401);
    return staying(z);
}

// Every index gets a position; the listed ones only shift x by 1 or by half a unit from the common
// spot.
StagepropPlacement dyeEarring(int i) {
    constexpr int z = 101;
    if (i == 0) return at(z, 266, 506);
    if (among(i, {8, 9})) return at(z, 264.5f, 506);
    return at(z, 265, 506);
}

// Unlisted indexes, negative ones included, share the last spot.
StagepropPlacement dyeNecklace(int i) {
    constexpr int z = 102;
    if (among(i, {1, 5, 8})) return at(z, 266, 362);
    if (among(i, {9, 10, 11})) return at(z, 267, 363);
    return at(z, 266, 364.5f);
}

}  // namespace

// Takes a plain int, so a value outside the kinds is allowed and ends in the default case.
StagepropPlacement StagepropPlacement::of(int kind, int index) {
    switch (kind) {
        case kStagepropHair: return at(1, 181, 619);
        case kStagepropHat: return hat(index);
        case kStagepropEarring: return at(8, 175, 602);
        case kStagepropNecklace: return necklace(index);
        case kStagepropClothe: return clothe(index);
        case kStagepropShoe: return shoe(index);
        case kStagepropDecoration: return decoration(index);
        case kStagepropLipstick: return at(6, 304, 540.5f);
        case kStagepropFaceFlower: return faceFlower(index);
        case kStagepropRing1: return at(8, 238, 598);
        case kStagepropRing2: return at(18, 98, 728);
        case kStagepropRing3: return at(8, 408, 548);
        case kStagepropRing4: return at(8, 327, 578);
        case kStagepropRing5: return at(13, 150, 358);
        case kStagepropMakeupHat: return makeupHat(index);
        case kStagepropMakeupEarring: return at(24, 306, 562);
        case kStagepropMakeupNecklace: return makeupNecklace(index);
        case kStagepropDyeHat: return at(100, 263, 773);
        case kStagepropDyeEarring: return dyeEarring(index);
        case kStagepropDyeNecklace: return dyeNecklace(index);
        // The make-up depths run shadow 5, lipstick 6, brow 7, lash 10, so lashes lie over brows
        // and brows over shadow.
        case kStagepropMakeupEyebrow: return at(7, 303, 726);
        case kStagepropMakeupEyeShadow: return at(5, 304, 659.5f);
        case kStagepropMakeupEyelash: return at(10, 303, 645);
        // The hair-dye face keeps that order with its own numbers: rouge 4, shadow and lipstick 6,
        // brow 8, lash 13.
        case kStagepropDyeEyebrow: return at(8, 258, 642);
        case kStagepropDyeEyeShadow: return at(6, 260.5f, 586.5f);
        case kStagepropDyeEyelash: return at(13, 260, 576);
        case kStagepropDyeRouge: return at(4, 262, 546);
        case kStagepropDyeLipstick: return at(6, 262, 482);
        // All flags are false here, so the placement asks for no change of depth or position and
        // for no second layer.
        default: return {};  // nail rings, charms, eye pads, hair decorations
    }
}
