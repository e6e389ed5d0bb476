#include "engine/armature/Armature.h"

#include "engine/files/FileUtils.h"
#include "engine/sprites/Sprite.h"

namespace eng {

// A missing picture leaves an empty sprite: the bone is there, shows
// nothing and adds nothing to the box.
Node* Armature::createDisplay(const DisplayData& display) {
    Sprite* sprite = nullptr;
    if (!display.name.empty()) sprite = Sprite::create(display.name);
    return sprite ? sprite : Sprite::create();
}

}  // namespace eng
