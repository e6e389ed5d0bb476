/*
 * Turns requested lengths into a whole-pixel size, or refuses them, and snapshots a node's
 * placement so that it can be changed for a while and put back at scope end.
 */
#include "platform/NodeCapture.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace nodecapture {

namespace {

// 0 stands for a refused length: 8192.9 passes as 8192, while 8193 and 0.9 give 0.
int side(float length) {
    if (!std::isfinite(length) || length < 1.f || length >= static_cast<float>(kMaxSide + 1)) return 0;
    return static_cast<int>(length);
}

}  // namespace

std::optional<PixelSize> pixelSize(float width, float height, const char* operation) {
    const int w = side(width);
    const int h = side(height);
    if (w == 0 || h == 0) {
        eng::engineLog("%s: a box of %f x %f gives no picture (each side from 1 to %d pixels)", operation,
                       static_cast<double>(width), static_cast<double>(height), kMaxSide);
        return std::nullopt;
    }
    return PixelSize{w, h};
}

// Construct it before changing the node, which must be non-null and outlive the guard, as only a
// plain pointer is kept.
PlacementGuard::PlacementGuard(eng::Node* node)
    : node_(node),
      scaleX_(node->getScaleX()),
      scaleY_(node->getScaleY()),
      position_(node->getPosition()),
      anchor_(node->getAnchorPoint()) {}

PlacementGuard::~PlacementGuard() {
    node_->setAnchorPoint(anchor_);
    node_->setPosition(position_);
    node_->setScaleX(scaleX_);
    node_->setScaleY(scaleY_);
}

}  // namespace nodecapture
