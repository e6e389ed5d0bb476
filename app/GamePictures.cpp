/*
 * Loads pictures for the scenes and pop-ups and lets go of their textures. Callers usually pass a
 * name through the language step first and then ask for a sprite, or put the picture on a sprite
 * they already have. A failed load is logged and leaves the caller with something usable.
 */
#include "app/GamePictures.h"

#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

bool GamePictures::isChinese() { return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese; }

std::string GamePictures::localized(const std::string& name) {
    static const std::string kPng = ".png";
    // The length test comes first because the sizes are unsigned: for "a" the subtraction 1 - 4
    // would wrap round to a huge offset.
    if (!isChinese() || name.size() < kPng.size() || name.compare(name.size() - kPng.size(), kPng.size(), kPng) != 0)
        return name;
    return name.substr(0, name.size() - kPng.size()) + "_cn" + kPng;
}

eng::Sprite* GamePictures::sprite(const std::string& name, const eng::Size& standIn) {
    if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    eng::engineLog("GamePictures: no picture %s; a blank stands in", name.c_str());
    eng::Sprite* blank = eng::Sprite::create();
    blank->setContentSize(standIn);
    return blank;
}

bool GamePictures::setWhole(eng::Sprite* sprite, const std::string& name) {
    if (!sprite) return false;
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(name);
    if (!texture) {
        eng::engineLog("GamePictures: no picture %s; the sprite keeps its own", name.c_str());
        return false;
    }
    sprite->setTexture(texture);
    // The rectangle has to follow the new texture. With the old one kept, a picture of another
    // size would be cropped or read past its edge.
    sprite->setTextureRect(eng::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                     static_cast<float>(texture->getPixelsHigh())));
    return true;
}

void GamePictures::purgeWith(eng::Node* owner) {
    if (owner) owner->removeAllChildrenWithCleanup(true);
    purgeUnused();
}

void GamePictures::purgeUnused() { eng::TextureCache::getInstance().removeUnusedTextures(); }
