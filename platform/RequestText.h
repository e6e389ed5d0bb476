#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Building the request texts of the bridge. The Java side splits them at
// their separators and the original buffers had fixed sizes, so a text that
// would not have fitted or a field holding its separator is not sent; each
// refusal is logged with the operation's name.
namespace requesttext {

// A null text travels as "".
inline std::string field(const char* text) { return text ? std::string(text) : std::string(); }

inline const char* flag(bool b) { return b ? "1" : "0"; }

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The text and its closing zero fit a buffer of `bufferSize` bytes.
bool fits(const std::string& text, std::size_t bufferSize, const char* operation);

// No field holds the separator.
bool separable(std::initializer_list<std::string_view> fields, char separator, const char* operation);

// A character field: not the separator and not a zero byte.
bool separableChar(char c, char separator, const char* operation);

std::string join(std::initializer_list<std::string_view> fields, char separator);

}  // namespace requesttext
