/*
 * Parses numbers from C strings with strtol and strtod and then narrows them to int and float; a
 * null text gives 0.
 */
#include "platform/TextNumbers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace textnumbers {

int toInt(const char* text) {
    if (!text) return 0;
    // long can be wider than int, so the limits are checked before the cast.
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

float toFloat(const char* text) {
    if (!text) return 0.f;
    double v = std::strtod(text, nullptr);
    if (!std::isfinite(v)) return static_cast<float>(v);
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

}  // namespace textnumbers
