#pragma once

#include "engine/base/Geometry.h"

// Where the make-up's tools rest and what they slide in by.
namespace makeup {

// (ox + 0.75 vw, oy + 0.25 vh): the cotton, the gloss pens, the earrings,
// the flower, the polisher and the necklace.
eng::Vec2 toolRest();

}  // namespace makeup
