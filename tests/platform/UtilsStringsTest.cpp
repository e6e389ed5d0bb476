/*
 * Pins the string helpers of RXUtils: splitting, comparing, replacing, and moving texts between
 * vectors and C arrays. Many helpers take both std::string and C strings, so the tests call both
 * forms and also pass null. A null text matches nothing and splits into nothing, while a null
 * replacement or array element counts as an empty text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RXUtils.h"

namespace {

using Pieces = std::vector<std::string>;

struct SplitCase {
    const char* text;
    const char* separators;
    Pieces pieces;
};

TEST(UtilsStrings, SplitCountsARunOfSeparatorsAsOne) {
    // A run of separators at the start yields one empty piece, but a run at the end yields none,
    // so "," gives a single empty piece. Each character of the separator text counts by itself: in
    // "c ;d" the blank and the semicolon form one run. With no separators the text stays whole.
    const SplitCase cases[] = {
        {"a,,b", ",", {"a", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {"a,,", ",", {"a"}},
        {"", ",", {""}},
        {",", ",", {""}},
        {"a", ",", {"a"}},
        {"a b;c ;d", " ;", {"a", "b", "c", "d"}},
        {"abc", "", {"abc"}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" by \"" + c.separators + "\"");
        Pieces out = {"before"};
        RXUtils::split(std::string(c.text), c.separators, out);
        Pieces expected = {"before"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << "pieces are appended";
        Pieces fromC;
        RXUtils::split(c.text, c.separators, fromC);
        EXPECT_EQ(fromC, c.pieces);
    }
    Pieces none;
    RXUtils::split(static_cast<const char*>(nullptr), ",", none);
    EXPECT_TRUE(none.empty());
}

TEST(UtilsStrings, EqualsStartAndEnd) {
    // The suffix occurs twice, so a check that looked only at its first occurrence would wrongly
    // say no.
    const std::string s = "a.png.png";
    EXPECT_TRUE(RXUtils::endWith(s, ".png"));
    EXPECT_TRUE(RXUtils::endWith("a.png.png", ".png"));
    EXPECT_TRUE(RXUtils::endWith(s, ""));
    // The text is shorter than the suffix; subtracting the lengths without a check would wrap
    // around.
    EXPECT_FALSE(RXUtils::endWith("png", ".png"));
    EXPECT_TRUE(RXUtils::startWith(s, "a.p"));
    EXPECT_FALSE(RXUtils::startWith("a", "ab"));
    EXPECT_TRUE(RXUtils::equals(s, "a.png.png"));
    EXPECT_FALSE(RXUtils::equals("a", "a "));
    for (bool b : {RXUtils::equals(nullptr, nullptr), RXUtils::equals(s, nullptr), RXUtils::startWith(nullptr, ""),
                   RXUtils::startWith(s, nullptr), RXUtils::endWith(nullptr, ""), RXUtils::endWith(s, nullptr)}) {
        EXPECT_FALSE(b) << "a null text matches nothing";
    }
}

TEST(UtilsStrings, ReplaceTakesTheFirstOccurrence) {
    std::string s = "a-b-c";
    EXPECT_TRUE(RXUtils::replace(s, "-", "+"));
    EXPECT_EQ(s, "a+b-c");
    EXPECT_FALSE(RXUtils::replace(s, "x", "y"));
    EXPECT_FALSE(RXUtils::replace(s, "", "y"));
    EXPECT_EQ(s, "a+b-c");
    // A null replacement removes the match: "a+b-c" loses "+b" and becomes "a-c".
    EXPECT_TRUE(RXUtils::replace(s, "+b", nullptr));
    EXPECT_EQ(s, "a-c");
    EXPECT_EQ(RXUtils::replace("one two two", "two", "2"), "one 2 two");
    EXPECT_EQ(RXUtils::replace(nullptr, "a", "b"), "");
}

TEST(UtilsStrings, ReplaceAllIsOnePassFromTheLeft) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    };
    // In "aaaa" the two pairs each become "a", giving "aa". Searching the result again would
    // shrink it to "a", and for "a" to "aa" it would never end.
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "a", "aa", "aaaaaa"},  // what is put in is not searched again
        {"aaaa", "aa", "a", "aa"},
        {"xyz", "q", "r", "xyz"},
        {"a.b.c", ".", "", "abc"},
    };
    for (const Case& c : cases) {
        std::string s = c.text;
        // True means that the arguments were usable, not that something was found: the "xyz" row
        // has no match and still returns true, unlike replace.
        EXPECT_TRUE(RXUtils::replaceAll(s, c.from, c.to));
        EXPECT_EQ(s, c.result) << c.text << " " << c.from << " -> " << c.to;
    }
    std::string s = "abc";
    EXPECT_FALSE(RXUtils::replaceAll(s, "", "x"));
    EXPECT_FALSE(RXUtils::replaceAll(s, nullptr, "x"));
    EXPECT_EQ(s, "abc");
}

TEST(UtilsStrings, VectorsAndArrays) {
    std::vector<std::string> v = {"a", "bb"};
    const char* out[2] = {nullptr, nullptr};
    RXUtils::vectorToArray(v, out);
    // The array receives pointers into the vector's own strings, not copies, so they hold only
    // while the vector and its strings stay unchanged.
    EXPECT_EQ(out[0], v[0].c_str());
    EXPECT_STREQ(out[1], "bb");

    std::vector<std::string> to = {"x", "y"};
    // The flag chooses the end: true appends behind the target's elements, false puts the source
    // in front of them. The source keeps its order either way.
    RXUtils::vectorCopy(v, to, true);
    EXPECT_EQ(to, (std::vector<std::string>{"x", "y", "a", "bb"}));
    to = {"x", "y"};
    RXUtils::vectorCopy(v, to, false);
    EXPECT_EQ(to, (std::vector<std::string>{"a", "bb", "x", "y"}));
    // Source and target are the same vector, so growing it may move the very elements being read.
    // All four must still arrive twice.
    RXUtils::vectorCopy(to, to, true);
    EXPECT_EQ(to.size(), 8u) << "copying a vector onto itself doubles it";

    const char* values[] = {"p", nullptr, "q"};
    std::vector<std::string> got = {"0"};
    RXUtils::arrayToVector(values, 3, got);
    EXPECT_EQ(got, (std::vector<std::string>{"0", "p", "", "q"}));
    // A count of zero, a negative count and a null array each leave the vector as it is.
    RXUtils::arrayToVector(values, 0, got);
    RXUtils::arrayToVector(values, -2, got);
    RXUtils::arrayToVector(nullptr, 3, got);
    EXPECT_EQ(got.size(), 4u);
}

}  // namespace
