/*
 * Shows a texel rectangle of a texture as one coloured quad. The create functions go through make
 * to an init method, and these all end in initWithTexture with a rectangle, which sets the
 * defaults. At draw time getQuad combines the rectangle, flips and colour into vertices, so
 * setters need not update any cached geometry. The sprite holds a reference to its texture and its
 * program, released in the destructor.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace eng {

namespace {
// Owns the new sprite until init succeeds: a failure deletes it and gives null, a success passes
// it to the autorelease pool.
template <class Init>
Sprite* make(Init init) {
    auto* s = new Sprite();
    if (!init(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Sprite* Sprite::create() {
    return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& fileName) {
    return make([&](Sprite* s) { return s->initWithFile(fileName); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    // Checked here because the init with a rectangle accepts a null texture, which init() uses for
    // plain containers.
    if (!texture) {
        engineLog("Sprite: no texture");
        return nullptr;
    }
    return make([&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite::Sprite() = default;

Sprite::~Sprite() {
    safeRelease(texture_);
    safeRelease(program_);
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    flipX_ = flipY_ = false;
    blend_ = BlendFunc::alphaPremultiplied();
    setShaderProgram(ShaderCache::getInstance().getProgram(ShaderCache::kPositionTextureColor));
    assignRetained(texture_, texture);
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!texture) {
        engineLog("Sprite: no texture");
        return false;
    }
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture* texture = TextureCache::getInstance().addImage(fileName);
    if (!texture) {
        engineLog("Sprite: cannot show \"%s\"", fileName.c_str());
        return false;
    }
    return initWithTexture(texture);
}

void Sprite::setTexture(Texture* texture) { assignRetained(texture_, texture); }

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::setShaderProgram(ShaderProgram* program) { assignRetained(program_, program); }

Color4B Sprite::getVertexColor() const {
    // Adding 127 rounds the division to the nearest value. Colour 201 at opacity 128 gives 25728 /
    // 255 = 100.9, stored as 101, where plain truncation would store 100.
    const unsigned o = opacity_;
    return Color4B(static_cast<std::uint8_t>((color_.r * o + 127) / 255),
                   static_cast<std::uint8_t>((color_.g * o + 127) / 255),
                   static_cast<std::uint8_t>((color_.b * o + 127) / 255), opacity_);
}

TexturedQuad Sprite::getQuad() const {
    const float w = rect_.size.width, h = rect_.size.height;
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    // Divides by the texture's pixel size to get coordinates from 0 to 1. A rectangle at x = 32,
    // 32 wide, in a texture 128 wide runs from 0.25 to 0.5. Without a texture they stay 0 and
    // nothing is divided.
    if (texture_) {
        const float tw = static_cast<float>(texture_->getPixelsWide());
        const float th = static_cast<float>(texture_->getPixelsHigh());
        left = rect_.origin.x / tw;
        right = (rect_.origin.x + w) / tw;
        top = rect_.origin.y / th;
        bottom = (rect_.origin.y + h) / th;
    }
    // Flipping swaps texture coordinates and leaves the corners in place, so the sprite's position
    // and size do not change.
    if (flipX_) std::swap(left, right);
    if (flipY_) std::swap(top, bottom);
    const Color4B c = getVertexColor();
    // Built whole, as every draw asks for it: no zeroing first.
    return TexturedQuad{{{0.f, h, 0.f}, c, {left, top}},
                        {{0.f, 0.f, 0.f}, c, {left, bottom}},
                        {{w, h, 0.f}, c, {right, top}},
                        {{w, 0.f, 0.f}, c, {right, bottom}}};
}

void Sprite::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    ctx.drawQuad(getQuad(), nodeToWorld, texture_, program_, blend_);
    // Inside a batch the quad is not a draw call of its own; the batch node counts one for all its
    // quads.
    if (!ctx.isBatching()) Director::getInstance().addDrawCalls(1);
}

}  // namespace eng
