/*
 * Keeps one texture per key and owns one reference to each, so a picture is loaded once and
 * shared. An addImage() that misses builds the texture, and the reference from its creation
 * becomes the cache's own; the remove functions give it back. Returned pointers carry no reference
 * for the caller, who must retain a texture to keep it past a removal.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/textures/Texture.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::resolve(const std::string& key) const {
    // Keys already in the map win over files of the same name. A name found nowhere comes back
    // unchanged, and the lookup that follows then misses.
    if (textures_.count(key)) return key;
    std::string full = FileUtils::getInstance().fullPathForFilename(key);
    return full.empty() ? key : full;
}

Texture* TextureCache::addImage(const std::string& fileName) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(fileName);
    if (path.empty()) {
        engineLog("TextureCache: cannot find \"%s\"", fileName.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    Image image;
    if (!image.initWithImageFile(path)) {
        engineLog("TextureCache: cannot load \"%s\"", fileName.c_str());
        return nullptr;
    }
    // Made with new, since createWithImage() would autorelease the reference the cache is to keep.
    auto* texture = new Texture();
    if (!texture->initWithImage(&image)) {
        delete texture;
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

Texture* TextureCache::addImage(const Image* image, const std::string& key) {
    if (key.empty()) {
        engineLog("TextureCache: a picture needs a key");
        return nullptr;
    }
    auto it = textures_.find(key);
    // The first picture under a key stays: a later one is ignored until the key is removed.
    if (it != textures_.end()) return it->second;
    auto* texture = new Texture();
    if (!texture->initWithImage(image)) {
        delete texture;
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

Texture* TextureCache::textureForKey(const std::string& key) const {
    auto it = textures_.find(resolve(key));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = textures_.find(resolve(key));
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference, so a texture just returned by addImage() and
        // not yet retained goes too.
        if (it->second->referenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

}  // namespace eng
