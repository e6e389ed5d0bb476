/*
 * Draws a text with the glyph pictures of a bitmap font. initWithString() takes the font from the
 * shared cache, retains a texture for each page that loads, and has relayout() compute the glyph
 * positions. Changing the text or alignment repeats only the layout; font and pages stay. draw()
 * then turns the stored layout into textured quads, so text_, alignment_ and font_ must be set
 * before relayout() runs.
 */
#include "engine/label/BitmapFontLabel.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/Utf8.h"
#include "engine/render/RenderContext.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Vertex.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"

namespace eng {

// The caller gets an autoreleased label and must retain it, or add it to an owner that does, to
// keep it. An unusable font still gives a label; null comes back only when Node::init() fails.
BitmapFontLabel* BitmapFontLabel::create(const std::string& text, const std::string& fntFile,
                                         TextHAlignment alignment) {
    auto* l = new BitmapFontLabel();
    if (l->initWithString(text, fntFile, alignment)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

BitmapFontLabel::~BitmapFontLabel() {
    releasePages();
    safeRelease(program_);
}

// Gives back the reference taken on each page and empties the map, so that a second call releases
// nothing twice.
void BitmapFontLabel::releasePages() {
    for (auto& kv : pages_) safeRelease(kv.second);
    pages_.clear();
}

bool BitmapFontLabel::initWithString(const std::string& text, const std::string& fntFile,
                                     TextHAlignment alignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    assignRetained(program_, ShaderCache::getInstance().getProgram(ShaderCache::kPositionTextureColor));
    fntFile_ = fntFile;
    alignment_ = alignment;
    // A repeated init would otherwise overwrite the pointers of the earlier font's pages without
    // releasing them.
    releasePages();
    font_ = BitmapFontCache::getInstance().get(fntFile);
    if (font_) {
        for (const auto& [id, file] : font_->getPages()) {
            Texture* t = TextureCache::getInstance().addImage(file);
            if (!t) {
                engineLog("BitmapFontLabel: page %d of %s (%s) cannot be loaded; its glyphs stay blank", id,
                          fntFile.c_str(), file.c_str());
                continue;
            }
            // pages_ holds raw pointers, so the label needs its own reference to keep a page alive
            // until releasePages().
            t->retain();
            pages_[id] = t;
        }
    } else {
        engineLog("BitmapFontLabel: font %s unusable; the label stays empty", fntFile.c_str());
    }
    text_ = text;
    relayout();
    return true;
}

void BitmapFontLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void BitmapFontLabel::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    relayout();
}

Texture* BitmapFontLabel::getPageTexture(int page) const {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second;
}

// Keeps layout_ and the content size in step; without a font both are reset, so nothing of an
// earlier text remains.
void BitmapFontLabel::relayout() {
    if (!font_) {
        layout_ = BitmapTextLayout();
        setContentSize(Size());
        return;
    }
    layout_ = BitmapTextLayout::build(*font_, decodeUtf8(text_), alignment_);
    if (!layout_.missing.empty())
        engineLog("BitmapFontLabel: %zu characters of \"%s\" are not in %s", layout_.missing.size(), text_.c_str(),
                  fntFile_.c_str());
    setContentSize(layout_.size);
}

void BitmapFontLabel::draw(RenderContext& ctx, const AffineTransform& nodeToWorld) {
    if (layout_.quads.empty() || pages_.empty()) return;
    const unsigned o = opacity_;
    // Multiplies the colour by the opacity, rounding to nearest, to suit the default premultiplied
    // blending. Red 200 at opacity 128 gives (25600 + 127) / 255 = 100. The sum is done in
    // unsigned, since the products do not fit a byte.
    const Color4B colour(static_cast<std::uint8_t>((color_.r * o + 127) / 255),
                         static_cast<std::uint8_t>((color_.g * o + 127) / 255),
                         static_cast<std::uint8_t>((color_.b * o + 127) / 255), opacity_);
    bool drew = false;
    for (const BitmapTextLayout::Quad& g : layout_.quads) {
        Texture* tex = getPageTexture(g.page);
        const float w = g.source.size.width, h = g.source.size.height;
        // Passes over glyphs whose page did not load and those without an area, such as a space;
        // their advance is already part of the layout.
        if (!tex || w <= 0.f || h <= 0.f) continue;
        const float tw = static_cast<float>(tex->getPixelsWide());
        const float th = static_cast<float>(tex->getPixelsHigh());
        // Pixels become shares of the page: a glyph at x 64, 32 wide, on a 256-pixel page spans
        // 0.25 to 0.375. The source rectangle counts y downwards while positions count it upwards,
        // so the upper corners take the smaller v.
        const float left = g.source.origin.x / tw, right = (g.source.origin.x + w) / tw;
        const float top = g.source.origin.y / th, bottom = (g.source.origin.y + h) / th;
        TexturedQuad q;
        q.tl.position = {g.origin.x, g.origin.y + h, 0.f};
        q.bl.position = {g.origin.x, g.origin.y, 0.f};
        q.tr.position = {g.origin.x + w, g.origin.y + h, 0.f};
        q.br.position = {g.origin.x + w, g.origin.y, 0.f};
        q.tl.texCoord = {left, top};
        q.bl.texCoord = {left, bottom};
        q.tr.texCoord = {right, top};
        q.br.texCoord = {right, bottom};
        q.tl.color = q.bl.color = q.tr.color = q.br.color = colour;
        ctx.drawQuad(q, nodeToWorld, tex, program_, blend_);
        drew = true;
    }
    // The glyphs of one label go out as one batch.
    if (drew && !ctx.isBatching()) Director::getInstance().addDrawCalls(1);
}

}  // namespace eng
