/*
 * Converts coordinates and lengths by a scale factor in float arithmetic. Both functions towards
 * the screen end in truncate, so they share its range check.
 */
#include "platform/ScreenConversion.h"

#include <cmath>

namespace screenconversion {

int truncate(float v) {
    // -2^31 is a float; the largest float below 2^31 is the last that fits.
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<int>(v);
}

// With v = 10, scale = 2 and origin = 5 the fused step gives 25; alignment 2 makes it 30,
// alignment 1 makes it 20.
int designToScreen(int v, float scale, float origin, int align) {
    float t = std::fma(static_cast<float>(v), scale, origin);
    if (align == 2) {
        t = t + origin;
    } else if (align == 1) {
        t = t - origin;
    }
    return truncate(t);
}

int scaleToScreen(int v, float scale) {
    float t = scale * static_cast<float>(v);
    return truncate(t);
}

float screenToDesign(int v, float scale) {
    if (scale == 0.0f) return 0.0f;
    float r = static_cast<float>(v) / scale;
    // A very small scale can push the quotient to infinity, which is given as 0 too.
    return std::isfinite(r) ? r : 0.0f;
}

}  // namespace screenconversion
