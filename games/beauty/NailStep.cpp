/*
 * Carries out the nail work on one picture: erasing long nails, fading rough ones, and painting
 * colour or patterns through render textures. A sub-step prepares its tool and textures first,
 * then a call such as clipWith or patternWith picks the work mode, and from then on toolMoved,
 * releaseTouch and onStamp branch on that mode. Tool moves arrive in world space and are converted
 * to the nails' space where pictures or textures need it. Pattern painting keeps three textures,
 * for the strokes, the pattern cut to them, and the visible result. Completion is polled through
 * isStepFinished, except in buffing, where each nail that reaches 0 gives its own heart.
 */
#include "games/beauty/NailStep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/ColorsDragSprite.h"
#include "frame/PatternDragSprite.h"
#include "games/common/HandOver.h"
#include "games/common/ShapePaint.h"

namespace {

constexpr float kClipperScale = 0.78f;
constexpr float kClipperBrushScale = 1.25f;
constexpr float kClipperBrushOffset = 35.f;
constexpr float kSparkleScale = 0.6f;
constexpr float kPanelDelay = 0.5f;

// A bounding box lies in the parent's space, so the parent's transform takes it to the world. A
// node without a parent gives its box unchanged.
eng::Rect worldBox(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->nodeToWorldTransform().apply(node->boundingBox()) : node->boundingBox();
}

eng::Vec2 worldPosition(const eng::Node* node) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

NailStep::NailStep() {
    setSuccessEffect("success1.plist", true, 0);
    panelHidesWhilePainting = true;
}

// Only the references held by the array are given back; the nails are not taken off their picture
// here.
NailStep::~NailStep() { releaseRoughNails(false); }

// ---- Tools ----------------------------------------------------------------

void NailStep::slideTool(const eng::Vec2& from, const eng::Vec2& rest, float duration, float delay) {
    // Kept so that sendToolBack can send the tool out to the place it slid in from.
    toolStart_ = from;
    toolReturnTime = kToolReturn;
    if (tool) tool->setPosition(from);
    if (tool && tool == colourBrush) colourBrushRest = rest;
    moveToolTo(rest, duration, delay);
}

void NailStep::sendToolBack() { sendToolAway(toolStart_, 0.5f); }

float NailStep::toolWidth() const { return tool ? tool->boundingBox().size.width : 0.f; }

eng::Vec2 NailStep::onNails(const eng::Vec2& world) const {
    const eng::Node* on = nails();
    return on ? on->convertToNodeSpace(world) : world;
}

// ---- Clipping -----------------------------------------------------------------

void NailStep::addRoughNail(const std::string& picture, const eng::Vec2& at, eng::Sprite* shine) {
    eng::Node* on = nails();
    if (!on) return;
    eng::Sprite* nail = GamePictures::sprite(picture);
    nail->setPosition(at);
    on->addChild(nail, kRoughNailZ);
    // Each array entry owns one reference to its nail and one to its shine, if it has one. Every
    // path that drops an entry, in releaseRoughNails and in buff, must release both.
    nail->retain();
    if (shine) shine->retain();
    roughNails_.push_back({nail, shine});
}

void NailStep::releaseRoughNails(bool removeThem) {
    std::vector<RoughNail> nails;
    // The member is emptied before any nail is released, so a second call finds nothing and cannot
    // release twice.
    nails.swap(roughNails_);
    for (RoughNail& r : nails) {
        if (removeThem) r.nail->removeFromParentAndCleanup(true);
        r.nail->release();
        if (r.shine) r.shine->release();
    }
}

eng::Size NailStep::pictureSize(const std::string& picture) { return GamePictures::sprite(picture)->boundingBox().size; }

eng::Armature* NailStep::makeClipper() {
    eng::Armature* clipper = armatures.create("toolzhijiadao", 1);
    if (!clipper) return nullptr;
    // The old tool goes only after the clipper exists, so a failed creation leaves it in place.
    removeTool();
    clipper->setAnchorPoint({0.5f, 0.5f});
    clipper->setScale(kClipperScale);
    addChild(clipper, kToolZ);
    eng::Sprite* cut = GamePictures::sprite("comm_brush.png");
    cut->setVisible(false);
    cut->setBlendFunc(kEraseBlend);
    cut->setScale(kClipperBrushScale);
    // Below and right of the blades, by the box the clipper shows at its scale.
    const eng::Size box = clipper->boundingBox().size;
    // A clipper box of 100 x 80 puts the brush at (135, -115) in the clipper's own space.
    cut->setPosition(box.width + kClipperBrushOffset, -(box.height + kClipperBrushOffset));
    clipper->addChild(cut);
    useAsTool(clipper, cut);
    return clipper;
}

void NailStep::clipWith(float tolerance, const std::string& stampSound) {
    if (eng::ParticleSystem* chips = createParticleSystem("zhijia.plist", nullptr)) addChild(chips, kParticleZ);
    useToolToErase(stampSound, true);
    // setWork resets the painted-poll step, so the poll started next uses the base class's test
    // and not the one for patterns.
    setWork(NailWork::Clip);
    pollErase(tolerance);
}

// ---- Buffing ------------------------------------------------------------------

eng::Sprite* NailStep::makeBuffer() {
    eng::Sprite* buffer = makeTool("ct_nStamp.png", kToolZ);
    const eng::Size size = buffer->boundingBox().size;
    // The buffer's own position is its working point.
    setBrush({size.width / 2.f, size.height / 2.f}, 1.f);
    if (eng::ParticleSystem* dust = createParticleSystem("gensui.plist", nullptr)) {
        dust->setPosition(size.width / 2.f, size.height / 2.f);
        buffer->addChild(dust, kParticleZ);
    }
    return buffer;
}

void NailStep::buffWith(const Buffing& rule) {
    buffing_ = rule;
    useToolToDrag();
    setWork(NailWork::Buff);
}

void NailStep::buff(const eng::Vec2& p0, const eng::Vec2& p1) {
    // A move of 25 units counts as 2.5 steps, so a fadePerStep of 4 takes 10 from the opacity. A
    // move under 10 units buffs nothing.
    const float steps = p0.distance(p1) / kUnitsPerStep;
    if (steps < 1.f || !tool) return;
    const eng::Rect bufferBox = worldBox(tool);
    bool touched = false;
    // A copy: a nail that reaches 0 leaves the array during the walk.
    const std::vector<RoughNail> walk = roughNails_;
    for (const RoughNail& r : walk) {
        eng::Sprite* nail = r.nail;
        // A nail that stays after reaching 0 would otherwise give another heart on each further
        // move over it.
        if (nail->getOpacity() == 0) continue;
        bool over = false;
        if (buffing_.bufferOverNail) {
            over = bufferBox.containsPoint(worldPosition(nail));
        } else {
            const eng::Node* parent = nail->getParent();
            // The nail's box is in its parent's space, so both world points are converted to that
            // space before the test.
            const eng::Rect box = nail->boundingBox();
            over = parent && (box.containsPoint(parent->convertToNodeSpace(p0)) ||
                              box.containsPoint(parent->convertToNodeSpace(p1)));
        }
        if (!over) continue;
        touched = true;
        if (!buffing_.sound.empty()) NQAudio::sound.play(buffing_.sound);
        // The cast drops the fraction, which lets a nearly faded nail finish: opacity 3 with a
        // fade of 1 over 2.5 steps leaves 0.5, which becomes 0.
        const int opacity = static_cast<int>(
            std::clamp(static_cast<float>(nail->getOpacity()) - buffing_.fadePerStep * steps, 0.f, 255.f));
        nail->setOpacity(static_cast<std::uint8_t>(opacity));
        // The shine is the nail's complement: at nail opacity 200 it stands at 55, and at 0 it is
        // fully visible.
        if (r.shine) r.shine->setOpacity(static_cast<std::uint8_t>(255 - opacity));
        if (buffing_.logOpacity) eng::engineLog("opacity %f", static_cast<double>(opacity));
        if (opacity > 0) continue;
        eng::Vec2 heartAt = p1;
        if (buffing_.nailLeaves) {
            // Read before the nail is removed, since without its parent the world position could
            // no longer be worked out.
            heartAt = worldPosition(nail);
            // Found by pointer, because earlier erasures in this same walk shift the positions in
            // roughNails_ away from those in the copy.
            auto it = std::find_if(roughNails_.begin(), roughNails_.end(),
                                   [nail](const RoughNail& n) { return n.nail == nail; });
            if (it != roughNails_.end()) {
                // The entry is copied out before the erase, which invalidates the iterator, so
                // that its shine can still be released.
                const RoughNail gone = *it;
                roughNails_.erase(it);
                nail->removeFromParentAndCleanup(true);
                nail->release();
                if (gone.shine) gone.shine->release();
            }
        }
        addHeartAction(heartAt, 1.f);
    }
    if (touched) playParticleSystem();
}

// ---- Colouring ------------------------------------------------------------------

bool NailStep::openColorPanel() {
    removeTool();
    return showColourPanel(kColorsNail, kToolZ);
}

void NailStep::colourWith(float tolerance, const std::string& stampSound) {
    useToolToPaint(stampSound, true);
    setWork(NailWork::Colour);
    sparkleZ_ = kParticleZ;
    pollShape(tolerance);
}

void NailStep::callBackForColorDraging(eng::Vec2 from, eng::Vec2 to) {
    // Set before the base class paints, because onStamp reads it to place the sparkle.
    stampEnd_ = to;
    ColourPanelStep::callBackForColorDraging(from, to);
}

// ---- Patterns --------------------------------------------------------------------

bool NailStep::openPatternPanel(PatternType type) {
    PatternOption* panel = PatternOption::createWithPatternType(type);
    PatternDragSprite* pen = panel ? panel->getPatternBrushTool() : nullptr;
    // Panel and pen are checked before anything is changed; on failure the current tool and the
    // layer stay as they were.
    if (!pen || !pen->getPaint()) return false;
    removeTool();
    panel->delegate = this;
    addChild(panel, kPanelZ);
    panel->showOption(kPanelDelay);
    patternPanel = panel;
    patternBrush = pen;
    addChild(pen, kToolZ);
    useAsTool(pen, pen->getPaint());
    return true;
}

void NailStep::removePatternPanel() {
    // A pen that is the current tool has to leave through removeTool, so that the tool pointer
    // does not outlive it. Both members are cleared last because the handlers test them.
    if (patternBrush && tool == patternBrush) removeTool();
    else if (patternBrush) patternBrush->removeFromParentAndCleanup(true);
    if (patternPanel) patternPanel->removeFromParentAndCleanup(true);
    patternBrush = nullptr;
    patternPanel = nullptr;
}

bool NailStep::patternSetUp(eng::Sprite* pattern, const eng::Vec2& at, int z) {
    releaseShapeSet();
    eng::Node* on = nails();
    const eng::Size size = pattern->boundingBox().size;
    const int w = static_cast<int>(size.width);
    const int h = static_cast<int>(size.height);
    // Each texture is made only if the one before it was, so the single test of stroke below
    // covers a missing nails picture, an empty pattern and any failed creation.
    eng::RenderTexture* cut = on && w > 0 && h > 0 ? eng::RenderTexture::create(w, h) : nullptr;
    eng::RenderTexture* display = cut ? eng::RenderTexture::create(w, h) : nullptr;
    eng::RenderTexture* stroke = display ? eng::RenderTexture::create(w, h) : nullptr;
    if (!stroke) {
        eng::engineLog("%s: nothing to paint in sub-step %d, the pattern is %d x %d", HandOver::nameOf(this).c_str(),
                       stepIndex, w, h);
        return false;
    }
    // Centres the pattern in texture space, where it will be drawn. recomposePattern reads this
    // position to line up the other two layers.
    pattern->setPosition(size.width / 2.f, size.height / 2.f);
    eng::assignRetained(shapeSprite, pattern);
    cut->clear(0, 0, 0, 0);
    // The cut and stroke textures are never added to the scene, so they are retained here; the
    // display is held by the nails' picture as its child.
    eng::assignRetained(shapeTexture, cut);
    stroke->clear(0, 0, 0, 0);
    eng::assignRetained(strokeTexture, stroke);
    display->clear(0, 0, 0, 0);
    display->setPosition(at);
    on->addChild(display, z);
    paintTexture = display;
    canvas = on;
    paintRect = display->textureRectInParent();
    return true;
}

void NailStep::patternWith(float tolerance, const std::string& stampSound, int sparkleZ) {
    useToolToPaint(stampSound, true);
    setWork(NailWork::Pattern);
    // The sparkle z and the poll fields must be set after setWork, which resets them to -1.
    sparkleZ_ = sparkleZ;
    paintedPollStep_ = stepIndex;
    paintedTolerance_ = tolerance;
    startPoll();
}

void NailStep::endPatterns() {
    removePatternPanel();
    releaseShapeSet();
    removeParticleSystem();
}

void NailStep::drawPattern(const eng::Vec2& from, const eng::Vec2& to) {
    if (patternPanel) patternPanel->setCurVisible(false);
    if (!strokeTexture || !shapeTexture || !paintTexture || !brush) return;
    stampEnd_ = to;
    // Both ends are converted to the nails' space because paintRect is given in that space.
    const StampLoop::Result r =
        StampLoop::stamp(onNails(from), onNails(to), brush, strokeTexture, paintRect, [this] { onStamp(); });
    if (r.stamps > 0) recomposePattern();
}

void NailStep::recomposePattern() {
    if (!shapeSprite) return;
    const eng::Vec2 centre = shapeSprite->getPosition();
    eng::Sprite* strokes = strokeTexture->getSprite();
    eng::Sprite* patterned = shapeTexture->getSprite();
    strokes->setPosition(centre);
    patterned->setPosition(centre);
    // The pattern wherever a stroke lies.
    strokes->setBlendFunc(ShapePaint::kStrokeCopy);
    shapeSprite->setBlendFunc(ShapePaint::kMask);
    // Rebuilt from empty after each move that stamped. The strokes must be drawn first, since the
    // mask blend then keeps the pattern only where they lie.
    shapeTexture->beginWithClear(0, 0, 0, 0);
    shapeTexture->visitNode(strokes);
    shapeTexture->visitNode(shapeSprite);
    shapeTexture->end();
    // The strokes cut the display out, the current pattern fills the cut:
    // places painted before keep their pattern until strokes cover them.
    strokes->setBlendFunc({eng::BlendFactor::ZERO, eng::BlendFactor::ONE_MINUS_SRC_ALPHA});
    patterned->setBlendFunc({eng::BlendFactor::ONE, eng::BlendFactor::ONE_MINUS_SRC_ALPHA});
    // Begun without a clear, so earlier painting survives. Where a stroke has alpha 0.25, the
    // first pass keeps 75% of the old display and the second adds the pattern's share on top.
    paintTexture->begin();
    paintTexture->visitNode(strokes);
    paintTexture->visitNode(patterned);
    paintTexture->end();
}

void NailStep::resetPatternTool() {
    if (patternPanel) patternPanel->setCurVisible(true);
    if (patternBrush && tool == patternBrush) returnTool();
}

void NailStep::callBackForPatternChanged(const char* file) {
    if (!shapeSprite || !file) return;
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(file);
    if (!texture) {
        // The pattern in use and the strokes stay.
        eng::engineLog("%s: no picture %s; the pattern stays", HandOver::nameOf(this).c_str(), file);
        return;
    }
    shapeSprite->setTexture(texture);
    // The rect is set to the whole of the new picture, so a pattern of another size is not cropped
    // to the old one's.
    shapeSprite->setTextureRect(eng::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                          static_cast<float>(texture->getPixelsHigh())));
    // Without this the next stamp would redraw all earlier strokes in the new pattern. The display
    // is not cleared, so what was painted before stays visible.
    if (strokeTexture) strokeTexture->clear(0, 0, 0, 0);
}

