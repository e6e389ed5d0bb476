#include "engine/director/Director.h"

namespace eng {

// Filled in by the renderer.
void Director::drawScene() {}

}  // namespace eng
