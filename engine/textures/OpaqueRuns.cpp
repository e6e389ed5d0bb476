#include "engine/textures/OpaqueRuns.h"

#include <cstring>

namespace eng {

namespace {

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
    runs.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    runs.filledStart.reserve(static_cast<std::size_t>(height) + 1);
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
    }
    runs.rowStart.push_back(static_cast<std::uint32_t>(runs.bounds.size()));
    runs.filledStart.push_back(static_cast<std::uint32_t>(runs.filledBounds.size()));
    return runs;
}

}  // namespace eng
