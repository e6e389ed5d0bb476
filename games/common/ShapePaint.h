#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"

namespace eng {
class Node;
class RenderTexture;
class Sprite;
}  // namespace eng

// Painting onto a shape: the strokes are gathered in a stroke texture and
// the picture the player sees is recomposed from them after every move,
// masked by the shape.
//
//   // once, when the sub-step starts (StepLayer::paintToShape does this):
//   shape->setPosition(w / 2, h / 2);
//   eng::RenderTexture* reference = ShapePaint::makeReference(shape);  // the whole shape
//   shape->setBlendFunc(ShapePaint::kMask);
//   // after each stamp loop into stroke:
//   ShapePaint::recompose(stroke, shape, paint);
//   // the hair dye's highlight drawn over the masked strokes:
//   ShapePaint::recompose(stroke, shape, paint, {highlight});
//
// The shape is drawn with its own blend function, the mask: with kMask the
// result holds the shape's pixels scaled by the strokes' alpha, with
// kColourMask the strokes' colour times the shape's picture.
class ShapePaint {
public:
    ShapePaint() = delete;

    static constexpr eng::BlendFunc kMask = {eng::BlendFactor::DST_ALPHA, eng::BlendFactor::ZERO};
    static constexpr eng::BlendFunc kColourMask = {eng::BlendFactor::DST_COLOR, eng::BlendFactor::ZERO};
    static constexpr eng::BlendFunc kHighlight = {eng::BlendFactor::DST_ALPHA, eng::BlendFactor::ONE_MINUS_SRC_ALPHA};
    // How the strokes are copied into the picture before the mask.
    static constexpr eng::BlendFunc kStrokeCopy = eng::BlendFunc::disable();

    // A texture of the shape's size (whole units) holding the shape drawn as
    // it is placed; autoreleased. Null (logged) for a shape without size.
    static eng::RenderTexture* makeReference(eng::Sprite* shape);
    // The same on a texture of the given size.
    static eng::RenderTexture* makeReference(eng::Sprite* shape, const eng::Size& size);

    // paint is cleared and gets the strokes, then the shape, then each extra
    // picture, each drawn with its own blend function. The stroke sprite is
    // placed over the shape (at its position) for the copy. Nothing for a
    // null texture or shape.
    static void recompose(eng::RenderTexture* stroke, eng::Sprite* shape, eng::RenderTexture* paint,
                          const std::vector<eng::Node*>& extra = {});
    // The same with the stroke sprite placed at `strokeAt` in the paint
    // texture, for strokes that serve several shapes.
    static void recompose(eng::RenderTexture* stroke, const eng::Vec2& strokeAt, eng::Sprite* shape,
                          eng::RenderTexture* paint, const std::vector<eng::Node*>& extra = {});
};
