#include "engine/textures/OpaqueRuns.h"

namespace eng {

OpaqueRuns OpaqueRuns::of(const std::uint8_t* pixels, int width, int height) {
    OpaqueRuns runs;
    runs.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        runs.rowStart.push_back(static_cast<std::uint32_t>(runs.bounds.size()));
        const std::uint8_t* alpha = pixels + static_cast<std::size_t>(y) * width * 4 + 3;
        int x = 0;
        while (x < width) {
            while (x < width && alpha[x * 4] != 255) ++x;
            if (x == width) break;
            const int start = x;
            while (x < width && alpha[x * 4] == 255) ++x;
            runs.bounds.push_back(start);
            runs.bounds.push_back(x);
        }
    }
    runs.rowStart.push_back(static_cast<std::uint32_t>(runs.bounds.size()));
    return runs;
}

}  // namespace eng
