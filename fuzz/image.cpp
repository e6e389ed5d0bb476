// Picture loading through the engine on any bytes: decoding from memory and
// from a file, a texture and a sprite of what decodes, drawn; small
// pictures must come back the same through a saved PNG.
#include <cstring>
#include <string>

#include "engine/image/Image.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    eng::Image* image = new eng::Image();
    const bool decoded = image->initWithImageData(data, size);
    if (decoded) {
        FUZZ_CHECK(image->getWidth() > 0 && image->getHeight() > 0);
        FUZZ_CHECK(image->getDataLen() == image->rowBytes() * static_cast<std::size_t>(image->getHeight()));
        eng::Texture* texture = eng::Texture::createWithImage(image);
        FUZZ_CHECK(texture != nullptr);
        eng::Sprite* sprite = eng::Sprite::createWithTexture(texture);
        FUZZ_CHECK(sprite != nullptr);
        sprite->setPosition(8, 8);
        sprite->setScale(16.f / static_cast<float>(std::max(image->getWidth(), image->getHeight())));
        fuzzing::drawNode(sprite, 16, 16);

        if (image->getWidth() * image->getHeight() <= 64 * 64) {
            const std::string saved = fuzzing::sandboxFile("saved.png");
            FUZZ_CHECK(image->saveToFile(saved));
            eng::Image* back = eng::Image::createWithFile(saved);
            FUZZ_CHECK(back != nullptr);
            FUZZ_CHECK(back->getWidth() == image->getWidth() && back->getHeight() == image->getHeight());
            FUZZ_CHECK(std::memcmp(back->getData(), image->getData(), image->getDataLen()) == 0);
        }
    }
    image->release();

    // Through a file and the texture cache, as sprites load pictures.
    const std::string path = fuzzing::sandboxFile("fuzz.png");
    FUZZ_CHECK(fuzzing::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size)));
    eng::TextureCache& cache = eng::TextureCache::getInstance();
    eng::Texture* cached = cache.addImage("fuzz.png");
    FUZZ_CHECK((cached != nullptr) == decoded);
    cache.removeTextureForKey("fuzz.png");
    cache.removeUnusedTextures();
    fuzzing::endInput();
    return 0;
}
