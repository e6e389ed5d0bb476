#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

// A view of RGBA8 pixels in storage order: row 0 first, columns left to
// right. Who owns the memory decides what row 0 shows.
struct Surface {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;  // bytes from one row to the next

    bool empty() const { return !pixels || width <= 0 || height <= 0; }
    std::uint8_t* row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

}  // namespace eng
