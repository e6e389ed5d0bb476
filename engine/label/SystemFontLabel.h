#pragma once

#include <string>

#include "engine/label/TextRasterizer.h"
#include "engine/sprites/Sprite.h"

namespace eng {

// Text drawn with a system font into one texture, shown as a sprite and so
// tinted by the label's colour and opacity. Lines break at "\n"; alignment
// places them inside the text's box, or inside the dimensions when those
// are set. The anchor starts at the centre.
class SystemFontLabel : public Sprite {
public:
    static SystemFontLabel* create(const std::string& text, const std::string& fontName, float fontSize);
    static SystemFontLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment = TextVAlignment::Top);

    virtual bool initWithString(const std::string& text, const TextStyle& style);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlignment; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return style_.vAlignment; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return style_.dimensions; }

    // The rendered text, white with premultiplied alpha, row 0 at the top.
    const TextBitmap& getBitmap() const { return bitmap_; }

private:
    void rerender();

    std::string text_;
    TextStyle style_;
    TextBitmap bitmap_;
};

}  // namespace eng
