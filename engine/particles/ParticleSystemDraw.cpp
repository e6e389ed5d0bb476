/*
 * Gives a particle system its picture and blend factors from its config, and draws each live
 * particle as one textured quad. loadTexture reads config_, so the config has to be set before it
 * runs; it ends in setTexture, and draw then works from texture_ and getBlendFunc. A system
 * without a picture or without particles draws nothing. Vertex colours leave here premultiplied by
 * alpha, which the change of source factor in getBlendFunc counts on.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/render/RenderContext.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace eng {

namespace {

// Clamped before scaling so the cast to a byte cannot wrap; 0.5 gives lround(127.5) = 128.
std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// ok is only ever cleared here, so one flag can gather the result of several calls.
BlendFactor factorOr(std::uint32_t value, BlendFactor fallback, bool& ok) {
    if (isBlendFactor(value)) return static_cast<BlendFactor>(value);
    ok = false;
    return fallback;
}

}  // namespace

void ParticleSystem::loadTexture() {
    const ParticleConfig& cfg = *config_;
    blendFromFile_ = true;
    bool ok = true;
    fileBlend_.src = factorOr(cfg.settings.blendSrc, BlendFactor::SRC_ALPHA, ok);
    fileBlend_.dst = factorOr(cfg.settings.blendDst, BlendFactor::ONE_MINUS_SRC_ALPHA, ok);
    if (!ok) engineLog("ParticleSystem: \"%s\" names an unknown blend factor", cfg.sourcePath.c_str());

    Texture* texture = nullptr;
    auto& files = FileUtils::getInstance();
    auto& cache = TextureCache::getInstance();
    const std::string& name = cfg.textureFileName;
    if (!name.empty()) {
        // Next to the particle file first, then through the search paths.
        const std::string beside = cfg.textureFolder + name;
        // The two places are alternatives: when a file stands beside, the search paths are not
        // tried, even if addImage gives null.
        if (!cfg.textureFolder.empty() && files.isFileExist(beside)) {
            texture = cache.addImage(beside);
        } else if (files.isFileExist(name)) {
            texture = cache.addImage(name);
        }
    }
    if (!texture && !cfg.embeddedImage.empty()) {
        // Embedded pictures are shared under their name, or under the file's.
        const std::string key = name.empty() ? cfg.sourcePath : name;
        texture = cache.textureForKey(key);
        if (!texture) {
            Image* image = new Image();
            if (image->initWithImageData(cfg.embeddedImage.data(), cfg.embeddedImage.size())) {
                texture = cache.addImage(image, key);
            } else {
                engineLog("ParticleSystem: the picture inside \"%s\" cannot be decoded", cfg.sourcePath.c_str());
            }
            image->release();
        }
    }
    // A config that neither names a picture nor embeds one stays silent, since there was nothing
    // to find.
    if (!texture && !(name.empty() && cfg.embeddedImage.empty()))
        engineLog("ParticleSystem: no picture for \"%s\"", cfg.sourcePath.c_str());
    setTexture(texture);
}

void ParticleSystem::releaseTexture() { safeRelease(texture_); }

void ParticleSystem::setTexture(Texture* texture) { assignRetained(texture_, texture); }

BlendFunc ParticleSystem::getBlendFunc() const {
    if (!blendFromFile_) return blend_;
    // Textures hold premultiplied texels and the vertex colours are
    // premultiplied too, so a source weighted by its alpha is already so.
    BlendFunc b = fileBlend_;
    // Only src changes: SRC_ALPHA with ONE_MINUS_SRC_ALPHA becomes ONE with ONE_MINUS_SRC_ALPHA.
    // Keeping SRC_ALPHA would multiply by alpha twice and darken soft edges.
    if (b.src == BlendFactor::SRC_ALPHA) b.src = BlendFactor::ONE;
    return b;
}

void ParticleSystem::setBlendFunc(const BlendFunc& blend) {
    blend_ = blend;
    blendFromFile_ = false;
}

void ParticleSystem::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (!texture_ || particles_.empty()) return;
    const AffineTransform toNode = originSpaceToNode();
    const BlendFunc blend = getBlendFunc();
    const float vTop = config_->embeddedFlipped && !config_->embeddedImage.empty() ? 1.f : 0.f;
    const float vBottom = 1.f - vTop;
    const float opacity = static_cast<float>(opacity_) / 255.f;

    ctx.beginBatch();
    for (const Particle& p : particles_) {
        // Only the birth point goes through the transform; pos is added afterwards, as an offset
        // along this node's own axes.
        const Vec2 at = toNode.apply(p.startPos) + p.pos;
        const float half = p.size / 2.f;
        // Clockwise on screen turns the corners by a negative angle.
        const float rad = -p.rotation * static_cast<float>(M_PI / 180.0);
        // A rotation of 90 gives c = 0 and s = -1, so the top left corner (-half, half) lands at
        // (half, half), the top right.
        const float c = std::cos(rad), s = std::sin(rad);
        const auto corner = [&](float x, float y) {
            return Position3{at.x + x * c - y * s, at.y + x * s + y * c, 0.f};
        };
        // With particle alpha 0.5 and opacity_ 128, a is about 0.251, so full red is stored as 64
        // and so is alpha.
        const float a = std::clamp(p.color.a * opacity, 0.f, 1.f);
        const Color4B color(channel(p.color.r * a), channel(p.color.g * a), channel(p.color.b * a), channel(a));
        TexturedQuad q;
        q.tl.position = corner(-half, half);
        q.bl.position = corner(-half, -half);
        q.tr.position = corner(half, half);
        q.br.position = corner(half, -half);
        q.tl.texCoord = {0.f, vTop};
        q.bl.texCoord = {0.f, vBottom};
        q.tr.texCoord = {1.f, vTop};
        q.br.texCoord = {1.f, vBottom};
        q.tl.color = q.bl.color = q.tr.color = q.br.color = color;
        ctx.drawQuad(q, nodeToWorld, texture_, nullptr, blend);
    }
    ctx.endBatch();
    // The whole system counts as one draw call, not one per particle, and as none while ctx is
    // batching.
    if (!ctx.isBatching()) Director::getInstance().addDrawCalls(1);
}

}  // namespace eng
