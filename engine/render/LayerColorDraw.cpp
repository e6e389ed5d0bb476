#include "engine/scene/LayerColor.h"

namespace eng {

// Filled in by the renderer.
void LayerColor::draw(RenderContext&, const AffineTransform&) {}

}  // namespace eng
