#pragma once

#include <map>
#include <string>

namespace eng {

class Image;
class Texture;

// Textures by key: pictures by their full path, others by the caller's key.
// The cache holds one reference to each texture; callers that keep a texture
// retain it (a sprite does).
class TextureCache {
public:
    static TextureCache& getInstance();

    // Loads a picture found through the search paths, or finds it already
    // loaded; null (and a log line) when missing or damaged.
    Texture* addImage(const std::string& fileName);
    // The texture under key, made from the picture when there is none yet.
    Texture* addImage(const Image* image, const std::string& key);
    // Looks the key up as given, then as a file name through the search paths.
    Texture* textureForKey(const std::string& key) const;

    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();

    std::size_t size() const { return textures_.size(); }

private:
    TextureCache() = default;
    ~TextureCache();
    std::string resolve(const std::string& key) const;

    std::map<std::string, Texture*> textures_;
};

}  // namespace eng
