/*
 * Feeds tables of good and malformed texts to the parsers for positions, colours and integer
 * lists. Each parser has its own way to fail: a position leaves the caller's variables alone, a
 * colour becomes black, and a list simply gains no numbers. Pieces that are not numbers read as 0
 * instead of counting as failures.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "platform/RXUtils.h"
#include "support/LogCapture.h"

using testsupport::LogCapture;

namespace {

struct PositionCase {
    const char* text;
    float x;
    float y;
};

// No text in the table yields this value, so finding it afterwards means the parser did not write.
constexpr float kUntouched = 77.f;

TEST(UtilsParsers, PositionIsReadBetweenTheOuterCharactersAroundTheFirstComma) {
    // The first and last characters are dropped without a look at what they are, so "(1,2)" works
    // like "{1,2}". The first comma needs something on both sides, which ",5}" and "{5," lack.
    // Numbers beyond the float range stop at FLT_MAX.
    const PositionCase cases[] = {
        {"{12.5,-3}", 12.5f, -3.f},
        {"{0,0}", 0.f, 0.f},
        {"(1,2)", 1.f, 2.f},
        {"{1,2,3}", 1.f, 2.f},  // "2,3" without its last character reads as 2
        {"{,}", 0.f, 0.f},
        {"{a,b}", 0.f, 0.f},
        {"{1e39,-1e39}", FLT_MAX, -FLT_MAX},
        {"{1 2}", kUntouched, kUntouched},
        {"", kUntouched, kUntouched},
        {",5}", kUntouched, kUntouched},
        {"{5,", kUntouched, kUntouched},
    };
    LogCapture log;
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.text);
        float x = kUntouched;
        float y = kUntouched;
        RXUtils::parsePositionCString(c.text, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        eng::String s(c.text);
        // Without this reset, the values from the first call would hide a second call that wrote
        // nothing.
        x = y = kUntouched;
        RXUtils::parsePositionString(&s, x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    EXPECT_EQ(log.lines.size(), 4u) << "the two short texts, each read twice";
    float x = kUntouched;
    float y = kUntouched;
    RXUtils::parsePositionCString(nullptr, x, y);
    RXUtils::parsePositionString(nullptr, x, y);
    EXPECT_EQ(x, kUntouched);
}

struct ColorCase {
    const char* text;
    eng::Color3B color;
};

TEST(UtilsParsers, ColourHasThreeBarSeparatedBytes) {
    // Two bars are required, so "255|128" is black as a whole, while a fourth part is ignored.
    // Only the low byte of a number is kept: 256 gives 0, and both -1 and 511 give 255.
    const ColorCase cases[] = {
        {"255|128|0", {255, 128, 0}},
        {"1|2|3|4", {1, 2, 3}},
        {"256|-1|511", {0, 255, 255}},  // the low 8 bits
        {"x|2|", {0, 2, 0}},
        {"||", {0, 0, 0}},
        {"99999999999|1|1", {255, 1, 1}},
        {"255|128", {0, 0, 0}},
        {"255", {0, 0, 0}},
        {"", {0, 0, 0}},
    };
    for (const ColorCase& c : cases) {
        eng::String s(c.text);
        EXPECT_EQ(RXUtils::parseColorString(&s), c.color) << c.text;
    }
    EXPECT_EQ(RXUtils::parseColorString(nullptr), eng::Color3B::black());
}

struct IntListCase {
    const char* text;
    std::vector<int> numbers;
};

TEST(UtilsParsers, IntegerListIsReadPieceByPiece) {
    // A comma directly at the start of a piece does not end it. In ",5" the whole text is
    // therefore one piece, which reads as 0, and the 5 is lost. A comma at the very end adds
    // nothing.
    const IntListCase cases[] = {
        {"3,12,7", {3, 12, 7}},
        {"5", {5}},
        {"", {}},
        {"5,", {5}},
        {"5,,3", {5, 0}},  // the empty piece joins ",3"
        {",5", {0}},
        {"a,2", {0, 2}},
        {" 4, 5", {4, 5}},
        {"-1,-2", {-1, -2}},
        {"1,2,", {1, 2}},
    };
    for (const IntListCase& c : cases) {
        // The number already in the vector shows that the parser appends and does not clear.
        std::vector<int> out = {100};
        RXUtils::parseIntString(c.text, out);
        std::vector<int> expected = {100};
        expected.insert(expected.end(), c.numbers.begin(), c.numbers.end());
        EXPECT_EQ(out, expected) << c.text;
    }
    std::vector<int> none;
    RXUtils::parseIntString(nullptr, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
