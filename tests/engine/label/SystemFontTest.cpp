/*
 * Renders text with the system fonts and measures where the ink falls, then checks the label built
 * on the result. No reference pictures are stored: positions are checked within a few pixels,
 * while two renderings that should agree are compared exactly. SystemFonts is process-wide and
 * reports an unknown name once, so it is reset around each test to keep the log counts independent
 * of test order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/label/SystemFontLabel.h"
#include "engine/label/SystemFonts.h"
#include "engine/label/TextRasterizer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace eng;

namespace {

// Rows and columns that hold any ink.
struct Ink {
    // Inclusive bounds, with -1 for no ink. The first inked pixel sets all four, so testing `top`
    // is enough.
    int top = -1, bottom = -1, left = -1, right = -1;
    bool any() const { return top >= 0; }
};

// Looks at columns x0 to x1 - 1 and rows y0 to y1 - 1. The result is in the coordinates of the
// whole bitmap, not relative to that box. Any alpha above 0 counts, even a faint glyph edge.
Ink inkOf(const TextBitmap& b, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (b.alphaAt(x, y) == 0) continue;
            if (ink.top < 0 || y < ink.top) ink.top = y;
            if (y > ink.bottom) ink.bottom = y;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
        }
    return ink;
}
Ink inkOf(const TextBitmap& b) { return inkOf(b, 0, 0, b.width, b.height); }

class SystemFontText : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        SystemFonts::getInstance().reset();
    }
    void TearDown() override {
        SystemFonts::getInstance().reset();
        Director::getInstance().reset();
    }
    // With the default zero dimensions the bitmap takes its size from the text.
    static TextBitmap render(const std::string& text, float size = 20.f, TextHAlignment h = TextHAlignment::Center,
                             Size dims = Size(), TextVAlignment v = TextVAlignment::Top) {
        TextStyle s;
        s.fontName = "Helvetica";
        s.fontSize = size;
        s.hAlignment = h;
        s.vAlignment = v;
        s.dimensions = dims;
        return TextRasterizer::getInstance().render(text, s);
    }
    testsupport::LogCapture log_;
};

TEST_F(SystemFontText, HelveticaComesFromDejaVu) {
    // The machine running this needs DejaVu Sans at this very path.
    EXPECT_EQ(SystemFonts::getInstance().resolve("Helvetica"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SystemFontText, OneLine) {
    TextBitmap b = render("Hello");
    ASSERT_GT(b.width, 30);
    EXPECT_EQ(b.lineCount, 1);
    // The line height is a float; a bitmap that follows its text is that height, cut to whole
    // pixels, times the number of lines.
    EXPECT_EQ(b.height, static_cast<int>(b.lineHeight));
    EXPECT_GE(b.lineHeight, 20.f);
    EXPECT_LE(b.lineHeight, 26.f);
    // Four bytes a pixel and no padding between rows.
    ASSERT_EQ(b.pixels.size(), static_cast<std::size_t>(b.width * b.height * 4));
    Ink ink = inkOf(b);
    ASSERT_TRUE(ink.any());
    // The ink spans the box and "H" stands on the baseline with room for descenders below.
    EXPECT_LE(ink.left, 2);
    EXPECT_GE(ink.right, b.width - 3);
    // "Hello" has no descender, so its ink ends above the last rows.
    EXPECT_LT(ink.bottom, b.height - 2);
    // White with premultiplied alpha: every channel equals the alpha.
    bool premultipliedWhite = true;
    // Steps a pixel at a time; the fourth byte of each is the alpha.
    for (std::size_t i = 0; i < b.pixels.size(); i += 4)
        premultipliedWhite &= b.pixels[i] == b.pixels[i + 3] && b.pixels[i + 1] == b.pixels[i + 3] &&
                              b.pixels[i + 2] == b.pixels[i + 3];
    EXPECT_TRUE(premultipliedWhite);
    EXPECT_EQ(b.missingGlyphs, 0);

    // Twice the size, about twice the width.
    TextBitmap big = render("Hello", 40.f);
    // Glyph sizes and advances are rounded to pixels, so the ratio is close to 2 but need not be
    // exact.
    EXPECT_NEAR(static_cast<double>(big.width) / b.width, 2.0, 0.15);
}

TEST_F(SystemFontText, TwoLines) {
    TextBitmap one = render("Hello");
    TextBitmap two = render("Hello\nHi");
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_EQ(two.height, 2 * static_cast<int>(two.lineHeight));
    EXPECT_EQ(two.width, one.width);  // the wider line decides
    const int half = static_cast<int>(two.lineHeight);
    Ink upper = inkOf(two, 0, 0, two.width, half);
    Ink lower = inkOf(two, 0, half, two.width, two.height);
    ASSERT_TRUE(upper.any());
    ASSERT_TRUE(lower.any());
    // The first line is the same picture as the line alone.
    bool same = true;
    // Both bitmaps have the same width and the first line starts at row 0, so equal coordinates
    // mean the same pixel.
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < two.width; ++x) same &= two.alphaAt(x, y) == one.alphaAt(x, y);
    EXPECT_TRUE(same);
    // "Hi" is centred under "Hello".
    EXPECT_NEAR((lower.left + lower.right) / 2.0, two.width / 2.0, 2.0);
}

TEST_F(SystemFontText, AlignmentPlacesShortLines) {
    // "Wide line" sets the width and "i" is very narrow, so the side it stands on is plain to see.
    const std::string text = "Wide line\ni";
    TextBitmap left = render(text, 20.f, TextHAlignment::Left);
    TextBitmap right = render(text, 20.f, TextHAlignment::Right);
    const int half = static_cast<int>(left.lineHeight);
    // Starts at the second line, as the first fills the width under either alignment.
    Ink l = inkOf(left, 0, half, left.width, left.height);
    Ink r = inkOf(right, 0, half, right.width, right.height);
    EXPECT_LE(l.left, 3);
    EXPECT_GE(r.right, right.width - 4);
    EXPECT_LT(l.right, left.width / 3);
    EXPECT_GT(r.left, right.width * 2 / 3);
}

TEST_F(SystemFontText, DimensionsWrapClipAndAlignVertically) {
    TextBitmap free = render("one two three four");
    // A width of 80 with a height of 0 wraps the words and lets the height grow with the lines.
    TextBitmap boxed = render("one two three four", 20.f, TextHAlignment::Left, Size(80, 0));
    EXPECT_GT(free.width, 80);
    EXPECT_EQ(boxed.width, 80);
    EXPECT_GE(boxed.lineCount, 3);
    EXPECT_EQ(boxed.height, boxed.lineCount * static_cast<int>(boxed.lineHeight));

    // At size 20 a line is 20 to 26 high, as checked above. Set at the bottom of 100 rows it
    // starts no higher than about row 74, hence ink below row 70.
    TextBitmap tall = render("x", 20.f, TextHAlignment::Center, Size(50, 100), TextVAlignment::Bottom);
    EXPECT_EQ(tall.width, 50);
    EXPECT_EQ(tall.height, 100);
    Ink ink = inkOf(tall);
    ASSERT_TRUE(ink.any());
    EXPECT_GT(ink.top, 70);

    // Four lines need at least 80 rows and get 30: the picture is cut, yet lineCount still tells
    // how many lines the text has.
    TextBitmap clipped = render("a\nb\nc\nd", 20.f, TextHAlignment::Center, Size(40, 30));
    EXPECT_EQ(clipped.height, 30);
    EXPECT_EQ(clipped.lineCount, 4);
}

TEST_F(SystemFontText, DescendersAndUnderscoresStayInsideTheirOwnBox) {
    // The same text in a box three lines tall shows every pixel the glyphs
    // have; a box that follows the text must not lose any of them.
    for (const char* text : {"_", "gjpqy_", "a_b\ny_"}) {
        // Many sizes, because the rounding of ascent and descent differs from one to the next and
        // a lost row may show at just a few of them.
        for (int size = 6; size <= 64; ++size) {
            SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
            TextBitmap fitted = render(text, static_cast<float>(size), TextHAlignment::Left);
            // Without a height to align in, every vertical alignment draws alike.
            for (TextVAlignment v : {TextVAlignment::Center, TextVAlignment::Bottom})
                EXPECT_EQ(render(text, static_cast<float>(size), TextHAlignment::Left, Size(), v).pixels, fitted.pixels);
            ASSERT_GT(fitted.height, 0);
            // The same width keeps the columns in step, and the default top alignment keeps the
            // rows in step.
            TextBitmap roomy = render(text, static_cast<float>(size), TextHAlignment::Left,
                                      Size(static_cast<float>(fitted.width), 3.f * fitted.height));
            // Ink below the fitted height would be ink the fitted bitmap has lost.
            EXPECT_FALSE(inkOf(roomy, 0, fitted.height, roomy.width, roomy.height).any());
            bool same = true;
            for (int y = 0; y < fitted.height; ++y)
                for (int x = 0; x < fitted.width; ++x) same &= fitted.alphaAt(x, y) == roomy.alphaAt(x, y);
            EXPECT_TRUE(same);
        }
    }
}

TEST_F(SystemFontText, UnknownFontFallsBackWithALogLine) {
    TextStyle s;
    s.fontName = "No Such Face";
    s.fontSize = 20.f;
    TextBitmap b = TextRasterizer::getInstance().render("Hello", s);
    TextBitmap h = render("Hello");
    EXPECT_EQ(b.width, h.width);
    // The fallback is the face Helvetica resolves to, so the pictures are identical.
    EXPECT_EQ(b.pixels, h.pixels);
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("No Such Face"), std::string::npos);
    // Once per name.
    TextRasterizer::getInstance().render("Again", s);
    // Another text with the same font name adds no second line.
    EXPECT_EQ(log_.lines.size(), 1u);
}

TEST_F(SystemFontText, FontFileThatIsNoFontFallsBack) {
    testsupport::TempDir dir("ttf");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = dir.file("bad.ttf");
    FileUtils::writeFileAtomically(path, "not a font at all");
    TextStyle s;
    // A font name may also be a path. This file exists and fails when it is read as a font, unlike
    // the name above that leads nowhere.
    s.fontName = path;
    s.fontSize = 20.f;
    TextBitmap b = TextRasterizer::getInstance().render("Hello", s);
    EXPECT_EQ(b.pixels, render("Hello").pixels);
    EXPECT_FALSE(log_.lines.empty());
}

TEST_F(SystemFontText, ChineseUsesACjkFaceWhenThereIsOne) {
    const std::string text = "\xE5\x81\xA5\xE5\xBA\xB7";  // two CJK ideographs
    TextBitmap b = render(text);
    // The outcome depends on the fonts installed, so both are accepted. Without a CJK face each of
    // the two characters counts as a missing glyph.
    if (SystemFonts::getInstance().getCjkFontPath().empty()) {
        // Nothing on this machine draws them: a defined picture and a log line.
        EXPECT_EQ(b.missingGlyphs, 2);
        ASSERT_FALSE(log_.lines.empty());
        EXPECT_NE(log_.lines.back().find("CJK"), std::string::npos);
    } else {
        EXPECT_EQ(b.missingGlyphs, 0);
        EXPECT_TRUE(inkOf(b).any());
    }
    // Holds in both cases: missing glyphs still take up width.
    EXPECT_GT(b.width, 0);
}

TEST_F(SystemFontText, EmptyText) {
    TextBitmap b = render("");
    EXPECT_EQ(b.width, 0);
    // No text means no height either, not the height of one empty line.
    EXPECT_EQ(b.height, 0);
    EXPECT_TRUE(b.pixels.empty());
}

TEST_F(SystemFontText, LabelSizeFollowsTheText) {
    SystemFontLabel* label = SystemFontLabel::create("Hello", "Helvetica", 20.f);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::Center);
    // A copy, because the label's size changes below.
    const Size one = label->getContentSize();
    EXPECT_EQ(one.width, static_cast<float>(label->getBitmap().width));
    label->setString("Hello\nHello");
    // Two lines are exactly twice one, as line heights are whole pixels in the bitmap.
    EXPECT_EQ(label->getContentSize().height, 2 * one.height);
    // Set dimensions replace the size measured from the text.
    label->setDimensions(Size(200, 100));
    EXPECT_EQ(label->getContentSize(), Size(200, 100));
    label->setColor(Color3B(0, 0, 0));
    EXPECT_EQ(label->getColor(), Color3B(0, 0, 0));
}

}  // namespace
