/*
 * Draws labels into render textures and reads the pixels back. The bitmap tests use a small font
 * and page made here, whose two cells differ in colour and in their halves, so a flipped or
 * misplaced glyph shows. The system font tests compare the drawing with the label's own text
 * bitmap. Labels to be drawn get anchor (0, 0), which puts their lower left corner on that of the
 * texture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/image/Image.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/label/SystemFontLabel.h"
#include "engine/label/SystemFonts.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "support/LogCapture.h"
#include "support/RenderFixtures.h"
#include "support/TempDir.h"

using namespace eng;
using fixtures::rtPixel;

namespace {

// Glyph "A": the top half of an 8 x 8 cell white, the bottom half clear.
// Glyph "B": an 8 x 8 cell of solid red. Both in one 16 x 8 page.
const char* const kFont =
    "common lineHeight=8 base=8 scaleW=16 scaleH=8 pages=1\n"
    "page id=0 file=\"page.png\"\n"
    "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n"
    "char id=66 x=8 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n";

class LabelDrawing : public fixtures::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first and the base tear-down last, so the caches are emptied while
        // the base fixture is still up.
        fixtures::EngineTest::SetUp();
        BitmapFontCache::getInstance().purge();
        SystemFonts::getInstance().reset();
        FileUtils::writeFileAtomically(dir_.file("cells.fnt"), kFont);
        // Rows count from the top here, so y < 4 is the upper half of the picture.
        Image* page = fixtures::makeImage(16, 8, [](int x, int y) {
            if (x >= 8) return Color4B(255, 0, 0, 255);
            return y < 4 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
        }, false);
        ASSERT_TRUE(page->saveToFile(dir_.file("page.png")));
        FileUtils::getInstance().setSearchPaths({dir_.path()});
    }
    void TearDown() override {
        BitmapFontCache::getInstance().purge();
        fixtures::EngineTest::TearDown();
    }
    // Draws the node alone into a new texture. The tests count on pixels it does not cover being
    // fully transparent.
    static RenderTexture* drawn(Node* node, int w, int h) {
        RenderTexture* rt = RenderTexture::create(w, h);
        rt->begin();
        rt->visitNode(node);
        rt->end();
        return rt;
    }
    testsupport::TempDir dir_;
};

TEST_F(LabelDrawing, BitmapGlyphsComeFromThePagePictureUpright) {
    // Two advances of 8 make the label 16 x 8, exactly the texture drawn into.
    BitmapFontLabel* label = BitmapFontLabel::create("AB", "cells.fnt");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getPageTexture(0), nullptr);
    label->setAnchorPoint(Vec2(0, 0));
    RenderTexture* rt = drawn(label, 16, 8);
    const Color4B white(255, 255, 255, 255), clear(0, 0, 0, 0), red(255, 0, 0, 255);
    // y up in the render texture: the white half is the upper one.
    EXPECT_EQ(rtPixel(*rt, 3, 6), white);
    // x 3 falls in the cell of "A" and x 12 in that of "B"; y 1 and y 6 lie in the lower and upper
    // half, clear of the edges.
    EXPECT_EQ(rtPixel(*rt, 3, 1), clear);
    EXPECT_EQ(rtPixel(*rt, 12, 1), red);
    EXPECT_EQ(rtPixel(*rt, 12, 6), red);
}

TEST_F(LabelDrawing, BitmapLabelTintsLikeASpriteOfTheSamePicture) {
    BitmapFontLabel* label = BitmapFontLabel::create("A", "cells.fnt");
    label->setAnchorPoint(Vec2(0, 0));
    // The same texture and the cell of "A", so a difference between the drawings can come only
    // from how the label draws.
    Sprite* reference = Sprite::createWithTexture(label->getPageTexture(0), Rect(0, 0, 8, 8));
    reference->setAnchorPoint(Vec2(0, 0));
    for (Node* n : {static_cast<Node*>(label), static_cast<Node*>(reference)}) {
        n->setColor(Color3B(255, 128, 0));
        n->setOpacity(128);
    }
    RenderTexture* a = drawn(label, 8, 8);
    RenderTexture* b = drawn(reference, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(rtPixel(*a, x, y), rtPixel(*b, x, y)) << x << ", " << y;
    // Two blank textures would also be equal; this pixel lies in the white half and has to show
    // something.
    EXPECT_NE(rtPixel(*a, 2, 6), Color4B(0, 0, 0, 0));
}

TEST_F(LabelDrawing, BitmapLabelWithoutItsPagePictureDrawsNothing) {
    // Both have to go: with the texture still cached, the label could draw without the file.
    std::remove(dir_.file("page.png").c_str());
    TextureCache::getInstance().removeAllTextures();
    testsupport::LogCapture log;
    BitmapFontLabel* label = BitmapFontLabel::create("AB", "cells.fnt");
    ASSERT_NE(label, nullptr);
    // The size comes from the font's metrics, 8 + 8 wide, and needs no picture.
    EXPECT_EQ(label->getContentSize(), Size(16, 8));  // the layout still stands
    EXPECT_TRUE(log.contains("page 0 of cells.fnt"));
    label->setAnchorPoint(Vec2(0, 0));
    RenderTexture* rt = drawn(label, 16, 8);
    // This pixel is in the cell of "B", solid red if the page were there.
    EXPECT_EQ(rtPixel(*rt, 12, 4), Color4B(0, 0, 0, 0));
}

TEST_F(LabelDrawing, SystemLabelShowsItsTextPicture) {
    SystemFontLabel* label = SystemFontLabel::create("Hello\nHi", "Helvetica", 20.f);
    ASSERT_NE(label, nullptr);
    const TextBitmap& b = label->getBitmap();
    ASSERT_GT(b.width, 0);
    label->setAnchorPoint(Vec2(0, 0));
    // A texture of the bitmap's own size maps pixel to pixel, so the comparison can be exact.
    RenderTexture* rt = drawn(label, b.width, b.height);
    // Unscaled at a whole-pixel offset the picture arrives exactly; the
    // render texture's rows run bottom-up.
    bool same = true;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) same &= rtPixel(*rt, x, b.height - 1 - y).a == b.alphaAt(x, y);
    EXPECT_TRUE(same);

    // Black text on white.
    label->setColor(Color3B(0, 0, 0));
    RenderTexture* onWhite = RenderTexture::create(b.width, b.height);
    // The background is opaque white, so dark pixels can come only from the text.
    onWhite->beginWithClear(1, 1, 1, 1);
    onWhite->visitNode(label);
    onWhite->end();
    int dark = 0;
    // A red value below 100 means a pixel mostly covered by ink; faint glyph edges stay lighter
    // and are not counted.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) dark += rtPixel(*onWhite, x, y).r < 100;
    EXPECT_GT(dark, 40);
}

TEST_F(LabelDrawing, EmptySystemLabelDrawsNothingAndKeepsItsDimensions) {
    SystemFontLabel* label = SystemFontLabel::create("", "Helvetica", 20.f);
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getTexture(), nullptr);
    // Set dimensions give the label a size with no text and no texture.
    label->setDimensions(Size(30, 10));
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    label->setString("x");
    EXPECT_NE(label->getTexture(), nullptr);
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(30, 10));
    // Zero dimensions mean none are set, so the size follows the text again, here down to nothing.
    label->setDimensions(Size());
    EXPECT_EQ(label->getContentSize(), Size());
    EXPECT_EQ(label->getTexture(), nullptr);
}

}  // namespace