void NailStep::callBackForPatternDraging(eng::Vec2 from, eng::Vec2 to) {
    if (patternBrush) drawPattern(from, to);
}

void NailStep::callBackForPatternDraged() { resetPatternTool(); }

bool NailStep::isPainted(eng::RenderTexture* texture, float tolerance) {
    if (!texture) return false;
    const eng::Size s = texture->getSprite()->getContentSize();
    // The share is measured against the sprite's content size, while the walk below is also
    // limited to the image's real pixel count so that it cannot read past the data.
    const long long n = static_cast<long long>(s.width * s.height);
    if (n <= 0) return false;
    eng::Image* image = texture->newImage();
    bool painted = false;
    if (image && image->hasAlpha()) {
        const std::size_t walk = std::min(static_cast<std::size_t>(n), static_cast<std::size_t>(image->getWidth()) *
                                                                           static_cast<std::size_t>(image->getHeight()));
        const std::uint8_t* p = image->getData();
        std::size_t count = 0;
        for (std::size_t i = 0; i < walk && !painted; ++i) {
            // Four bytes make a pixel and the fourth is its alpha; traces at or below the
            // threshold do not count as paint.
            if (p[i * 4 + 3] <= kEraserTrace) continue;
            ++count;
            // The comparison is strict and ends the walk early: of 100 pixels at a tolerance of
            // 0.5, 50 are not enough and the 51st decides it.
            painted = static_cast<float>(count) / static_cast<float>(n) > tolerance;
        }
    }
    eng::safeRelease(image);
    return painted;
}

