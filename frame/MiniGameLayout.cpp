#include "frame/MiniGameLayout.h"

#include "engine/director/Director.h"
#include "engine/sprites/Sprite.h"

namespace minigame {

Visible visible() {
    eng::Director& d = eng::Director::getInstance();
    return {d.getVisibleOrigin(), d.getVisibleSize()};
}

eng::Sprite* picture(const char* name) {
    eng::Sprite* s = eng::Sprite::create(name);
    return s ? s : eng::Sprite::create();
}

}  // namespace minigame
