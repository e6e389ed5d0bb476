/*
 * Shows text drawn by the platform's font renderer as a sprite. The label holds the text and a
 * TextStyle; each setter that really changes one of them calls rerender(), which has
 * TextRasterizer make a bitmap, copies it into a new texture and hands that to the Sprite base.
 * Drawing itself is left to the base class.
 */
#include "engine/label/SystemFontLabel.h"

#include <cstring>

#include "engine/textures/Texture.h"

namespace eng {

// An empty size asks for no fixed box; the text is centred horizontally and starts at the top.
SystemFontLabel* SystemFontLabel::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

SystemFontLabel* SystemFontLabel::create(const std::string& text, const std::string& fontName, float fontSize,
                                         const Size& dimensions, TextHAlignment hAlignment,
                                         TextVAlignment vAlignment) {
    TextStyle style;
    style.fontName = fontName;
    style.fontSize = fontSize;
    style.dimensions = dimensions;
    style.hAlignment = hAlignment;
    style.vAlignment = vAlignment;
    auto* l = new SystemFontLabel();
    if (l->initWithString(text, style)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

// Sprite::init() must come first, since rerender() already sets a texture on the sprite. A text
// that yields no texture is not a failure.
bool SystemFontLabel::initWithString(const std::string& text, const TextStyle& style) {
    if (!Sprite::init()) return false;
    text_ = text;
    style_ = style;
    rerender();
    return true;
}

// Like the other setters, returns early on an equal value, because each rerender() rasterizes the
// whole text and creates a new texture. Several changes in a row cost one pass each.
void SystemFontLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rerender();
}

void SystemFontLabel::setFontName(const std::string& name) {
    if (name == style_.fontName) return;
    style_.fontName = name;
    rerender();
}

void SystemFontLabel::setFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    rerender();
}

void SystemFontLabel::setHorizontalAlignment(TextHAlignment a) {
    if (a == style_.hAlignment) return;
    style_.hAlignment = a;
    rerender();
}

void SystemFontLabel::setVerticalAlignment(TextVAlignment a) {
    if (a == style_.vAlignment) return;
    style_.vAlignment = a;
    rerender();
}

void SystemFontLabel::setDimensions(const Size& dimensions) {
    if (dimensions == style_.dimensions) return;
    style_.dimensions = dimensions;
    rerender();
}

void SystemFontLabel::rerender() {
    bitmap_ = TextRasterizer::getInstance().render(text_, style_);
    const Rect box(0, 0, static_cast<float>(bitmap_.width), static_cast<float>(bitmap_.height));
    Texture* texture = nullptr;
    // A bitmap without an area gets no texture, and the sprite is then given a null one, so the
    // picture of the previous text does not linger.
    if (bitmap_.width > 0 && bitmap_.height > 0) {
        // The copy below takes its length from the bitmap, so the texture must hold at least as
        // many bytes as bitmap_.pixels.
        texture = Texture::createWithSize(bitmap_.width, bitmap_.height);
        // Both are RGBA rows top-down, premultiplied.
        if (texture) std::memcpy(texture->getPixels(), bitmap_.pixels.data(), bitmap_.pixels.size());
    }
    setTexture(texture);
    // An empty text still keeps the box its dimensions ask for.
    setTextureRect(texture ? box : Rect());
    // Comes after setTextureRect() so that the bitmap's size has the last word: a bitmap 200 wide
    // and 0 high leaves a content size of 200 by 0.
    if (!texture) setContentSize(box.size);
}

}  // namespace eng
