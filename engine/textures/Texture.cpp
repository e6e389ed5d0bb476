/*
 * Fills a texture's premultiplied pixels from a picture or with zeros, and hands them out for
 * drawing. The create functions wrap the init ones; each init replaces the pixels and drops the
 * cached opaque runs. Once getSurface() has handed the pixels out to be written, getOpaqueRuns()
 * answers null from then on.
 */
#include "engine/textures/Texture.h"

#include "engine/base/Log.h"
#include "engine/image/Image.h"

namespace eng {

Texture* Texture::createWithImage(const Image* image) {
    auto* t = new Texture();
    if (!t->initWithImage(image)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

Texture* Texture::createWithSize(int width, int height) {
    auto* t = new Texture();
    if (!t->initWithSize(width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool Texture::initWithImage(const Image* image) {
    if (!image || image->isEmpty()) {
        engineLog("Texture: no picture to make a texture of");
        return false;
    }
    width_ = image->getWidth();
    height_ = image->getHeight();
    hasAlpha_ = image->hasAlpha();
    const std::uint8_t* in = image->getData();
    pixels_.assign(in, in + image->getDataLen());
    opaqueRuns_.reset();
    if (!image->isPremultipliedAlpha()) {
        std::uint8_t* p = pixels_.data();
        const std::size_t n = pixels_.size();
        for (std::size_t i = 0; i < n; i += 4) {
            // Scales by alpha and rounds to nearest: 100 at alpha 129 gives (12900 + 127) / 255 =
            // 51, where plain division gives 50. Alpha 255 would change nothing and is skipped;
            // alpha 0 turns the whole texel to zero.
            const unsigned a = p[i + 3];
            if (a == 255) continue;
            p[i] = static_cast<std::uint8_t>((p[i] * a + 127) / 255);
            p[i + 1] = static_cast<std::uint8_t>((p[i + 1] * a + 127) / 255);
            p[i + 2] = static_cast<std::uint8_t>((p[i + 2] * a + 127) / 255);
        }
    }
    return true;
}

bool Texture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        engineLog("Texture: size %d x %d refused", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    hasAlpha_ = true;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    opaqueRuns_.reset();
    return true;
}

Surface Texture::getSurface() {
    markWritable();
    return Surface{pixels_.data(), width_, height_, static_cast<std::ptrdiff_t>(width_) * 4};
}

const OpaqueRuns* Texture::getOpaqueRuns() const {
    if (writable_ || width_ <= 0 || height_ <= 0) return nullptr;
    // Kept until the pixels are replaced or handed out for writing, so callers must not hold the
    // pointer across either.
    if (!opaqueRuns_) opaqueRuns_ = std::make_unique<OpaqueRuns>(OpaqueRuns::of(pixels_.data(), width_, height_));
    return opaqueRuns_.get();
}

void Texture::setAntiAliasTexParameters() {
    // The mipmapped filter is chosen only if generateMipmap() ran before this call.
    params_.minFilter = mipmaps_ ? TexFilter::LINEAR_MIPMAP_NEAREST : TexFilter::LINEAR;
    params_.magFilter = TexFilter::LINEAR;
}

void Texture::setAliasTexParameters() {
    params_.minFilter = mipmaps_ ? TexFilter::NEAREST_MIPMAP_NEAREST : TexFilter::NEAREST;
    params_.magFilter = TexFilter::NEAREST;
}

}  // namespace eng
