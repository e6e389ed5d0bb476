#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// Texel columns [x0, x1) and rows [y0, y1).
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Bounds of the texels (x, y) a picture holds anything in: of x, y, x + y
// and x - y, an octagon around them. Empty when there are none.
struct TexelHull {
    bool empty = true;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, sum0 = 0, sum1 = 0, diff0 = 0, diff1 = 0;  // inclusive
};

// Where a picture is opaque, and where it holds anything at all: per texel
// row, the stretches of columns [x0, x1) whose alpha is 255, and those
// whose texels are not all four bytes zero, left to right.
struct OpaqueRuns {
    std::vector<std::int32_t> bounds;     // x0, x1 of each stretch, row after row
    std::vector<std::uint32_t> rowStart;  // row j's stretches: bounds[rowStart[j]] to bounds[rowStart[j + 1]]
    // The same for the texels that are not zero. A zero texel drawn leaves
    // a destination alone under a blend that keeps it where the source is
    // zero; colour with alpha 0 is not zero.
    std::vector<std::int32_t> filledBounds;
    std::vector<std::uint32_t> filledStart;
    // Per row, the first filled texel and the end of the last, and whether
    // the row holds one stretch or none; an empty row has x0 above and x1
    // below every column, so that it drops out of a min and a max.
    struct FilledRow {
        std::int32_t x0, x1;
        bool single;
    };
    std::vector<FilledRow> filledRows;
    // Whether rows hold, on average, enough zero texels that leaving them
    // out saves more than finding them costs a row.
    bool sparse = false;

    int width = 0;

    static OpaqueRuns of(const std::uint8_t* pixels, int width, int height);
    // The largest rectangle of opaque texels, worked out on first use.
    const TexelBox& opaqueBox() const;
    const TexelHull& filledHull() const;
    const std::int32_t* begin(int row) const { return bounds.data() + rowStart[static_cast<std::size_t>(row)]; }
    const std::int32_t* end(int row) const { return bounds.data() + rowStart[static_cast<std::size_t>(row) + 1]; }
    const std::int32_t* filledBegin(int row) const {
        return filledBounds.data() + filledStart[static_cast<std::size_t>(row)];
    }
    const std::int32_t* filledEnd(int row) const {
        return filledBounds.data() + filledStart[static_cast<std::size_t>(row) + 1];
    }

private:
    mutable TexelBox box_;
    mutable bool boxFound_ = false;
    mutable TexelHull hull_;
    mutable bool hullFound_ = false;
};

}  // namespace eng
