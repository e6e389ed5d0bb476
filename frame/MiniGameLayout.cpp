/*
 * Reads the director's visible origin and size afresh on each call.
 */
#include "frame/MiniGameLayout.h"

#include "engine/director/Director.h"

namespace minigame {

Visible visible() {
    eng::Director& d = eng::Director::getInstance();
    return {d.getVisibleOrigin(), d.getVisibleSize()};
}

}  // namespace minigame
