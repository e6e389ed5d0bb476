/*
 * Pins down how RXUtils builds numbered file names, lists of such names and marker suffixes,
 * mostly at the exact lengths where a result stops fitting. A text that is too long comes back
 * empty and is logged, not cut short. The name builders share one rule for number widths, which a
 * table checks first. Lists are raw arrays that the caller hands back to deleteFileList with their
 * count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/RXUtils.h"
#include "support/LogCapture.h"

using testsupport::LogCapture;

namespace {

// The last field is the expected text of the number alone, so the same row serves functions that
// add different text around it.
struct WidthCase {
    int width;
    int n;
    const char* number;
};

// The width goes into the conversion with two digits: below 10 it is a zero
// pad, from 10 on a blank pad, negative a left-aligned blank pad.
const WidthCase kWidths[] = {
    {2, 5, "05"},      {0, 5, "5"},   {9, 5, "000000005"}, {10, 5, "         5"}, {-3, 5, "5  "},
    {2, 123, "123"},   {3, -5, "-05"}, {12, 7, "           7"}, {-10, 1, "1         "},
};

// The width is a minimum, so 123 at width 2 stays whole, and a minus sign counts towards it, so -5
// at width 3 becomes "-05".
TEST(UtilsFileNames, NumberWidthRule) {
    for (const WidthCase& c : kWidths) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " number " << c.n);
        EXPECT_EQ(RXUtils::createFileName("p_", c.n, c.width, nullptr), std::string("p_") + c.number + ".png");
        EXPECT_EQ(RXUtils::stringAddInt("s", c.n, c.width), std::string("s") + c.number);
        std::string s = "t";
        // A std::string variable selects the overload that appends in place, while the literal
        // above selects the one that returns a new string.
        RXUtils::stringAddInt(s, c.n, c.width);
        EXPECT_EQ(s, std::string("t") + c.number);
    }
}

TEST(UtilsFileNames, PatternsWithSuffixesAndLists) {
    // A null suffix stands for ".png", whereas an empty one adds nothing. A null prefix counts as
    // empty text.
    EXPECT_EQ(RXUtils::createFileName("tool_", 5, 2, nullptr), "tool_05.png");
    EXPECT_EQ(RXUtils::createFileName("tool_", 5, 2, ".jpg"), "tool_05.jpg");
    EXPECT_EQ(RXUtils::createFileName(nullptr, 5, 2, ""), "05");
    EXPECT_EQ(RXUtils::createFileName("p", 1, 1, "%d%s"), "p1%d%s") << "a suffix is text, not format";
    EXPECT_EQ(RXUtils::createFileNameSuffix("x_", 1, 2, 2), "x_01-02.png");
    // Left alignment puts the blanks after each number, so they end up inside the name.
    EXPECT_EQ(RXUtils::createFileNameSuffix("x_", 1, 2, -3), "x_1  -2  .png");

    // The arguments after the prefix are count, first number and width, so three names from 9 on
    // cross from the padded "09" to "10".
    char** list = RXUtils::createFileList("f", 3, 9, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list[0], "f09.png");
    EXPECT_STREQ(list[1], "f10.png");
    EXPECT_STREQ(list[2], "f11.png");
    RXUtils::deleteFileList(list, 3);
}

TEST(UtilsFileNames, FileNameNumberPartHasTwentyNineCharacters) {
    LogCapture log;
    // number + suffix: 25 + 4 fits, 26 + 4 does not.
    EXPECT_EQ(RXUtils::createFileName("p", 1, 25, nullptr).size(), 1u + 25 + 4);
    EXPECT_TRUE(log.lines.empty());
    // One character over the limit empties the whole result, prefix included.
    EXPECT_EQ(RXUtils::createFileName("p", 1, 26, nullptr), "");
    EXPECT_EQ(log.lines.size(), 1u);
    // A long prefix is not part of the limit.
    EXPECT_EQ(RXUtils::createFileName(std::string(200, 'a').c_str(), 1, 2, nullptr).size(), 206u);
}

TEST(UtilsFileNames, FileNamePatternHasNineteenCharacters) {
    LogCapture log;
    // "%02d" and the suffix: 4 + 15 fits, 4 + 16 does not.
    EXPECT_EQ(RXUtils::createFileName("p", 1, 2, "123456789012345"), "p01123456789012345");
    // The number and suffix come to just 18 characters here, well under 29, so it is the pattern
    // limit that rejects the name.
    EXPECT_EQ(RXUtils::createFileName("p", 1, 2, "1234567890123456"), "");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(UtilsFileNames, TwoNumberNameHasNineteenCharacters) {
    LogCapture log;
    // "a-b.png": 7 + 1 + 7 + 4 fits, 8 + 1 + 8 + 4 does not.
    EXPECT_EQ(RXUtils::createFileNameSuffix("", 1, 2, 7), "0000001-0000002.png");
    EXPECT_EQ(RXUtils::createFileNameSuffix("", 1, 2, 8), "");
    // The limit applies to the digits really written, not to the width: 7 + 1 + 8 + 4 = 20 is one
    // too many even at width 1.
    EXPECT_EQ(RXUtils::createFileNameSuffix("", 1234567, 12345678, 1), "");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(UtilsFileNames, ListTextsHaveNinetyNineCharacters) {
    LogCapture log;
    const std::string fits(93, 'p');  // 93 + "05" + ".png" = 99
    char** list = RXUtils::createFileList(fits.c_str(), 2, 5, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list[0]), fits + "05.png");
    EXPECT_EQ(std::strlen(list[1]), 99u);
    RXUtils::deleteFileList(list, 2);
    EXPECT_TRUE(log.lines.empty());

    const std::string tooLong(94, 'p');
    list = RXUtils::createFileList(tooLong.c_str(), 1, 5, 2);
    ASSERT_NE(list, nullptr);
    // An entry that does not fit becomes an empty string, but the list itself exists and still has
    // to be deleted.
    EXPECT_STREQ(list[0], "");
    RXUtils::deleteFileList(list, 1);
    EXPECT_EQ(log.lines.size(), 1u);

    // "f", 96 characters of number and ".png" come to 101, over the 99 allowed.
    list = RXUtils::createFileList("f", 1, 1, 96);
    EXPECT_STREQ(list[0], "") << "a number as wide as the buffer";
    RXUtils::deleteFileList(list, 1);
}

TEST(UtilsFileNames, EmptyOrNegativeListsAreNothing) {
    EXPECT_EQ(RXUtils::createFileList("f", 0, 1, 2), nullptr);
    EXPECT_EQ(RXUtils::createFileList("f", -3, 1, 2), nullptr);
    RXUtils::deleteFileList(nullptr, 5);
    RXUtils::deleteFileList(nullptr, -1);
    LogCapture log;
    char** list = RXUtils::createFileList("f", 1, 1, 2);
    // A negative count is logged and leaves the list with the caller, who then frees it with its
    // true count of 1.
    RXUtils::deleteFileList(list, -1);
    EXPECT_FALSE(log.lines.empty());
    RXUtils::deleteFileList(list, 1);
}

struct SuffixCase {
    const char* path;
    const char* marker;
    const char* removed;
    const char* added;  // with extra "2"
};

// Removal drops the last marker in the file name along with what follows it up to the extension,
// so "pic_hd_x.png" becomes "pic.png". A marker in a directory name such as "a_hd/" stays. Adding
// first removes an old marker, so "pic_hd.png" gets "_hd2" and not a second "_hd".
TEST(UtilsFileNames, MarkerSuffixesComeOffAndGoOnBeforeTheExtension) {
    const SuffixCase cases[] = {
        {"dir/pic_hd.png", "_hd", "dir/pic.png", "dir/pic_hd2.png"},
        {"pic_hd.png", "_hd", "pic.png", "pic_hd2.png"},
        {"dir/pic.png", "_hd", "dir/pic.png", "dir/pic_hd2.png"},
        {"dir/pic_hd_x.png", "_hd", "dir/pic.png", "dir/pic_hd2.png"},
        {"a_hd/pic.png", "_hd", "a_hd/pic.png", "a_hd/pic_hd2.png"},
        {"a.b/pic_hd", "_hd", "a.b/pic", "a_hd2.b/pic"},
        {"pic_hd", "_hd", "pic_hd", "pic_hd"},
        {"x_hd.a_hd.png", "_hd", "x_hd.a.png", "x_hd.a_hd2.png"},
    };
    for (const SuffixCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RXUtils::removeFileSuffix(c.path, c.marker), c.removed);
        EXPECT_EQ(RXUtils::addFileSuffix(c.path, c.marker, "2"), c.added);
        // The integer overload must agree with the text one.
        EXPECT_EQ(RXUtils::addFileSuffix(c.path, c.marker, 2), c.added);
    }
    EXPECT_EQ(RXUtils::addFileSuffix("p.png", "_s", -12), "p_s-12.png");
    // A null path gives an empty string, and a null marker returns the path unchanged.
    EXPECT_EQ(RXUtils::removeFileSuffix(nullptr, "_hd"), "");
    EXPECT_EQ(RXUtils::removeFileSuffix("a_hd.png", nullptr), "a_hd.png");
}

}  // namespace
