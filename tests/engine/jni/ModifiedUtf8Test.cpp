/*
 * Checks the conversions between standard UTF-8 and the modified form JNI uses, in which NUL is C0
 * 80 and a character past U+FFFF is a surrogate pair of three bytes each. Valid text is run both
 * ways; malformed text one way, since a replacement cannot be undone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/jni/ModifiedUtf8.h"

namespace {

struct Case {
    const char* name;
    std::string utf8;
    std::string modified;
};

// Both directions where the text is valid on both sides.
TEST(ModifiedUtf8, ConvertsBothWays) {
    // For U+1F600 the pair is D83D DE00, hence ED A0 BD and ED B8 80.
    const Case cases[] = {
        {"ascii", "done,7", "done,7"},
        {"two bytes", "\xC3\xA9", "\xC3\xA9"},
        {"chinese", "\xE5\xAE\xA2\xE6\x9C\x8D", "\xE5\xAE\xA2\xE6\x9C\x8D"},
        {"past the basic plane", "\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},
        {"nul", std::string("a\0b", 3), "a\xC0\x80" "b"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::utf8ToModifiedUtf8(c.utf8), c.modified) << c.name;
        EXPECT_EQ(eng::modifiedUtf8ToUtf8(c.modified), c.utf8) << c.name;
    }
}

TEST(ModifiedUtf8, MalformedInputBecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    // Each rejected byte gives one replacement: E5 AE, cut short, gives two.
    const Case cases[] = {
        {"stray continuation", "a\x80" "b", "a" + fffd + "b"},
        {"cut short", "a\xE5\xAE", "a" + fffd + fffd},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"invalid lead", "\xFF", fffd},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::utf8ToModifiedUtf8(c.utf8), c.modified) << c.name;

    // From the VM's side: lone surrogates and four-byte forms are not valid.
    EXPECT_EQ(eng::modifiedUtf8ToUtf8("\xED\xA0\xBD" "x"), fffd + "x");
    // A lone surrogate counts as one unit here, so three bytes give one replacement, not three.
    EXPECT_EQ(eng::modifiedUtf8ToUtf8("\xED\xB8\x80"), fffd);
    EXPECT_EQ(eng::modifiedUtf8ToUtf8("\xF0\x9F\x98\x80"), fffd + fffd + fffd + fffd);
}

}  // namespace
