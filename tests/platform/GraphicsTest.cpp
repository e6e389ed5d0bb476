/*
 * Checks the pixel routines of RXGraphics on small pictures: alpha multiplication and its reverse,
 * single pixel access and the scanline fill. Picture owns an image and reads its bytes directly,
 * so results are not judged by the accessors under test. For the fill, draw turns rows of text
 * into a picture and text turns the result back, which makes a failed comparison readable as a
 * drawing. LogCapture counts the lines that bad arguments cause.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "platform/RXGraphics.h"
#include "support/LogCapture.h"

using testsupport::LogCapture;

namespace {

// A picture owned by the test.
struct Picture {
    std::unique_ptr<eng::Image> image = std::make_unique<eng::Image>();

    // Writes the colour straight into the bytes, four per pixel. EXPECT is used since a fatal
    // ASSERT needs a function returning void and does not work in a constructor.
    Picture(int w, int h, eng::Color4B c = {}) {
        EXPECT_TRUE(image->initWithSize(w, h));
        std::uint8_t* p = image->getData();
        for (int i = 0; i < w * h; ++i, p += 4) {
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    int width() const { return image->getWidth(); }
    int height() const { return image->getHeight(); }
    eng::Image* get() { return image.get(); }
    // A copy, so it can be kept as a snapshot while the picture is changed.
    std::vector<std::uint8_t> bytes() const {
        return {image->getData(), image->getData() + image->getDataLen()};
    }
    // Rows follow one another without padding. Coordinates are not checked, so callers stay inside
    // the picture.
    eng::Color4B at(int x, int y) const {
        const std::uint8_t* p = image->getData() + (y * width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

Picture onePixel(eng::Color4B c) { return Picture(1, 1, c); }

// 200 x 128 / 255 is 100.4, 100 gives 50.2 and 50 gives 25.1; the fractions are dropped and alpha
// itself stays.
TEST(GraphicsAlpha, PremultiplyIsTheFloorOfChannelTimesAlphaOver255) {
    Picture p = onePixel({200, 100, 50, 128});
    RXGraphics::blendAlpha(p.get());
    EXPECT_EQ(p.at(0, 0), eng::Color4B(100, 50, 25, 128));

    // Every channel and alpha, one row per alpha.
    Picture all(256, 256);
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            auto v = static_cast<std::uint8_t>(c);
            RXGraphics::setImagePointColor(all.get(), c, a, {v, v, v, static_cast<std::uint8_t>(a)});
        }
    }
    RXGraphics::blendAlpha(all.get());
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c < 256; ++c) {
            const eng::Color4B got = all.at(c, a);
            // The product is formed in int, at most 65025, and integer division gives the floor.
            // ASSERT stops at the first difference instead of printing up to 65536 of them.
            ASSERT_EQ(got.r, c * a / 255) << "channel " << c << " alpha " << a;
            ASSERT_EQ(got.a, a);
        }
    }
}

// One pixel before and after; in holds premultiplied channels.
struct UnblendCase {
    eng::Color4B in;
    eng::Color4B out;
};

// The exact value is channel x 255 / alpha, but the expected one carries the rounding of float and
// then loses its fraction. With channel equal to alpha the exact result is 255: alpha 3 does give
// 255, while alpha 9 ends just below and gives 254. A result over 255 wraps: 200 at alpha 100 is
// 510, and 510 - 256 = 254. Alpha 0 clears all channels instead of dividing by zero. Tidier
// arithmetic would change these bytes.
TEST(GraphicsAlpha, UnpremultiplyInSinglePrecisionWrapsAndClearsAlphaZero) {
    const UnblendCase cases[] = {
        {{1, 1, 1, 1}, {254, 254, 254, 1}},
        {{100, 50, 25, 128}, {199, 99, 49, 128}},
        {{200, 0, 0, 100}, {254, 0, 0, 100}},  // 510 kept to 8 bits
        {{2, 2, 2, 2}, {254, 254, 254, 2}},
        {{4, 5, 8, 255}, {4, 5, 8, 255}},
        {{9, 3, 6, 9}, {254, 84, 169, 9}},
        {{16, 10, 10, 16}, {254, 159, 159, 16}},
        {{3, 3, 3, 3}, {255, 255, 255, 3}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}},
        {{0, 0, 0, 7}, {0, 0, 0, 7}},
        {{40, 90, 200, 0}, {0, 0, 0, 0}},
    };
    for (const UnblendCase& c : cases) {
        Picture p = onePixel(c.in);
        RXGraphics::unblendAlpha(p.get());
        const eng::Color4B got = p.at(0, 0);
        EXPECT_EQ(got, c.out) << int(c.in.r) << "," << int(c.in.g) << "," << int(c.in.b) << "," << int(c.in.a)
                              << " gave " << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                              << int(got.a);
    }
    // Alphas where channel equal to alpha falls just short of 255. They pin the float steps: an
    // integer formula would give 255 for each.
    for (int a : {1, 2, 4, 5, 8, 9, 10, 16}) {
        const auto v = static_cast<std::uint8_t>(a);
        Picture p = onePixel({v, v, v, v});
        RXGraphics::unblendAlpha(p.get());
        EXPECT_EQ(p.at(0, 0).r, 254) << "alpha " << a;
    }
}

TEST(GraphicsAlpha, EmptyPicturesAreLeftAloneAndTheFlagFollows) {
    LogCapture log;
    eng::Image empty;
    RXGraphics::blendAlpha(&empty);
    RXGraphics::unblendAlpha(&empty);
    EXPECT_TRUE(log.lines.empty()) << "an empty picture is no fault";
    RXGraphics::blendAlpha(nullptr);
    RXGraphics::unblendAlpha(nullptr);
    // Unlike an empty picture, a null one is reported, once for each call.
    EXPECT_EQ(log.lines.size(), 2u);

    Picture p(2, 1, {10, 20, 30, 40});
    RXGraphics::blendAlpha(p.get());
    // The flag has to follow the bytes, because other code can tell from it alone whether the
    // channels are already multiplied.
    EXPECT_TRUE(p.get()->isPremultipliedAlpha());
    RXGraphics::unblendAlpha(p.get());
    EXPECT_FALSE(p.get()->isPremultipliedAlpha());
}

TEST(GraphicsPixels, GetAndSetCheckTheirCoordinates) {
    Picture p(3, 2);
    RXGraphics::setImagePointColor(p.get(), 2, 1, {1, 2, 3, 4});
    // Pixel (2, 1) of a 3 x 2 picture is the last one: its alpha sits at byte (1 x 3 + 2) x 4 + 3
    // = 23 of 24.
    EXPECT_EQ(p.bytes()[static_cast<std::size_t>((1 * 3 + 2) * 4 + 3)], 4) << "row-major, 4 bytes a pixel";
    EXPECT_EQ(RXGraphics::getImagePointColor(p.get(), 2, 1), eng::Color4B(1, 2, 3, 4));
    eng::Color4B out{9, 9, 9, 9};
    RXGraphics::getImagePointColor(p.get(), 2, 1, &out);
    EXPECT_EQ(out, eng::Color4B(1, 2, 3, 4));
    // A null target for the colour has to be accepted; the test passes by getting past this line.
    RXGraphics::getImagePointColor(p.get(), 0, 0, nullptr);

    LogCapture log;
    const std::vector<std::uint8_t> before = p.bytes();
    // One point just outside each of the four edges. The reads must give the default colour.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        RXGraphics::setImagePointColor(p.get(), x, y, {7, 7, 7, 7});
        EXPECT_EQ(RXGraphics::getImagePointColor(p.get(), x, y), eng::Color4B()) << x << "," << y;
    }
    EXPECT_EQ(p.bytes(), before);
    // Four points, each with one refused write and one refused read, make 8 lines.
    EXPECT_EQ(log.lines.size(), 8u);
}

// Pictures drawn as text: '.' open white, '#' black, 'r' red, 'F' the fill.
const eng::Color4B kOpen{255, 255, 255, 255};
const eng::Color4B kBlack{0, 0, 0, 255};
const eng::Color4B kRed{255, 0, 0, 255};
const eng::Color4B kFill{0, 200, 0, 255};

// The first row sets the width, so no other row may be shorter. A character that is not in the
// legend is drawn as open white.
Picture draw(const std::vector<std::string>& rows) {
    Picture p(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            const char ch = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const eng::Color4B c = ch == '#' ? kBlack : ch == 'r' ? kRed : ch == 'F' ? kFill : kOpen;
            RXGraphics::setImagePointColor(p.get(), x, y, c);
        }
    }
    return p;
}

// A colour outside the legend becomes '?', so a pixel with a slightly wrong colour cannot pass for
// a known one.
std::vector<std::string> text(const Picture& p) {
    std::vector<std::string> rows;
    for (int y = 0; y < p.height(); ++y) {
        std::string row;
        for (int x = 0; x < p.width(); ++x) {
            const eng::Color4B c = p.at(x, y);
            row += c == kBlack ? '#' : c == kRed ? 'r' : c == kFill ? 'F' : c == kOpen ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// A fill with kFill from start, with black as the border colour; before and after use the legend
// of draw.
struct FillCase {
    const char* name;
    std::vector<std::string> before;
    eng::Point start;
    int tolerance;
    std::vector<std::string> after;
};

// In an open picture the first and last column and row stay unpainted, unless the start lies in
// such a row: the start row's own run is painted even there. Starts are first moved into the
// picture, so (100, 100) becomes (5, 4) in a 6 x 5 picture, and fractions are cut, 2.9 to 2. The
// tolerance is held against the summed channel differences; 1020 is 4 x 255, the largest possible
// sum, so every pixel is a border.
TEST(GraphicsFill, ScanlineFillCases) {
    const std::vector<eng::Color4B> black = {kBlack};
    const FillCase cases[] = {
        {"open picture from the middle: no edge column or row",
         {"......", "......", "......", "......", "......"}, {3, 2}, 0,
         {"......", ".FFFF.", ".FFFF.", ".FFFF.", "......"}},
        {"start clamped to (0, 0) paints row 0 from column 0",
         {"......", "......", "......", "......", "......"}, {-5, -3}, 0,
         {"FFFFF.", ".FFFF.", ".FFFF.", ".FFFF.", "......"}},
        {"start beyond the far corner paints the last row",
         {"......", "......", "......", "......", "......"}, {100, 100}, 0,
         {"......", ".FFFF.", ".FFFF.", ".FFFF.", ".FFFF."}},
        {"fractional start",
         {"......", "......", "......", "......", "......"}, {2.9f, 2.9f}, 0,
         {"......", ".FFFF.", ".FFFF.", ".FFFF.", "......"}},
        {"ring keeps the fill inside",
         {"........", ".######.", ".#....#.", ".#.##.#.", ".#....#.", ".######.", "........"}, {2, 2}, 0,
         {"........", ".######.", ".#FFFF#.", ".#F##F#.", ".#FFFF#.", ".######.", "........"}},
        {"start on a border: nothing to its right, the run to its left and what it reaches",
         {"...#..", "...#..", "...#..", "...#..", "...#.."}, {3, 2}, 0,
         {"...#..", ".FF#..", ".FF#..", ".FF#..", "...#.."}},
        {"start on a border: the right side is painted when the left run reaches it",
         {"......", "...#..", "...#..", "...#..", "......", "......"}, {3, 2}, 0,
         {"......", ".FF#F.", ".FF#F.", ".FF#F.", ".FFFF.", "......"}},
        {"tolerance 0 stops only at black",
         {"......", "..r#..", "......", "......"}, {1, 1}, 0,
         {"......", ".FF#F.", ".FFFF.", "......"}},
        {"tolerance 1020 makes every pixel a border",
         {"......", "......", "......", "......"}, {2, 2}, 1020,
         {"......", "......", "......", "......"}},
        {"region already filled: only the start row's run",
         {"......", ".FFFF.", ".F##F.", ".FFFF.", "......"}, {2, 1}, 0,
         {"......", ".FFFF.", ".F##F.", ".FFFF.", "......"}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case draws its own picture, as the fill works in place.
        Picture p = draw(c.before);
        RXGraphics::fillColor(p.get(), c.start, kFill, black, c.tolerance);
        EXPECT_EQ(text(p), c.after);
    }
}

TEST(GraphicsFill, ToleranceAndBorderLists) {
    // Red is 255 from black, white 765: a tolerance of 255 stops at red.
    const std::vector<std::string> before = {"......", "..r...", "..r...", "......"};
    Picture stops = draw(before);
    // The limit is included: distance 255 at tolerance 255 is a border, at 254 below it is not and
    // red is painted over. The far side stays open because the rows above and below the red pixels
    // are edge rows.
    RXGraphics::fillColor(stops.get(), {1, 1}, kFill, kBlack, 255);
    EXPECT_EQ(text(stops), (std::vector<std::string>{"......", ".Fr...", ".Fr...", "......"}));
    Picture passes = draw(before);
    RXGraphics::fillColor(passes.get(), {1, 1}, kFill, kBlack, 254);
    EXPECT_EQ(text(passes), (std::vector<std::string>{"......", ".FFFF.", ".FFFF.", "......"}));
    Picture all = draw(before);
    RXGraphics::fillColor(all.get(), {1, 1}, kFill, kBlack, 765);
    EXPECT_EQ(text(all), before) << "white is within 765 of black";

    const std::vector<std::string> walls = {"..r#..", "..r#..", "..r#..", "..r#.."};
    // Each listed colour is a border by itself, so the fill from column 4 is held by black on its
    // left and by the unpainted last column on its right.
    Picture listed = draw(walls);
    RXGraphics::fillColor(listed.get(), {4, 1}, kFill, std::vector<eng::Color4B>{kRed, kBlack}, 0);
    EXPECT_EQ(text(listed), (std::vector<std::string>{"..r#..", "..r#F.", "..r#F.", "..r#.."}));
    // With red left out of the list, the fill runs over it and stops at the black column behind
    // it.
    Picture blackOnly = draw(walls);
    RXGraphics::fillColor(blackOnly.get(), {1, 1}, kFill, std::vector<eng::Color4B>{kBlack}, 0);
    EXPECT_EQ(text(blackOnly), (std::vector<std::string>{"..r#..", ".FF#..", ".FF#..", "..r#.."}));

    Picture none = draw(walls);
    RXGraphics::fillColor(none.get(), {1, 1}, kFill, std::vector<eng::Color4B>{}, 0);
    EXPECT_EQ(text(none), (std::vector<std::string>{"..r#..", ".FFFF.", ".FFFF.", "..r#.."}))
        << "no border colours, no border pixels";
}

// In row 1 the open runs are 0 to 1, 3 to 4, 6 to 7 and 9. The first three are closed by black at
// 2, the fill at 5 and black at 8, and the closing pixel is the seed; the last one ends with the
// range, so its seed is 9 itself.
TEST(GraphicsFill, EachOpenRunGivesOneSeedAtItsClosingPixelOrTheRangeEnd) {
    Picture p = draw({"..........", "..#..F..#.", ".........."});
    RXGraphics::SeedStack seeds;
    RXGraphics::searchNewSeed(p.get(), seeds, 0, 9, 1, kFill, {kBlack}, 0);
    EXPECT_EQ(seeds, (RXGraphics::SeedStack{{2, 1}, {5, 1}, {8, 1}, {9, 1}}));

    seeds.clear();
    // Nothing closes the run within 3 to 4, so the seed is the end of the range and not the filled
    // pixel at 5.
    RXGraphics::searchNewSeed(p.get(), seeds, 3, 4, 1, kFill, {kBlack}, 0);
    EXPECT_EQ(seeds, (RXGraphics::SeedStack{{4, 1}}));

    seeds.clear();
    RXGraphics::searchNewSeed(p.get(), seeds, 0, 9, 0, kFill, {kBlack}, 0);
    RXGraphics::searchNewSeed(p.get(), seeds, 0, 9, 2, kFill, {kBlack}, 0);
    // This row is searched, but at tolerance 1020 every pixel is a border and no run ever opens.
    RXGraphics::searchNewSeed(p.get(), seeds, -50, 50, 1, kFill, {kBlack}, 1020);
    EXPECT_TRUE(seeds.empty()) << "first and last rows are not searched";
    // The range -50 to 50 is cut to 0 to 9 and gives the same four seeds as the first search.
    RXGraphics::searchNewSeed(p.get(), seeds, -50, 50, 1, kFill, {kBlack}, 0);
    EXPECT_EQ(seeds.size(), 4u) << "the range is kept inside the picture";
}

TEST(GraphicsFill, EmptyPictureReturnsAtOnce) {
    eng::Image empty;
    RXGraphics::fillColor(&empty, {0, 0}, kFill, kBlack, 0);
    RXGraphics::SeedStack seeds;
    RXGraphics::searchNewSeed(&empty, seeds, 0, 5, 1, kFill, {kBlack}, 0);
    EXPECT_TRUE(seeds.empty());
    // With one row and one column, the pixel is at once first and last, and even the start's own
    // run paints nothing.
    Picture single = onePixel(kOpen);
    RXGraphics::fillColor(single.get(), {0, 0}, kFill, kBlack, 0);
    EXPECT_EQ(single.at(0, 0), kOpen) << "a one-pixel picture is all edge";
    LogCapture log;
    RXGraphics::fillColor(nullptr, {0, 0}, kFill, kBlack, 0);
    EXPECT_FALSE(log.lines.empty());
}

}  // namespace
