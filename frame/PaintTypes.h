#pragma once

// The colour lists and brushes of the colour panel.
enum ColorsType : int {
    kColorsLipstick = 0,
    kColorsEyeShadow = 1,
    kColorsEyebrow = 2,
    kColorsEyelash = 3,
    kColorsNail = 4,
    kColorsCuticle = 5,
    kColorsHairDye = 6,
};

// The pattern sets of the pattern panel.
enum PatternType : int {
    kPatternToenail = 0,
    kPatternNail = 1,
    kPatternHand = 2,
};

// Where a panel's touch stands; kept on the panel's drag tool, written only
// by the panel.
enum DragState : int {
    kDragStateIdle = 0,
    kDragStateArmed = 1,
    kDragStateDragging = 2,
};
