#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/label/BitmapTextLayout.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"

namespace eng {

class BitmapFont;
class ShaderProgram;
class Texture;

// Text in a bitmap font: one quad per glyph from the font's page picture,
// tinted by the label's colour and opacity. The content size is the text's
// box; the anchor starts at the centre. A font that cannot be read leaves
// the label empty (with a log line), so callers can still set its text.
class BitmapFontLabel : public Node {
public:
    static BitmapFontLabel* create(const std::string& text, const std::string& fntFile,
                                   TextHAlignment alignment = TextHAlignment::Left);
    ~BitmapFontLabel() override;

    virtual bool initWithString(const std::string& text, const std::string& fntFile, TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    const std::string& getFntFile() const { return fntFile_; }
    const std::shared_ptr<BitmapFont>& getFont() const { return font_; }
    const BitmapTextLayout& getLayout() const { return layout_; }
    // Null when the page picture could not be loaded.
    Texture* getPageTexture(int page) const;

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;

private:
    void relayout();
    void releasePages();

    std::string text_;
    std::string fntFile_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    std::shared_ptr<BitmapFont> font_;
    BitmapTextLayout layout_;
    std::map<int, Texture*> pages_;  // retained
    ShaderProgram* program_ = nullptr;  // retained
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

}  // namespace eng
