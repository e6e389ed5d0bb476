/*
 * Places the resting tools right of centre and low in the visible area.
 */
#include "games/beauty/MakeupPlaces.h"

#include "frame/MiniGameLayout.h"

namespace makeup {

eng::Vec2 toolRest() {
    const minigame::Visible v = minigame::visible();
    return {v.origin.x + 0.75f * v.size.width, v.origin.y + 0.25f * v.size.height};
}

}  // namespace makeup
