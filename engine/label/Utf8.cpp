/*
 * Decodes one sequence per turn: the lead byte gives the length and the first bits, and each
 * continuation byte adds six more. Each turn consumes at least one byte, so malformed input cannot
 * stall the loop.
 */
#include "engine/label/Utf8.h"

namespace eng {

std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this length; anything below it is an overlong form,
        // such as C0 80 for zero.
        char32_t least = 0;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
            least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
            least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
            least = 0x10000;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j <= static_cast<std::size_t>(extra) && i + j < n; ++j) {
            const auto b = static_cast<unsigned char>(text[i + j]);
            if ((b & 0xC0) != 0x80) break;
            // E4 B8 AD runs 0x4, 0x138, 0x4E2D.
            cp = (cp << 6) | (b & 0x3F);
        }
        // A sequence cut short by the end or by another byte leaves j too small; surrogates are
        // refused too.
        if (j != static_cast<std::size_t>(extra) + 1 || cp < least || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
            i += j;  // skip the lead byte and the continuation bytes seen
            continue;
        }
        out.push_back(cp);
        i += j;
    }
    return out;
}

}  // namespace eng
