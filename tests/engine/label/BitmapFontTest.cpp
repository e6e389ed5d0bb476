/*
 * Follows bitmap text from the .fnt file to the label: parsing, layout into quads, the shared font
 * cache, the label that uses them, and UTF-8 decoding. The fixture writes a font into a temporary
 * folder and puts that folder on the search paths, so fonts load by bare name. The page picture is
 * never written, because these tests look at metrics and file names, not pixels. Director,
 * FileUtils and the cache are process-wide, so the fixture clears them before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/label/BitmapFont.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/label/BitmapTextLayout.h"
#include "engine/label/Utf8.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

// Two digits and a wide letter; "1" then "2" kern by -3.
const char* const kFixture =
    "info face=\"Fixture Font\" size=20 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=32 pages=1 packed=0\r\n"
    "page id=0 file=\"fixture digits.png\"\r\n"
    "chars count=3\r\n"
    "char id=49   x=0    y=0    width=8   height=16   xoffset=1   yoffset=2   xadvance=10  page=0 chnl=15\r\n"
    "char id=50   x=8    y=0    width=10  height=14   xoffset=0   yoffset=4   xadvance=11  page=0 chnl=15\r\n"
    "char id=87   x=18   y=0    width=20  height=16   xoffset=-1  yoffset=2   xadvance=18  page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=49  second=50  amount=-3\r\n";

class BitmapFonts : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        FileUtils::getInstance().reset();
        // A font cached by an earlier test must not stand in for the file written below.
        BitmapFontCache::getInstance().purge();
        ASSERT_FALSE(dir_.path().empty());
        dir_.write("fonts/fixture.fnt", kFixture);
        FileUtils::getInstance().setSearchPaths({dir_.file("fonts")});
    }
    void TearDown() override {
        BitmapFontCache::getInstance().purge();
        FileUtils::getInstance().reset();
        Director::getInstance().reset();
    }
    // Collects the quad positions in layout order, so one comparison covers number, order and
    // place.
    static std::vector<Vec2> origins(const BitmapTextLayout& l) {
        std::vector<Vec2> v;
        for (auto& q : l.quads) v.push_back(q.origin);
        return v;
    }

    testsupport::TempDir dir_{"bmfont"};
    testsupport::LogCapture log_;
};

TEST_F(BitmapFonts, ReadsTheTextForm) {
    auto font = BitmapFont::load("fixture.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getLineHeight(), 20);
    EXPECT_EQ(font->getBase(), 16);
    // The quoted name keeps its space, and the page is looked for in the font file's own folder.
    EXPECT_EQ(font->getPageFile(0), dir_.file("fonts/fixture digits.png"));
    EXPECT_EQ(font->glyphCount(), 3u);
    const BitmapGlyph* w = font->glyph(U'W');
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->source, Rect(18, 0, 20, 16));
    EXPECT_EQ(w->xOffset, -1);
    EXPECT_EQ(w->yOffset, 2);
    EXPECT_EQ(w->xAdvance, 18);
    EXPECT_EQ(font->kerning(U'1', U'2'), -3);
    // Kerning belongs to an ordered pair; a pair without an entry gives 0.
    EXPECT_EQ(font->kerning(U'2', U'1'), 0);
    EXPECT_EQ(font->glyph(U'3'), nullptr);
    // Nothing is logged for a sound file, even with CRLF line ends.
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(BitmapFonts, LaysOutGlyphsFromTheTopOfTheLine) {
    auto font = BitmapFont::load("fixture.fnt");
    ASSERT_NE(font, nullptr);
    // A quad's origin is its lower left corner with y up, while yoffset counts down from the
    // line's top. In a 20 high line "1" sits at 20 - 2 - 16 = 2 and "2" at 20 - 4 - 14 = 2.
    BitmapTextLayout l = BitmapTextLayout::build(*font, U"12");
    // "1": pen 0, xoffset 1, top of its picture 2 below the line's top.
    // "2": pen 10 - 3 (kerning), top 4 below the line's top.
    EXPECT_EQ(origins(l), (std::vector<Vec2>{{1, 2}, {7, 2}}));
    EXPECT_EQ(l.size, Size(18, 20));  // the pen ends at 18, the ink of "2" at 17
    // The source rectangle stays in page coordinates, untouched by the layout.
    EXPECT_EQ(l.quads[1].source, Rect(8, 0, 10, 14));
    EXPECT_EQ(l.lineCount, 1);
}

TEST_F(BitmapFonts, LinesStackDownwardsAndAlign) {
    auto font = BitmapFont::load("fixture.fnt");
    ASSERT_NE(font, nullptr);
    // The line "1" has 29 - 10 = 19 to spare: centring moves it by 9, half of that cut to a whole
    // pixel, and right alignment by 19. "W2" is the widest line and never moves. "W" starts at -1
    // because of its xoffset; the box is measured by the pen, not by the ink. The first line is
    // one line height up, so "1" sits at 20 + 2 = 22.
    struct Case {
        TextHAlignment align;
        std::vector<Vec2> origins;
    };
    // Line widths: "1" 10, "W2" 18 + 11 = 29; the box is 29 x 40.
    const Case cases[] = {
        {TextHAlignment::Left, {{1, 22}, {-1, 2}, {18, 2}}},
        {TextHAlignment::Center, {{1 + 9, 22}, {-1, 2}, {18, 2}}},
        {TextHAlignment::Right, {{1 + 19, 22}, {-1, 2}, {18, 2}}},
    };
    for (const Case& c : cases) {
        BitmapTextLayout l = BitmapTextLayout::build(*font, U"1\nW2", c.align);
        EXPECT_EQ(l.size, Size(29, 40));
        EXPECT_EQ(l.lineCount, 2);
        EXPECT_EQ(origins(l), c.origins) << static_cast<int>(c.align);
    }
}

TEST_F(BitmapFonts, MissingGlyphsAreSkippedAndReportedOnce) {
    auto font = BitmapFont::load("fixture.fnt");
    ASSERT_NE(font, nullptr);
    // The unknown "x" adds no quad, does not move the pen and does not part the kerning pair: "2"
    // still lands at 10 - 3 = 7. Met twice, it is listed once.
    BitmapTextLayout l = BitmapTextLayout::build(*font, U"1x2x");
    EXPECT_EQ(l.quads.size(), 2u);
    EXPECT_EQ(origins(l), (std::vector<Vec2>{{1, 2}, {7, 2}}));
    EXPECT_EQ(l.missing, (std::vector<char32_t>{U'x'}));

    BitmapTextLayout empty = BitmapTextLayout::build(*font, U"");
    // Empty text has no height either, not that of one blank line.
    EXPECT_EQ(empty.size, Size());
    EXPECT_TRUE(empty.quads.empty());
}

TEST_F(BitmapFonts, BadFilesGiveNoFontAndALogLine) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Most of these lack one thing a font cannot do without: a common line with a positive height,
    // a page, or at least one readable glyph.
    const Case cases[] = {
        {"empty", ""},
        {"no common line", "page id=0 file=\"a.png\"\nchar id=49 x=0 y=0 width=1 height=1\n"},
        {"zero line height", "common lineHeight=0 base=0\npage id=0 file=\"a.png\"\nchar id=49 x=0 y=0 width=1 height=1\n"},
        {"no page", "common lineHeight=10 base=8\nchar id=49 x=0 y=0 width=1 height=1\n"},
        {"no glyph", "common lineHeight=10 base=8\npage id=0 file=\"a.png\"\nchar id=x x=0\n"},
        {"binary", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.lines.clear();
        EXPECT_EQ(BitmapFont::parse(c.text, "", c.name), nullptr);
        EXPECT_FALSE(log_.lines.empty());
    }
    log_.lines.clear();
    EXPECT_EQ(BitmapFont::load("absent.fnt"), nullptr);
    // An absent file is reported once, and the line names it.
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("absent.fnt"), std::string::npos);
}

TEST_F(BitmapFonts, DamagedLinesAreSkippedAndTheRestIsUsed) {
    // Two lines are unreadable, the char with x=zz and the kerning without a second. Each is
    // dropped alone, and one log line gives their number. The page name works without quotes too.
    auto font = BitmapFont::parse("common lineHeight=10 base=8\n"
                                  "page id=0 file=a.png\n"
                                  "char id=49 x=0 y=0 width=4 height=8 xadvance=5\n"
                                  "char id=50 x=zz y=0 width=4 height=8\n"
                                  "kerning first=49 second=\n",
                                  "pages/", "damaged");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphCount(), 1u);
    // The folder is put straight in front of the page name, so the caller supplies the slash.
    EXPECT_EQ(font->getPageFile(0), "pages/a.png");
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("2 unreadable lines"), std::string::npos);
}

TEST_F(BitmapFonts, LabelTakesTheTextBoxAsItsSize) {
    BitmapFontLabel* label = BitmapFontLabel::create("12", "fixture.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(18, 20));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // A new string is laid out at once: the size matches the layout test above, and the line break
    // makes no quad.
    label->setString("1\nW2");
    EXPECT_EQ(label->getContentSize(), Size(29, 40));
    EXPECT_EQ(label->getLayout().quads.size(), 3u);
    label->setScale(0.85f);
    // Scale changes the bounding box and leaves the content size as it was.
    EXPECT_FLOAT_EQ(label->boundingBox().size.width, 29 * 0.85f);
    // One parse serves every label of the font.
    BitmapFontLabel* other = BitmapFontLabel::create("2", "fixture.fnt");
    EXPECT_EQ(other->getFont(), label->getFont());
}

TEST_F(BitmapFonts, LabelWithAnUnusableFontStaysEmpty) {
    // One name has no file, the other a file that does not parse, so both ways of failing are
    // covered.
    dir_.write("fonts/broken.fnt", "this is not a font");
    for (const char* name : {"missing.fnt", "broken.fnt"}) {
        SCOPED_TRACE(name);
        log_.lines.clear();
        BitmapFontLabel* label = BitmapFontLabel::create("12", name);
        // The label exists even without a font, and goes on keeping its string; its layout stays
        // empty.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size());
        label->setString("345");
        EXPECT_EQ(label->getString(), "345");
        EXPECT_TRUE(label->getLayout().quads.empty());
        EXPECT_FALSE(log_.lines.empty());
    }
}

// A broken sequence gives one replacement as a whole, so E4 B8 becomes a single U+FFFD, where
// utf8ToModifiedUtf8 gives one for each byte. A byte that interrupts a sequence is decoded afresh:
// the "a" after E4 is kept.
TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"ascii", "a1\n", U"a1\n"},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"stray continuation", "a\x80" "b", U"a\uFFFDb"},
        {"cut short", "\xE4\xB8", U"\uFFFD"},
        {"interrupted", "\xE4" "a", U"\uFFFDa"},
        {"overlong", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"invalid lead", "\xFF" "x", U"\uFFFDx"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.name;
}

}  // namespace

TEST_F(BitmapFonts, TheCacheSharesAFontPerFileFoundNotPerName) {
    BitmapFontCache& cache = BitmapFontCache::getInstance();
    auto first = cache.get("fixture.fnt");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.get("fixture.fnt"), first);
    // Another folder first on the search paths holds another font of the name.
    dir_.write("other/fixture.fnt", kFixture);
    // The new folder comes first, so the same name now leads to another file. Both files have the
    // same text; the page path below tells the fonts apart.
    FileUtils::getInstance().setSearchPaths({dir_.file("other"), dir_.file("fonts")});
    auto other = cache.get("fixture.fnt");
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->getPageFile(0), dir_.file("other/fixture digits.png"));
    // Drops the entry of the file the name leads to now, so the next get has to build a new font.
    cache.remove("fixture.fnt");
    EXPECT_NE(cache.get("fixture.fnt"), other);
}
