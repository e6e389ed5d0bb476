#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Where a picture is opaque: per texel row, the stretches of columns
// [x0, x1) whose alpha is 255, left to right.
struct OpaqueRuns {
    std::vector<std::int32_t> bounds;     // x0, x1 of each stretch, row after row
    std::vector<std::uint32_t> rowStart;  // row j's stretches: bounds[rowStart[j]] to bounds[rowStart[j + 1]]

    static OpaqueRuns of(const std::uint8_t* pixels, int width, int height);
    const std::int32_t* begin(int row) const { return bounds.data() + rowStart[static_cast<std::size_t>(row)]; }
    const std::int32_t* end(int row) const { return bounds.data() + rowStart[static_cast<std::size_t>(row) + 1]; }
};

}  // namespace eng
