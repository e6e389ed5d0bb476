#pragma once

#include "engine/base/Geometry.h"

// Where a model wears an item of a kind and index: its depth, its position
// in the model's space and the optional second layer drawn apart from it.
// Kinds the model does not place (rings, charms, eye pads, hair
// decorations of the steps' own targets) have no entry.
struct StagepropPlacement {
    bool hasZ = false;
    int z = 0;
    // Without a position the item keeps the one it has.
    bool hasPosition = false;
    eng::Vec2 position;
    // "spo_<kind>_<index>_top.png" at topPosition, depth topZ.
    bool hasTop = false;
    eng::Vec2 topPosition;
    int topZ = 0;

    static StagepropPlacement of(int kind, int index);
};
