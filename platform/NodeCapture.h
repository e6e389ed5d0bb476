#pragma once

#include <optional>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

// What rendering a node into a picture needs on every path: the picture's
// whole-pixel size, and the node put back as it was afterwards.
namespace nodecapture {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// Larger pictures than this on a side are refused rather than allocated.
inline constexpr int kMaxSide = 8192;

// The lengths truncated toward zero; nothing (and a log line naming the
// operation) when a side is under 1 pixel, not a number or above kMaxSide.
std::optional<PixelSize> pixelSize(float width, float height, const char* operation);

// Remembers scale, anchor and position, and restores anchor, position,
// scale X and scale Y in that order when it goes out of scope.
class PlacementGuard {
public:
    explicit PlacementGuard(eng::Node* node);
    ~PlacementGuard();
    PlacementGuard(const PlacementGuard&) = delete;
    PlacementGuard& operator=(const PlacementGuard&) = delete;

private:
    eng::Node* node_;
    float scaleX_;
    float scaleY_;
    eng::Vec2 position_;
    eng::Vec2 anchor_;
};

}  // namespace nodecapture
