#include "app/GamePictures.h"

#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"

bool GamePictures::isChinese() { return eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese; }

std::string GamePictures::localized(const std::string& name) {
    static const std::string kPng = ".png";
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

void GamePictures::purgeWith(eng::Node* owner) {
    if (owner) owner->removeAllChildrenWithCleanup(true);
    purgeUnused();
}

void GamePictures::purgeUnused() { eng::TextureCache::getInstance().removeUnusedTextures(); }
