/*
 * Provides the common parts of a painting tool: the pen picture, a hidden stamp and a sparkle.
 * Stamp and sparkle are children of the pen, so they travel with it, and getValidPs turns the
 * stamp's local position into a world one.
 */
#include "frame/DragSprite.h"

#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace {
constexpr int kSparkleZ = 66;
}

eng::Vec2 DragSprite::getValidPs() const {
    return convertToWorldSpace(paintPoint ? paintPoint->getPosition() : eng::Vec2());
}

void DragSprite::playEffect() {
    if (particles) particles->resetSystem();
}

bool DragSprite::setPenPicture(const char* file) {
    eng::Texture* texture = file ? eng::TextureCache::getInstance().addImage(file) : nullptr;
    if (!texture) {
        eng::engineLog("DragSprite: no pen picture \"%s\"", file ? file : "");
        return false;
    }
    setTexture(texture);
    setTextureRect(eng::Rect(eng::Vec2(), texture->getContentSize()));
    return true;
}

eng::ParticleSystem* DragSprite::makeSparkle() {
    eng::ParticleSystem* sparkle = eng::ParticleSystem::create("magic3.plist");
    if (!sparkle) {
        eng::engineLog("DragSprite: no sparkle \"magic3.plist\"; the tool works without it");
        return nullptr;
    }
    // Without this the sparkle would leave the pen after one run, and playEffect could not restart
    // it.
    sparkle->setAutoRemoveOnFinish(false);
    sparkle->stopSystem();
    return sparkle;
}

void DragSprite::attachPaintAndSparkle(eng::Sprite* paint, const eng::Vec2& paintPosition) {
    paintPoint = paint;
    paint->setPosition(paintPosition);
    paint->setVisible(false);
    addChild(paint, 0);
    // The subclass has to assign particles before this call; a sparkle set later would not be
    // attached.
    if (particles) {
        particles->setPosition(paint->getPosition());
        addChild(particles, kSparkleZ);
    }
}
