/*
 * Shows one item's picture, found through the texture cache by a name made of kind and index.
 * Creation and later changes of index both go through updateStagepropTexture, which reads the
 * kind, so the kind must be set first.
 */
#include "frame/StagepropSprite.h"

#include "engine/base/Log.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/StagepropKinds.h"

StagepropSprite* StagepropSprite::createStagepropSprite(StagepropType kind, int index) {
    auto* item = new StagepropSprite();
    if (!item->initStagepropSprite(kind, index)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

StagepropSprite::~StagepropSprite() { eng::engineLog("StagepropSprite release"); }

bool StagepropSprite::initStagepropSprite(StagepropType k, int i) {
    if (!eng::Sprite::init()) return false;
    kind = k;
    tipType = kNoTip;
    updateStagepropTexture(i);
    return true;
}

bool StagepropSprite::updateStagepropTexture(int i) {
    index = i;
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(StagepropKinds::itemPicture(kind, index));
    if (!texture) {
        // Clearing both keeps the previous item's picture from staying on show under the new
        // index.
        setTexture(nullptr);
        setTextureRect(eng::Rect());
        return false;
    }
    setTexture(texture);
    setTextureRect(eng::Rect(eng::Vec2(), texture->getContentSize()));
    return true;
}