bool NailStep::isStepFinished() {
    // Holds only for the sub-step that patternWith armed. Once stepIndex moves on, the numbers
    // differ and the base test applies again.
    if (paintedPollStep_ == stepIndex) return isPainted(paintTexture, paintedTolerance_);
    return StepLayer::isStepFinished();
}

// ---- Touch work ----------------------------------------------------------------------

void NailStep::setWork(NailWork work) {
    // Clears what the previous kind of work left behind, so a mode that wants sparkles or the
    // paint test must ask for them after this call.
    nailWork = work;
    sparkleZ_ = -1;
    paintedPollStep_ = -1;
}

void NailStep::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    switch (nailWork) {
        case NailWork::Clip:
            // Stored first, since onStamp runs during the erasing and moves the chips to this
            // point.
            stampEnd_ = p1;
            eraser(p0, p1);
            break;
        case NailWork::Buff:
            buff(p0, p1);
            break;
        case NailWork::Colour:
            stampEnd_ = p1;
            if (colourBrush) drawRender(colourBrush->getPaint(), p0, p1);
            break;
        case NailWork::Pattern:
            if (patternBrush) drawPattern(p0, p1);
            break;
        case NailWork::None:
            StepLayer::toolMoved(p0, p1);
            break;
    }
}

void NailStep::releaseTouch(const eng::Vec2& delta) {
    switch (nailWork) {
        case NailWork::Buff:
            returnTool();
            break;
        case NailWork::Colour:
            ColourPanelStep::releaseTouch(delta);
            break;
        case NailWork::Pattern:
            resetPatternTool();
            break;
        case NailWork::Clip:
        case NailWork::None:
            StepLayer::releaseTouch(delta);
            break;
    }
}

