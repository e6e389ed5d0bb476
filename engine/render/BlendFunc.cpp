/*
 * Tells whether a plain number is one of the factors BlendFactor names.
 */
#include "engine/render/BlendFunc.h"

namespace eng {

bool isBlendFactor(unsigned value) {
    switch (static_cast<BlendFactor>(value)) {
        case BlendFactor::ZERO:
        case BlendFactor::ONE:
        case BlendFactor::SRC_COLOR:
        case BlendFactor::ONE_MINUS_SRC_COLOR:
        case BlendFactor::SRC_ALPHA:
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
        case BlendFactor::DST_ALPHA:
        case BlendFactor::ONE_MINUS_DST_ALPHA:
        case BlendFactor::DST_COLOR:
        // The cast keeps only the low 16 bits, so 0x10302 would pass as SRC_ALPHA without this
        // test.
        case BlendFactor::ONE_MINUS_DST_COLOR: return value <= 0xffffu;
    }
    return false;
}

}  // namespace eng
