#include "engine/textures/OpaqueRuns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace eng {

namespace {

// Zero texels a row must hold on average to be worth leaving out: finding
// them costs about as much as blending twenty pixels.
constexpr long kSparseRowTexels = 32;

// Appends row's stretches of columns for which has(x) holds.
template <class Has>
void addStretches(std::vector<std::int32_t>& bounds, int width, Has&& has) {
    int x = 0;
    while (x < width) {
        while (x < width && !has(x)) ++x;
        if (x == width) break;
        const int start = x;
        while (x < width && has(x)) ++x;
        bounds.push_back(start);
        bounds.push_back(x);
    }
}

}  // namespace

OpaqueRuns OpaqueRuns::of(const std::uint8_t* pixels, int width, int height) {
    OpaqueRuns runs;
    runs.width = width;
    runs.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    runs.filledStart.reserve(static_cast<std::size_t>(height) + 1);
    runs.filledRows.reserve(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        runs.rowStart.push_back(static_cast<std::uint32_t>(runs.bounds.size()));
        runs.filledStart.push_back(static_cast<std::uint32_t>(runs.filledBounds.size()));
        const std::uint8_t* row = pixels + static_cast<std::size_t>(y) * width * 4;
        addStretches(runs.bounds, width, [&](int x) { return row[x * 4 + 3] == 255; });
        addStretches(runs.filledBounds, width, [&](int x) {
            std::uint32_t t;
            std::memcpy(&t, row + x * 4, 4);
            return t != 0;
        });
        const std::size_t first = runs.filledStart.back(), end = runs.filledBounds.size();
        if (first == end) {
            runs.filledRows.push_back({INT32_MAX, INT32_MIN, true});
        } else {
            runs.filledRows.push_back({runs.filledBounds[first], runs.filledBounds[end - 1], end - first == 2});
        }
    }
    runs.rowStart.push_back(static_cast<std::uint32_t>(runs.bounds.size()));
    runs.filledStart.push_back(static_cast<std::uint32_t>(runs.filledBounds.size()));
    long filled = 0;
    for (std::size_t k = 0; k < runs.filledBounds.size(); k += 2) filled += runs.filledBounds[k + 1] - runs.filledBounds[k];
    runs.sparse = static_cast<long>(width) * height - filled >= kSparseRowTexels * height;
    return runs;
}

// Row by row, how many opaque texels each column has ending in that row;
// the largest rectangle standing on the row is found with a stack of
// columns of rising height.
const TexelBox& OpaqueRuns::opaqueBox() const {
    if (boxFound_) return box_;
    boxFound_ = true;
    const int height = static_cast<int>(rowStart.size()) - 1;
    std::vector<int> tall(static_cast<std::size_t>(width) + 1, 0);  // a last column of height 0 empties the stack
    std::vector<int> stack;
    long best = 0;
    for (int y = 0; y < height; ++y) {
        const std::int32_t *run = begin(y), *runEnd = end(y);
        for (int x = 0; x < width; ++x) {
            while (run != runEnd && run[1] <= x) run += 2;
            const bool opaque = run != runEnd && run[0] <= x;
            tall[static_cast<std::size_t>(x)] = opaque ? tall[static_cast<std::size_t>(x)] + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= width; ++x) {
            while (!stack.empty() && tall[static_cast<std::size_t>(stack.back())] >= tall[static_cast<std::size_t>(x)]) {
                const int h = tall[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (static_cast<long>(h) * (x - left) > best) {
                    best = static_cast<long>(h) * (x - left);
                    box_ = TexelBox{left, y + 1 - h, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    return box_;
}

const TexelHull& OpaqueRuns::filledHull() const {
    if (hullFound_) return hull_;
    hullFound_ = true;
    const int height = static_cast<int>(filledStart.size()) - 1;
    TexelHull& h = hull_;
    for (int y = 0; y < height; ++y) {
        if (filledBegin(y) == filledEnd(y)) continue;
        // The first and last filled texels of the row bound it in every direction.
        const int first = filledBegin(y)[0], last = filledEnd(y)[-1] - 1;
        if (h.empty) {
            h = TexelHull{false, first, last, y, y, first + y, last + y, first - y, last - y};
            continue;
        }
        h.x0 = std::min(h.x0, first);
        h.x1 = std::max(h.x1, last);
        h.y1 = y;
        h.sum0 = std::min(h.sum0, first + y);
        h.sum1 = std::max(h.sum1, last + y);
        h.diff0 = std::min(h.diff0, first - y);
        h.diff1 = std::max(h.diff1, last - y);
    }
    return hull_;
}

}  // namespace eng
