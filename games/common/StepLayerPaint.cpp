/*
 * Lets a step paint a picture stroke by stroke, erase one, or rub one into another, and polls for
 * the finish. paintToShape sets up a reference, a stroke texture and a visible paint texture;
 * drawRender then stamps the brush into the stroke texture and recomposes the visible one.
 * eraseFrom bakes pictures into one texture that eraseRender stamps with an erasing blend. Both
 * leave the target's world area in paintRect for the stamping. Each poll call queues a test, and
 * once a second all queued tests are checked together until they pass.
 */
#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/common/HandOver.h"
#include "games/common/StepLayer.h"

// ---- Painting onto a shape --------------------------------------------------

bool StepLayer::paintToShape(const std::string& picture, eng::Node* parent, const eng::Vec2& at, int z,
                             const eng::BlendFunc& mask) {
    return paintToShape(GamePictures::sprite(picture), parent, at, z, mask);
}

// A null shape is passed on with an empty size, so the refusal is made in one place, in the
// overload below.
bool StepLayer::paintToShape(eng::Sprite* shape, eng::Node* parent, const eng::Vec2& at, int z,
                             const eng::BlendFunc& mask) {
    return paintToShape(shape, shape ? shape->boundingBox().size : eng::Size(), parent, at, z, mask);
}

bool StepLayer::paintToShape(eng::Sprite* shape, const eng::Size& size, eng::Node* parent, const eng::Vec2& at,
                             int z, const eng::BlendFunc& mask) {
    // The old set goes before the arguments are checked, so after a failed call no earlier shape
    // can be painted on. The old paint texture is not removed here; a step that paints twice calls
    // removePaintTexture itself.
    releaseShapeSet();
    if (!shape || !parent) return false;
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // Centres the shape in a texture of its own size: a 200 x 100 shape goes to (100, 50).
    shape->setPosition(size.width / 2.f, size.height / 2.f);
    eng::RenderTexture* reference = ShapePaint::makeReference(shape, size);
    // Each texture is made only if the one before it was, so the single test of stroke covers all
    // three, a zero-sized shape included if its texture is refused.
    eng::RenderTexture* paint = reference ? eng::RenderTexture::create(w, h) : nullptr;
    eng::RenderTexture* stroke = paint ? eng::RenderTexture::create(w, h) : nullptr;
    if (!stroke) {
        eng::engineLog("%s: nothing to paint in sub-step %d, the shape is %d x %d", HandOver::nameOf(this).c_str(),
                       stepIndex, w, h);
        return false;
    }
    eng::assignRetained(shapeTexture, reference);
    // Set after the reference is made, so the reference is drawn with the shape's own blend and
    // only the later recomposing uses the mask.
    shape->setBlendFunc(mask);
    eng::assignRetained(shapeSprite, shape);
    stroke->clear(0, 0, 0, 0);
    eng::assignRetained(strokeTexture, stroke);
    paint->clear(0, 0, 0, 0);
    paint->setPosition(at);
    // The paint texture is owned by its parent and not retained here, unlike the three above, so
    // paintTexture is valid only while the node stays in the scene.
    parent->addChild(paint, z);
    paintTexture = paint;
    // Has to follow addChild: without a parent textureArea could not convert the area to world
    // space.
    paintRect = textureArea(paint);
    return true;
}

void StepLayer::recomposePaint() { ShapePaint::recompose(strokeTexture, shapeSprite, paintTexture, paintExtras); }

void StepLayer::releaseShapeSet() {
    eng::safeRelease(shapeSprite);
    eng::safeRelease(shapeTexture);
    eng::safeRelease(strokeTexture);
}

// The pointer is cleared with the node, so a second call does nothing.
void StepLayer::removePaintTexture() {
    if (paintTexture) paintTexture->removeFromParentAndCleanup(true);
    paintTexture = nullptr;
}

// Stamps go into the hidden stroke texture, so the player sees nothing until the recompose. That
// is skipped when the segment from p0 to p1 put down no stamp.
void StepLayer::drawRender(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!strokeTexture || !brush) return;
    const StampLoop::Result r = StampLoop::stamp(p0, p1, brush, strokeTexture, paintRect, [this] { onStamp(); },
                                                 [this] { onStampMissed(); });
    warnIfBrushHasNoSize(r);
    if (r.stamps > 0) recomposePaint();
}

// ---- Erasing ------------------------------------------------------------------

