#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/image/Image.h"

// Whether a hub station still stands: the colour of two screenshots (of any
// size, the design's shape) at a design point inside the station's box.
namespace stationcolour {

struct Point {
    double x, y;  // design points, y up, as the scripts give them
};

inline bool colourAt(const std::filesystem::path& shot, Point p, std::uint8_t out[3]) {
    eng::Image* image = eng::Image::createWithFile(shot.string());
    if (!image) return false;
    const int x = static_cast<int>(p.x * image->getWidth() / 768.0);
    const int y = static_cast<int>((1152.0 - p.y) * image->getHeight() / 1152.0);
    if (x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return false;
    const std::uint8_t* px = image->rowAt(y) + x * 4;
    for (int i = 0; i < 3; ++i) out[i] = px[i];
    return true;
}

// 0 when both screenshots show about the same colour there, 1 when they
// differ, -1 when one cannot be read or the point lies outside it.
inline int compare(const std::filesystem::path& a, const std::filesystem::path& b, Point p) {
    std::uint8_t ca[3], cb[3];
    if (!colourAt(a, p, ca) || !colourAt(b, p, cb)) return -1;
    for (int i = 0; i < 3; ++i)
        if (std::abs(ca[i] - cb[i]) > 12) return 1;
    return 0;
}

}  // namespace stationcolour
