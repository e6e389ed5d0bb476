#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Array;
class Node;
class Ref;
class Sprite;
}  // namespace eng

// The six acne spots the face spa carries from layer to layer: drawn once at
// random from a fixed table of places on the small face, then shown on the
// small or the enlarged face by each layer in turn. A spot is a plain node
// whose position is its place in the small model's space.
//
//   eng::Array* spots = AcneSpots::draw();                    // autoreleased
//   for (eng::Node* spot : AcneSpots::of(spots, "Cleaning"))
//       AcneSpots::addToModel(model, spot, AcneSpots::kSmall, 51);
class AcneSpots {
public:
    AcneSpots() = delete;

    static constexpr int kCount = 6;
    // The enlarged face is the small one at this scale; kShrink is its
    // inverse in single precision, the acne pictures' scale on the small face.
    static constexpr float kEnlarge = 1.9528662f;
    static constexpr float kShrink = 0.51206785f;
    // addToModel's modes.
    static constexpr int kEnlarged = 1;
    static constexpr int kSmall = 2;
    static constexpr int kBackZ = 1;
    static constexpr int kFrontZ = 2;
    static constexpr std::uint8_t kFaintFront = 51;

    // The places a spot can take, in the small model's space.
    static const std::vector<eng::Vec2>& places();

    // Six different places drawn with eng::Random::rand(), in the order
    // drawn: each draw takes the integer part of r times the places left,
    // r being rand() in single precision times 2^-31, and the last place
    // left when rounding reaches the count.
    static eng::Array* draw();

    // The spots a layer was handed: the nodes of the array, up to six and
    // never past its end. A missing, non-array or short object gives what
    // there is, with a log line naming the layer.
    static std::vector<eng::Node*> of(eng::Ref* userObject, const std::string& layer);

    // One spot on the current model, back (z 1) and front (z 2): on the
    // small face (kSmall) at kShrink with a faint front; on the enlarged
    // face (kEnlarged) at scale 1 at the place times kEnlarge; any other
    // mode at scale 1 at the place itself. Outside the small face the
    // front shows at frontOpacity. Returns the front.
    static eng::Sprite* addToModel(eng::Node* model, const eng::Node* spot, int mode, std::uint8_t frontOpacity);
    // The back picture alone at kShrink on the small face, at z; returned.
    static eng::Sprite* addBackToModel(eng::Node* model, const eng::Node* spot, int z);
};