bool StepLayer::eraseFrom(const std::vector<eng::Node*>& pictures, int w, int h, eng::Node* parent,
                          const eng::Vec2& at, int z) {
    // A missing parent takes the same logged failure as a texture that could not be made.
    eng::RenderTexture* texture = parent ? eng::RenderTexture::create(w, h) : nullptr;
    if (!texture) {
        eng::engineLog("%s: nothing to erase in sub-step %d, the texture is %d x %d", HandOver::nameOf(this).c_str(),
                       stepIndex, w, h);
        return false;
    }
    texture->beginWithClear(0, 0, 0, 0);
    // The pictures are drawn in list order, so later ones cover earlier ones. They are only
    // visited and keep their own place in the scene.
    for (eng::Node* picture : pictures) texture->visitNode(picture);
    texture->end();
    texture->setPosition(at);
    parent->addChild(texture, z);
    eraseTexture = texture;
    paintRect = textureArea(texture);
    return true;
}

void StepLayer::removeEraseTexture() {
    if (eraseTexture) eraseTexture->removeFromParentAndCleanup(true);
    eraseTexture = nullptr;
}

void StepLayer::eraseRender(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!eraseTexture || !brush) return;
    // Set on every call, so a brush swapped in during the step erases too.
    brush->setBlendFunc(kEraseBlend);
    warnIfBrushHasNoSize(StampLoop::stamp(p0, p1, brush, eraseTexture, paintRect, [this] { onStamp(); },
                                                   [this] { onStampMissed(); }));
}

// ---- Rubbing ------------------------------------------------------------------

void StepLayer::rubRender(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (rubbed_ && revealed_) gradationHander(p0, p1, rubbed_, revealed_, rubFades_);
}

void StepLayer::onStamp() {
    // Unless every stamp is to sound, the sound starts again only when it has run out, so a quick
    // row of stamps does not pile up copies.
    if (!stampSound.empty() && (stampSoundEveryStamp || !NQAudio::sound.isSoundPlaying(stampSound)))
        NQAudio::sound.play(stampSound);
    if (particlePerStamp) playParticleSystem();
}

// Logs once and then stays quiet while warnedBrush_ is set, since a drag would otherwise log on
// every move.
void StepLayer::warnIfBrushHasNoSize(const StampLoop::Result& result) {
    if (!result.brushWithoutSize || warnedBrush_) return;
    warnedBrush_ = true;
    eng::engineLog("%s: the brush of sub-step %d has no size; nothing is stamped", HandOver::nameOf(this).c_str(),
                   stepIndex);
}

// Gives the area in world space, the space brushWorldPosition uses for the stroke's ends. A
// texture without a parent gives its own rectangle as it is, and null an empty one.
eng::Rect StepLayer::textureArea(const eng::RenderTexture* texture) {
    if (!texture) return {};
    const eng::Rect inParent = texture->textureRectInParent();
    const eng::Node* parent = texture->getParent();
    return parent ? parent->nodeToWorldTransform().apply(inParent) : inParent;
}

// ---- The completion poll --------------------------------------------------------

void StepLayer::pollShape(float tolerance) { pollShape(nullptr, nullptr, tolerance); }

void StepLayer::pollShape(eng::RenderTexture* reference, eng::RenderTexture* painted, float tolerance) {
    // The test keeps both textures alive until clearPollTests. Null is allowed and means the
    // step's current textures, looked up at each check and not now.
    eng::safeRetain(reference);
    eng::safeRetain(painted);
    pollTests_.push_back({true, reference, painted, tolerance});
    startPoll();
}

void StepLayer::pollErase(float tolerance) { pollErase(nullptr, tolerance); }

void StepLayer::pollErase(eng::RenderTexture* texture, float tolerance) {
    eng::safeRetain(texture);
    pollTests_.push_back({false, texture, nullptr, tolerance});
    startPoll();
}

void StepLayer::clearPollTests() {
    for (PollTest& t : pollTests_) {
        eng::safeRelease(t.a);
        eng::safeRelease(t.b);
    }
    pollTests_.clear();
}

void StepLayer::startPoll() {
    // The first check comes after one second and the next ones a second apart.
    schedule(eng::scheduleSelector(&StepLayer::checkFinishTimer), 1.f, eng::kRepeatForever, 1.f);
}

void StepLayer::stopPoll() { unschedule(eng::scheduleSelector(&StepLayer::checkFinishTimer)); }

bool StepLayer::isStepFinished() {
    // No tests means not finished; the loop alone would report an empty list as done.
    if (pollTests_.empty()) return false;
    for (const PollTest& t : pollTests_) {
        const bool done = t.shape ? isSameTextureShape(t.a ? t.a : shapeTexture, t.b ? t.b : paintTexture, t.tolerance)
                                  : isEraserTexture(t.a ? t.a : eraseTexture, t.tolerance);
        if (!done) return false;
    }
    return true;
}

void StepLayer::checkFinishTimer(float) {
    if (!isStepFinished()) return;
    // Stopped before the heart is sent off, so a finished step is rewarded once and not again a
    // second later.
    stopPoll();
    pollPassed();
    if (!passSound.empty()) NQAudio::sound.play(passSound);
}

void StepLayer::pollPassed() { addHeartAction(brushWorldPosition(), 1.f); }
