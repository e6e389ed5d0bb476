/*
 * Wraps a texture in a node that can be drawn into and then shown or saved. A RenderContext bound
 * to the texture's surface does the drawing, and may leave a clear partly undone. So the methods
 * that hand out, show or save the pixels call settle() first. Drawing goes through visitNode while
 * the begin count is above zero; a clear works at any time but takes a different path outside that
 * span.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/render/PixelKernels.h"
#include "engine/render/RenderContext.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

namespace eng {

namespace {
// Clamping comes before the cast so out-of-range input saturates instead of wrapping. Halves round
// up: 0.5 gives 127.5, stored as 128.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    return create(width, height, PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, PixelFormat format, unsigned depthStencilFormat) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height, format, depthStencilFormat)) {
        delete rt;
        return nullptr;
    }
    rt->autorelease();
    return rt;
}

RenderTexture::~RenderTexture() {
    safeRelease(sprite_);
    safeRelease(texture_);
}

bool RenderTexture::initWithSize(int width, int height, PixelFormat, unsigned) {
    if (width <= 0 || height <= 0) {
        engineLog("RenderTexture: size %d x %d refused", width, height);
        return false;
    }
    if (!Node::init()) return false;
    auto* texture = new Texture();
    if (!texture->initWithSize(width, height)) {
        delete texture;
        return false;
    }
    // Stored only once its init has succeeded, so a failed init leaves the member null.
    texture_ = texture;
    sprite_ = new Sprite();
    sprite_->initWithTexture(texture_);
    sprite_->setFlipY(true);
    context_ = std::make_unique<RenderContext>(texture_->getSurface(), AffineTransform::identity());
    return true;
}

int RenderTexture::getPixelsWide() const { return texture_->getPixelsWide(); }
int RenderTexture::getPixelsHigh() const { return texture_->getPixelsHigh(); }

Rect RenderTexture::textureRectInParent() const { return nodeToParentTransform().apply(sprite_->boundingBox()); }

void RenderTexture::settle() const {
    // The context is null until initWithSize has succeeded.
    if (context_) context_->flush();
}

Sprite* RenderTexture::getSprite() const {
    settle();
    return sprite_;
}

Texture* RenderTexture::getTexture() const {
    settle();
    return texture_;
}

// A count, not a flag: after two begins, one end still leaves the target begun.
void RenderTexture::begin() { ++begun_; }

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (begun_ == 0) {
        engineLog("RenderTexture::end without begin");
        return;
    }
    --begun_;
    settle();
}

void RenderTexture::clear(float r, float g, float b, float a) { clear(Color4B(channel(r), channel(g), channel(b), channel(a))); }

void RenderTexture::clear(const Color4B& color) {
    if (isBegun()) {
        context_->clear(color);
        return;
    }
    // Flush first, so that no rows pending from an earlier clear can land on top of this fill.
    settle();
    std::uint8_t* p = texture_->getPixels();
    const int w = texture_->getPixelsWide();
    pixel::fillSpan(p, w, color);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // Row 0 is the pattern for the rest, so copying starts at 1. At 100 pixels wide a row is 400
    // bytes, and row 3 starts at byte 1200.
    for (int y = 1; y < texture_->getPixelsHigh(); ++y) std::memcpy(p + row * y, p, row);
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    if (!isBegun()) {
        engineLog("RenderTexture::visitNode outside begin and end; nothing drawn");
        return;
    }
    node->visit(*context_, AffineTransform::identity());
    // Fills whatever cleared rows the node's drawing did not reach.
    settle();
}

Image* RenderTexture::newImage() const {
    settle();
    auto* image = new Image();
    image->initWithRawData(texture_->getPixels(), texture_->getPixelsWide(), texture_->getPixelsHigh(), true, true,
                           true);
    return image;
}

bool RenderTexture::saveToFile(const std::string& fullPath) const {
    settle();
    Image* image = newImage();
    const bool ok = image->saveToFile(fullPath);
    // Drops the reference newImage handed over, whether or not the save worked.
    image->release();
    return ok;
}

void RenderTexture::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    // The sprite samples this texture, so pending rows must be written before it is drawn.
    settle();
    sprite_->visit(ctx, nodeToWorld);
}

}  // namespace eng
