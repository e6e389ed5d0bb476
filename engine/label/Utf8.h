#pragma once

#include <string>
#include <string_view>

namespace eng {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code points of a UTF-8 text; a malformed sequence becomes one
// replacement character and decoding goes on after it.
std::u32string decodeUtf8(std::string_view text);

}  // namespace eng
