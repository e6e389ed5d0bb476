// The bitmap-font reader on any ".fnt" text, and a label of that font laid
// out and drawn: glyph rectangles may lie anywhere, offsets and advances
// take any number.
#include <string>

#include "engine/label/BitmapFont.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/textures/TextureCache.h"
#include "support/FuzzSupport.h"

namespace {

constexpr const char* kFont = "fuzz.fnt";

const char* const kTexts[] = {
    "Hello, world!\n0123456789",
    " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
    "\n\n\xe2\x99\xa5 \xe4\xbd\xa0\xe5\xa5\xbd\n\xf0\x9f\x98\x80\xff\xfe",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    // The page the seeds name; others are missing pages.
    fuzzing::writeSamplePicture(fuzzing::sandboxFile("page.png"), 32, 32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<eng::BitmapFont> font = eng::BitmapFont::parse(text, fuzzing::sandbox() + "/", kFont);
    if (font) {
        FUZZ_CHECK(font->getLineHeight() > 0);
        FUZZ_CHECK(!font->getPages().empty() && font->glyphCount() > 0);
        for (char32_t c = 0; c < 128; ++c) {
            (void)font->glyph(c);
            (void)font->kerning(c, c + 1);
        }
    }

    // Through the file, as labels read fonts.
    FUZZ_CHECK(fuzzing::writeFile(fuzzing::sandboxFile(kFont), text));
    eng::BitmapFontCache::getInstance().remove(kFont);
    const eng::TextHAlignment alignments[] = {eng::TextHAlignment::Left, eng::TextHAlignment::Center,
                                              eng::TextHAlignment::Right};
    eng::BitmapFontLabel* label = eng::BitmapFontLabel::create(kTexts[0], kFont, alignments[size % 3]);
    FUZZ_CHECK(label != nullptr);
    FUZZ_CHECK((label->getFont() != nullptr) == (font != nullptr));
    for (const char* t : kTexts) {
        label->setString(t);
        label->setPosition(16, 16);
        fuzzing::drawNode(label, 32, 32);
    }
    label->setAlignment(alignments[(size + 1) % 3]);
    label->setScale(0.25f);
    fuzzing::drawNode(label, 32, 32);

    eng::BitmapFontCache::getInstance().remove(kFont);
    eng::TextureCache::getInstance().removeUnusedTextures();
    fuzzing::endInput();
    return 0;
}
