/*
 * Builds the sprite of one item from its kind and index through the texture cache, and gives no
 * sprite at all when the picture cannot be loaded.
 */
#include "frame/StagepropDragSprite.h"

#include "engine/base/Log.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/StagepropKinds.h"

StagepropDragSprite* StagepropDragSprite::createDragSprite(StagepropType kind, int index) {
    auto* sprite = new StagepropDragSprite();
    if (!sprite->initDragSprite(kind, index)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

StagepropDragSprite::~StagepropDragSprite() { eng::engineLog("DragSprite release"); }

bool StagepropDragSprite::initDragSprite(StagepropType k, int i) {
    if (!eng::Sprite::init()) return false;
    // Both values have to be stored before updateDragTexture, which forms the picture's name from
    // them.
    kind = k;
    index = i;
    return updateDragTexture();
}

bool StagepropDragSprite::updateDragTexture() {
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(StagepropKinds::itemPicture(kind, index));
    if (!texture) return false;
    setTexture(texture);
    // The rectangle follows the new texture's size, so pictures of different sizes show whole.
    setTextureRect(eng::Rect(eng::Vec2(), texture->getContentSize()));
    return true;
}
