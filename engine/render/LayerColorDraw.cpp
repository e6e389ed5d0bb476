/*
 * Fills the layer's content rectangle with one flat colour, premultiplied by its opacity to suit
 * the blend it uses. A layer that is fully transparent or has no area draws nothing and counts no
 * draw call.
 */
#include "engine/director/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/LayerColor.h"

namespace eng {

void LayerColor::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (opacity_ == 0 || contentSize_.width <= 0.f || contentSize_.height <= 0.f) return;
    const unsigned a = opacity_;
    // Adding 127 rounds to the nearest: 200 at opacity 128 gives 25727 / 255 = 100.
    const Color4B color(static_cast<std::uint8_t>((color_.r * a + 127) / 255),
                        static_cast<std::uint8_t>((color_.g * a + 127) / 255),
                        static_cast<std::uint8_t>((color_.b * a + 127) / 255), opacity_);
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(contentSize_.width, 0), Vec2(contentSize_.width, contentSize_.height),
                             Vec2(0, contentSize_.height)};
    ctx.fillPolygon(corners, 4, nodeToWorld, color, BlendFunc::alphaPremultiplied());
    if (!ctx.isBatching()) Director::getInstance().addDrawCalls(1);
}

}  // namespace eng
