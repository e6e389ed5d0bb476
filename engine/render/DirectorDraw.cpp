/*
 * Hands the scene, the fade overlay and the view to the shared Screen, which draws the frame.
 */
#include "engine/director/Director.h"
#include "engine/render/Screen.h"

namespace eng {

void Director::drawScene() { Screen::getInstance().drawFrame(getSceneToDraw(), getFadeOverlay(), view_); }

}  // namespace eng
