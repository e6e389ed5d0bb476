/*
 * Builds the pen of the pattern panel: a pen picture, a brush sprite as its paint point and a
 * sparkle. The factory runs the set check, the picture and the brush in turn, and a failure in one
 * of them yields no pen at all.
 */
#include "frame/PatternDragSprite.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"

PatternDragSprite* PatternDragSprite::createDragSprite(PatternType type) {
    auto* pen = new PatternDragSprite();
    if (!pen->initDragSprite(type)) {
        delete pen;
        return nullptr;
    }
    pen->autorelease();
    return pen;
}

PatternDragSprite::~PatternDragSprite() { eng::engineLog("PatternDragSprite release"); }

bool PatternDragSprite::initDragSprite(PatternType type) {
    if (!init()) return false;
    dragState = kDragStateIdle;
    patternType = type;
    return updateDragTexture();
}

bool PatternDragSprite::updateDragTexture() {
    if (patternType < kPatternToenail || patternType > kPatternHand) {
        eng::engineLog("PatternDragSprite: no pen for pattern set %d", static_cast<int>(patternType));
        return false;
    }
    if (!setPenPicture("ct_patternPen.png")) return false;
    return addBrush();
}

bool PatternDragSprite::addBrush() {
    eng::Sprite* paint = eng::Sprite::create("comm_brush.png");
    if (!paint) {
        eng::engineLog("PatternDragSprite: a pen without \"comm_brush.png\" cannot paint");
        return false;
    }
    particles = makeSparkle();
    // Holds the pen by a point near its upper right: for a picture 100 by 100, the brush at the
    // lower-left corner lies 80 left of and 80 below the pen's position.
    setAnchorPoint(eng::Vec2(0.8f, 0.8f));
    // The sparkle is optional, unlike the brush.
    if (particles) particles->setScale(0.8f);
    attachPaintAndSparkle(paint, eng::Vec2());
    return true;
}
