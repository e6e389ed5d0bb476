/*
 * Converts text between standard UTF-8 and the JVM's modified form, one code point at a time. Both
 * directions run the same loop: next() decodes a code point and moves the index on, the caller
 * splits or joins surrogate pairs, and append() encodes the result. next() moves on by at least
 * one byte whatever it meets, so the loops end on malformed input too.
 */
#include "engine/jni/ModifiedUtf8.h"

#include <cstdint>

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Reads one code point; on a malformed sequence consumes one byte and gives
// U+FFFD. `allowSurrogates` accepts three-byte surrogates (modified UTF-8)
// and the two-byte form of U+0000.
char32_t next(std::string_view s, std::size_t& i, bool allowSurrogates) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
    const std::uint8_t b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t c = 0;
    // Smallest value that needs this many bytes. Anything lower is an overlong form and is
    // refused: C1 81 would decode to 0x41, which fits in one byte.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0 && !allowSurrogates) {
        len = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        // A stray continuation byte, or a four-byte lead while reading modified UTF-8, which has
        // no such form; each of those four bytes then gives its own U+FFFD.
        ++i;
        return kReplacement;
    }
    if (i + len > s.size()) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const std::uint8_t b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    const bool modifiedNul = allowSurrogates && len == 2 && c == 0;
    if ((c < min && !modifiedNul) || c > 0x10FFFF || (isSurrogate(c) && !allowSurrogates)) {
        ++i;
        return kReplacement;
    }
    i += len;
    return c;
}

// Does not refuse surrogates: they take the three-byte branch, which utf8ToModifiedUtf8 relies on
// to write its pairs.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string utf8ToModifiedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next(utf8, i, false);
        if (c == 0) {
            // A plain zero byte would end the text early for JNI functions that take a
            // zero-terminated string.
            out += "\xC0\x80";
        } else if (c >= 0x10000) {
            // U+1F600 gives v = 0xF600, so the pair is 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00 +
            // 0x200): six bytes in place of four.
            const char32_t v = c - 0x10000;
            append(out, 0xD800 + (v >> 10));
            append(out, 0xDC00 + (v & 0x3FF));
        } else {
            append(out, c);
        }
    }
    return out;
}

std::string modifiedUtf8ToUtf8(std::string_view modified) {
    std::string out;
    out.reserve(modified.size());
    for (std::size_t i = 0; i < modified.size();) {
        const char32_t c = next(modified, i, true);
        if (c >= 0xD800 && c <= 0xDBFF) {
            // Looks ahead with a copy of the index. If no low surrogate follows, i stays just past
            // the high one and the next round reads what follows in its own right, so only the
            // lone surrogate is lost.
            std::size_t j = i;
            if (j < modified.size()) {
                const char32_t low = next(modified, j, true);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    append(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                    i = j;
                    continue;
                }
            }
            append(out, kReplacement);
        } else if (isSurrogate(c)) {
            append(out, kReplacement);
        } else {
            append(out, c);
        }
    }
    return out;
}

}  // namespace eng
