/*
 * Builds the textures behind masked painting. makeReference draws the whole shape once, and
 * recompose rebuilds the visible picture from the gathered strokes and the shape. Rebuilding from
 * a cleared texture keeps repeated calls from adding up.
 */
#include "games/common/ShapePaint.h"

#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"

eng::RenderTexture* ShapePaint::makeReference(eng::Sprite* shape) {
    return shape ? makeReference(shape, shape->boundingBox().size) : nullptr;
}

eng::RenderTexture* ShapePaint::makeReference(eng::Sprite* shape, const eng::Size& size) {
    if (!shape) return nullptr;
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // Sizes are cut to whole units, so 120.7 becomes 120 and anything below 1 becomes 0 and is
    // refused.
    if (w <= 0 || h <= 0) {
        eng::engineLog("ShapePaint: a shape of %d x %d has nothing to paint", w, h);
        return nullptr;
    }
    eng::RenderTexture* reference = eng::RenderTexture::create(w, h);
    if (!reference) return nullptr;
    reference->beginWithClear(0, 0, 0, 0);
    reference->visitNode(shape);
    reference->end();
    return reference;
}

void ShapePaint::recompose(eng::RenderTexture* stroke, eng::Sprite* shape, eng::RenderTexture* paint,
                           const std::vector<eng::Node*>& extra) {
    if (shape) recompose(stroke, shape->getPosition(), shape, paint, extra);
}

void ShapePaint::recompose(eng::RenderTexture* stroke, const eng::Vec2& strokeAt, eng::Sprite* shape,
                           eng::RenderTexture* paint, const std::vector<eng::Node*>& extra) {
    if (!stroke || !shape || !paint) return;
    eng::Sprite* strokes = stroke->getSprite();
    strokes->setBlendFunc(kStrokeCopy);
    strokes->setPosition(strokeAt);
    paint->beginWithClear(0, 0, 0, 0);
    // The order matters: the shape's mask blend reads the strokes already in the texture, and the
    // extras must come last to lie over the masked result.
    paint->visitNode(strokes);
    paint->visitNode(shape);
    for (eng::Node* picture : extra) paint->visitNode(picture);
    paint->end();
}