void NailStep::onStamp() {
    if (nailWork == NailWork::Clip) {
        // The chips follow the blades.
        if (eng::ParticleSystem* chips = getCurParticle()) chips->setPosition(stampEnd_);
    } else if (sparkleZ_ >= 0) {
        // The sparkle becomes a child of the nails' picture, so it moves with it. A sparkleZ_ of
        // -1 means none is made.
        eng::Node* on = nails();
        eng::ParticleSystem* sparkle = on ? createParticleSystem("nail.plist", nullptr) : nullptr;
        if (sparkle) {
            sparkle->setPosition(onNails(stampEnd_));
            sparkle->setScale(kSparkleScale);
            on->addChild(sparkle, sparkleZ_);
        }
    }
    StepLayer::onStamp();
}

void NailStep::onStampMissed() {
    // The chips stop when the blades cut nothing.
    if (nailWork == NailWork::Clip) stopParticleSystem();
}

// ---- A sub-step that cannot run ----------------------------------------------------

void NailStep::passOver(const std::string& what) {
    eng::engineLog("%s: %s cannot be made; sub-step %d is passed over", HandOver::nameOf(this).c_str(), what.c_str(),
                   stepIndex);
    // Work and touches are switched off before the wait, so the player cannot drive a half-built
    // sub-step.
    setWork(NailWork::None);
    toolTakesTouches = false;
    passedStep_ = stepIndex;
    noActionRunning();
    // Going on is put off to the scheduler because this is called from within buildSubStep, which
    // should return before the next sub-step starts.
    scheduleOnce(eng::scheduleSelector(&NailStep::passedOver), 0.f);
}

void NailStep::passedOver(float) {
    // Does nothing if the layer is leaving or another sub-step has begun since the call was
    // scheduled, so no sub-step is skipped by mistake.
    if (isLeaving || passedStep_ != stepIndex) return;
    // As the sub-step's last heart would go on.
    targetsLeft = 1;
    addHeartOverHander();
}
