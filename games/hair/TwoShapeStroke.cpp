/*
 * Lets a single stroke texture feed two paint textures lying one above the other. prepare() builds
 * the shapes, references and textures and puts most of them into the step's fields, recompose()
 * then carries the strokes over to both paint textures, and cutLower() ends the painting and turns
 * the lower texture into a picture to erase. The step must outlive this object, as the destructor
 * releases through the step's fields.
 */
#include "games/hair/TwoShapeStroke.h"

#include <algorithm>

#include "app/GamePictures.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/common/HandOver.h"
#include "games/common/ShapePaint.h"
#include "games/common/StepLayer.h"

TwoShapeStroke::~TwoShapeStroke() { release(); }

bool TwoShapeStroke::prepare(const std::string& upper, const std::string& lower, eng::Node* parent,
                             const eng::Vec2& upperAt, int upperZ, const eng::Vec2& lowerAt, int lowerZ,
                             const eng::Size& standIn) {
    release();
    eng::Sprite* u = GamePictures::sprite(upper, standIn);
    eng::Sprite* l = GamePictures::sprite(lower, standIn);
    const eng::Size us = u->boundingBox().size, ls = l->boundingBox().size;
    u->setPosition(us.width / 2.f, us.height / 2.f);
    l->setPosition(ls.width / 2.f, ls.height / 2.f);
    // A wider lower shape would keep columns no stroke can reach.
    const int w = static_cast<int>(std::max(us.width, ls.width));
    const int h = static_cast<int>(us.height) + static_cast<int>(ls.height);
    // Each piece is made only when the one before it was, so a null stroke stands for a failure of
    // any of them, a null parent included. The step's fields are filled after that test, so on
    // false paintTexture and eraseTexture are as they were.
    eng::RenderTexture* upperRef = parent ? ShapePaint::makeReference(u) : nullptr;
    eng::RenderTexture* lowerRef = upperRef ? ShapePaint::makeReference(l) : nullptr;
    eng::RenderTexture* upperPaint =
        lowerRef ? eng::RenderTexture::create(static_cast<int>(us.width), static_cast<int>(us.height)) : nullptr;
    eng::RenderTexture* lowerPaint =
        upperPaint ? eng::RenderTexture::create(static_cast<int>(ls.width), static_cast<int>(ls.height)) : nullptr;
    eng::RenderTexture* stroke = lowerPaint ? eng::RenderTexture::create(w, h) : nullptr;
    if (!stroke) {
        eng::engineLog("%s: nothing to paint in sub-step %d, the shapes are %d x %d and %d x %d",
                       HandOver::nameOf(step_).c_str(), step_->stepIndex, static_cast<int>(us.width),
                       static_cast<int>(us.height), static_cast<int>(ls.width), static_cast<int>(ls.height));
        return false;
    }
    u->setBlendFunc(ShapePaint::kMask);
    l->setBlendFunc(ShapePaint::kMask);
    eng::assignRetained(step_->shapeSprite, u);
    eng::assignRetained(step_->shapeTexture, upperRef);
    eng::assignRetained(lowerShape, l);
    eng::assignRetained(lowerReference, lowerRef);
    stroke->clear(0, 0, 0, 0);
    eng::assignRetained(step_->strokeTexture, stroke);

    upperPaint->clear(0, 0, 0, 0);
    upperPaint->setPosition(upperAt);
    parent->addChild(upperPaint, upperZ);
    step_->paintTexture = upperPaint;
    lowerPaint->clear(0, 0, 0, 0);
    lowerPaint->setPosition(lowerAt);
    parent->addChild(lowerPaint, lowerZ);
    step_->eraseTexture = lowerPaint;
    // Reckoned from upperAt alone, not lowerAt. An upper shape of 200 x 100 at (300, 400) over a
    // lower one of 160 x 60 gives x 300 - 100 = 200, y 400 - 50 - 60 = 290 and a size of 200 x
    // 160.
    const eng::Rect band(upperAt.x - w / 2.f, upperAt.y - us.height / 2.f - ls.height, static_cast<float>(w),
                         static_cast<float>(h));
    step_->paintRect = parent->nodeToWorldTransform().apply(band);
    return true;
}

void TwoShapeStroke::recompose() {
    eng::Sprite* u = step_->shapeSprite;
    if (!u || !lowerShape || !step_->strokeTexture) return;
    const eng::Size us = u->boundingBox().size, ls = lowerShape->boundingBox().size;
    // The point is where the stroke's centre falls in the paint texture. With heights 100 and 60
    // it is y 50 - 30 = 20, so the 160 rows span -60 to 100 and the top 100 land; for the lower
    // shape 30 + 50 = 80 spans 0 to 160 and the bottom 60 land.
    ShapePaint::recompose(step_->strokeTexture, {us.width / 2.f, us.height / 2.f - ls.height / 2.f}, u,
                          step_->paintTexture);
    ShapePaint::recompose(step_->strokeTexture, {ls.width / 2.f, ls.height / 2.f + us.height / 2.f}, lowerShape,
                          step_->eraseTexture);
}

void TwoShapeStroke::cutLower(const std::string& cutLine, const eng::Vec2& lineAt) {
    eng::safeRelease(step_->shapeSprite);
    eng::safeRelease(step_->shapeTexture);
    eng::safeRelease(step_->strokeTexture);
    eng::safeRelease(lowerReference);
    eng::RenderTexture* texture = step_->eraseTexture;
    if (lowerShape && texture) {
        // Taken off the mask blend, so that the shape is drawn as a picture onto the cleared
        // texture.
        lowerShape->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
        eng::Sprite* line = GamePictures::sprite(cutLine);
        line->setPosition(lineAt);
        texture->beginWithClear(0, 0, 0, 0);
        texture->visitNode(lowerShape);
        texture->visitNode(line);
        texture->end();
        step_->paintRect = StepLayer::textureArea(texture);
    }
    // Released last, because the redraw above still needs it.
    eng::safeRelease(lowerShape);
}

// The two paint textures are left out: prepare() takes no reference on them, they belong to the
// parent they were added to.
void TwoShapeStroke::release() {
    eng::safeRelease(step_->shapeSprite);
    eng::safeRelease(step_->shapeTexture);
    eng::safeRelease(step_->strokeTexture);
    eng::safeRelease(lowerShape);
    eng::safeRelease(lowerReference);
}
