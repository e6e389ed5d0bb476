#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// How the scenes and pop-ups load their pictures: the "_cn" forms for a
// Chinese device, a blank stand-in for a picture that cannot be loaded, and
// the purge of textures nothing holds any more.
class GamePictures {
public:
    GamePictures() = delete;

    static bool isChinese();
    // "a.png" becomes "a_cn.png" on a Chinese device; other names stay.
    static std::string localized(const std::string& name);

    // The picture, or (logged) an empty sprite of standIn's size, so that a
    // layout built on it still has a node to measure and place.
    static eng::Sprite* sprite(const std::string& name, const eng::Size& standIn = eng::Size());
    // The whole picture becomes the sprite's texture and texture rectangle.
    // False, logged, when it cannot be loaded; the sprite then keeps what
    // it showed.
    static bool setWhole(eng::Sprite* sprite, const std::string& name);

    // Drops the owner's children first, so that their pictures are free to
    // go too, then the textures that nothing else holds. For destructors.
    static void purgeWith(eng::Node* owner);
    static void purgeUnused();
};
