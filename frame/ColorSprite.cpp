/*
 * Draws a textured quad either through the stock sprite path or through a small fragment program
 * that multiplies each texel by a colour. showDesignatingColor and showOriginallyColor switch
 * between the two by flipping showingOriginal, and draw tests that flag together with program_
 * each time it runs. getCurrentColorSprite renders this node into a texture, so the baked copy
 * carries whichever colours are showing at that moment.
 */
#include "frame/ColorSprite.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace {

// Factors lie between 0 and 1, so a tint can only darken: a red of 0.5 under a factor of 0.2 comes
// out as 0.1, and white leaves the picture as it is.
const char* const kTintFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec3 colorChange;
varying vec2 v_texCoord;
varying vec4 v_fragmentColor;
void main()
{
    vec4 t = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(t.r * colorChange.r, t.g * colorChange.g, t.b * colorChange.b, t.a);
}
)";

}  // namespace

ColorSprite* ColorSprite::create(const char* file) {
    eng::Texture* texture = file ? eng::TextureCache::getInstance().addImage(file) : nullptr;
    if (!texture) {
        eng::engineLog("ColorSprite: cannot show \"%s\"", file ? file : "");
        return nullptr;
    }
    return createWithTexture(texture);
}

ColorSprite* ColorSprite::createWithTexture(eng::Texture* texture) {
    if (!texture) {
        eng::engineLog("ColorSprite: no texture");
        return nullptr;
    }
    auto* sprite = new ColorSprite();
    if (!sprite->initWithTexture(texture, eng::Rect(eng::Vec2(), texture->getContentSize()))) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ColorSprite::initWithTexture(eng::Texture* texture, const eng::Rect& rect) {
    const bool ok = eng::Sprite::initWithTexture(texture, rect);
    designatingColor = eng::Color3B(44, 44, 44);
    showingOriginal = true;
    return ok;
}

void ColorSprite::showDesignatingColor(const eng::Color3B& color) {
    // Stored before the early return, so an already tinted sprite picks the colour up at its next
    // draw. It also stays stored when the program cannot be built; showingOriginal is then still
    // true, and the next call tries again.
    designatingColor = color;
    if (!showingOriginal) return;
    eng::ShaderProgram* program =
        eng::ShaderProgram::createWithSources(eng::ShaderProgram::kPositionTextureColorVert, kTintFragment);
    if (!program) {
        eng::engineLog("ColorSprite: the tinting program cannot be built; showing the picture's own colours");
        return;
    }
    // The sprite holds the only lasting reference.
    setShaderProgram(program);
    // Attribute bindings take effect only at link, and uniform locations can be asked for only
    // after it, so this order must stay.
    program->bindAttribLocation("a_position", 0);
    program->bindAttribLocation("a_color", 1);
    program->bindAttribLocation("a_texCoord", 2);
    program->link();
    program->updateUniforms();
    colorChangeLocation = program->getUniformLocation("colorChange");
    showingOriginal = false;
}

void ColorSprite::showOriginallyColor() {
    if (showingOriginal) return;
    showingOriginal = true;
    setShaderProgram(eng::ShaderCache::getInstance().getProgram(eng::ShaderCache::kPositionTextureColor));
}

void ColorSprite::draw(eng::RenderContext& ctx, const eng::AffineTransform& nodeToWorld) {
    if (showingOriginal || !program_) {
        eng::Sprite::draw(ctx, nodeToWorld);
        return;
    }
    if (!texture_ || rect_.size.width <= 0.f || rect_.size.height <= 0.f) return;
    program_->use();
    program_->setUniformsForBuiltins();
    program_->setUniform3f(colorChangeLocation, designatingColor.r / 255.f, designatingColor.g / 255.f,
                           designatingColor.b / 255.f);
    // The strip reads four vertices in a row starting at tl, so it relies on the quad's memory
    // layout.
    const eng::TexturedQuad quad = getQuad();
    ctx.drawTriangleStrip(&quad.tl, 4, nodeToWorld, texture_, program_, blend_);
    eng::Director::getInstance().addDrawCalls(1);
}

eng::Sprite* ColorSprite::getCurrentColorSprite() {
    const eng::Size box = boundingBox().size;
    // Fractions are cut off: a box of 120.8 x 90.2 gives a 120 x 90 target, and one 0.6 wide
    // counts as empty.
    const int w = static_cast<int>(box.width);
    const int h = static_cast<int>(box.height);
    if (w <= 0 || h <= 0) {
        eng::engineLog("ColorSprite: nothing to bake in a box of %.1f x %.1f", box.width, box.height);
        return nullptr;
    }
    eng::RenderTexture* target = eng::RenderTexture::create(w, h);
    if (!target) return nullptr;
    const eng::Vec2 kept = getPosition();
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    // With a centred anchor this makes the picture fill the target. The old position is put back
    // after the visit, so the sprite does not appear to move.
    setPosition(box.width / 2.f, box.height / 2.f);
    target->visitNode(this);
    target->end();
    setPosition(kept);
    eng::Sprite* baked = eng::Sprite::createWithTexture(target->getTexture());
    // Render-target rows run bottom-up.
    if (baked) baked->setFlipY(true);
    return baked;
}
