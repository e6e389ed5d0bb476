/*
 * Assembles a brush from table data: the colour kind picks a row of pictures, anchor and scales,
 * and a switch works out where the tip sits. The pen picture has to be set before addBrush runs,
 * because the tip position is computed from the pen's content size. updateColor later tints the
 * tip and the paint point together.
 */
#include "frame/ColorsDragSprite.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"

namespace {

struct BrushRow {
    const char* pen;
    const char* tip;
    int tipZ;  // -1 behind the pen, 1 in front
    eng::Vec2 anchor;
    float particleScale;
    float paintScale;
};

// By ColorsType; nail polish and cuticle share the pen.
const BrushRow kBrushes[] = {
    {"ct_listick.png", "ct_listick_bc.png", -1, {0.9f, 0.1f}, 0.8f, 1.f},
    {"ct_eyeShadow_pen.png", "ct_eyeShadow_bc.png", 1, {0.9f, 0.1f}, 0.8f, 1.f},
    {"ct_eyebrow_pen.png", "ct_eyebrow_bc.png", 1, {0.7f, 0.3f}, 0.8f, 1.f},
    {"ct_eyelash_pen.png", "ct_eyelash_bc.png", 1, {0.9f, 0.1f}, 0.8f, 1.f},
    {"ct_cuticle.png", "ct_cuticle_bc.png", -1, {0.8f, 0.8f}, 1.f, 1.f},
    {"ct_cuticle.png", "ct_cuticle_bc.png", -1, {0.8f, 0.8f}, 1.f, 1.f},
    {"ct_color_brush.png", "ct_color_brush_bc.png", 1, {0.5f, 0.5f}, 1.f, 2.f},
};

// Guards the index into kBrushes. A kind added after kColorsHairDye needs a new bound here, a row
// in the table and a case in tipPosition.
bool inRange(ColorsType type) { return type >= kColorsLipstick && type <= kColorsHairDye; }

// The tip's centre in the brush's space: pen (W, H), tip (w, h).
eng::Vec2 tipPosition(ColorsType type, const eng::Size& pen, const eng::Size& tip) {
    const float H = pen.height, w = tip.width, h = tip.height;
    switch (type) {
        // With a pen 100 high and a tip of 20 x 30 this gives (13, 84): the tip sits in the pen's
        // top left corner, nudged 3 right and 1 down.
        case kColorsLipstick: return {w / 2 + 3, H - h / 2 - 1};
        case kColorsEyeShadow: return {w / 2, H - h / 2};
        case kColorsEyebrow: return {0, H - 2};
        case kColorsEyelash: return {0, H + 2};
        case kColorsNail:
        case kColorsCuticle: return {w / 2, h / 2};
        case kColorsHairDye: return {w - 28, h / 2};
    }
    return {};
}

}  // namespace

ColorsDragSprite* ColorsDragSprite::createDragSprite(ColorsType type) {
    auto* brush = new ColorsDragSprite();
    if (!brush->initDragSprite(type)) {
        delete brush;
        return nullptr;
    }
    brush->autorelease();
    return brush;
}

ColorsDragSprite::~ColorsDragSprite() { eng::engineLog("ColorsDragSprite release"); }

bool ColorsDragSprite::initDragSprite(ColorsType type) {
    if (!init()) return false;
    dragState = kDragStateIdle;
    colorsType = type;
    return updateDragTexture();
}

bool ColorsDragSprite::updateDragTexture() {
    if (!inRange(colorsType)) {
        eng::engineLog("ColorsDragSprite: no brush for colour kind %d", static_cast<int>(colorsType));
        return false;
    }
    if (!setPenPicture(kBrushes[colorsType].pen)) return false;
    return addBrush();
}

bool ColorsDragSprite::addBrush() {
    if (!inRange(colorsType)) return false;
    const BrushRow& row = kBrushes[colorsType];
    ColorSprite* newPaint = ColorSprite::create("comm_brush.png");
    ColorSprite* tip = ColorSprite::create(row.tip);
    // Both pictures are checked before either is attached, so a failure leaves no half-built brush
    // among the children.
    if (!newPaint || !tip) {
        eng::engineLog("ColorsDragSprite: a brush without its %s cannot paint", newPaint ? row.tip : "comm_brush.png");
        return false;
    }
    // Must be set before attachPaintAndSparkle, which adds whatever particles holds; null just
    // means no sparkle.
    particles = makeSparkle();
    tipSprite = tip;
    tipSprite->setPosition(tipPosition(colorsType, getContentSize(), tip->getContentSize()));
    addChild(tipSprite, row.tipZ);
    setAnchorPoint(row.anchor);
    if (particles && row.particleScale != 1.f) particles->setScale(row.particleScale);
    if (row.paintScale != 1.f) newPaint->setScale(row.paintScale);
    paint = newPaint;
    // The paint point shares the tip's centre, so the stamp lands where the player sees the tip.
    attachPaintAndSparkle(paint, tipSprite->getPosition());
    return true;
}

void ColorsDragSprite::updateColor(const eng::Color3B& color) {
    if (tipSprite) tipSprite->showDesignatingColor(color);
    if (paint) paint->showDesignatingColor(color);
}
