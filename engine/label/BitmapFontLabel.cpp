#include "engine/label/BitmapFontLabel.h"

#include "engine/base/Log.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/Utf8.h"

namespace eng {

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

bool BitmapFontLabel::initWithString(const std::string& text, const std::string& fntFile,
                                     TextHAlignment alignment) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    fntFile_ = fntFile;
    alignment_ = alignment;
    font_ = BitmapFontCache::getInstance().get(fntFile);
    if (!font_) engineLog("BitmapFontLabel: font %s unusable; the label stays empty", fntFile.c_str());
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

void BitmapFontLabel::draw(RenderContext&, const AffineTransform&) {}

}  // namespace eng
