/*
 * Formats, checks and joins the texts of requests. The checks log a refusal and return false,
 * leaving it to the caller to stop. join looks for no separators itself, so fields have to pass
 * separable before they are joined.
 */
#include "platform/RequestText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"

namespace requesttext {

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring pass uses up the list it reads, so it gets a copy and args stays fresh for the
    // writing pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // A negative n is a formatting error; like an empty text, it gives "".
    if (n > 0) {
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, args);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    return out;
}

bool fits(const std::string& text, std::size_t bufferSize, const char* operation) {
    // A buffer of 10 bytes takes nine characters; ten are refused.
    if (text.size() + 1 <= bufferSize) return true;
    eng::engineLog("RXUtils::%s: text of %zu bytes exceeds its %zu-byte limit, not sent", operation, text.size(),
                   bufferSize - 1);
    return false;
}

bool separable(std::initializer_list<std::string_view> fields, char separator, const char* operation) {
    for (std::string_view f : fields) {
        if (f.find(separator) != std::string_view::npos) {
            eng::engineLog("RXUtils::%s: a field holds the separator \"%c\", not sent", operation, separator);
            return false;
        }
    }
    return true;
}

bool separableChar(char c, char separator, const char* operation) {
    if (c == separator || c == '\0') {
        eng::engineLog("RXUtils::%s: the character field cannot be sent, not sent", operation);
        return false;
    }
    return true;
}

std::string join(std::initializer_list<std::string_view> fields, char separator) {
    std::string out;
    bool first = true;
    for (std::string_view f : fields) {
        // A flag rather than out.empty() decides this, because an empty first field still needs a
        // separator behind it: "", "b" joined with ',' gives ",b".
        if (!first) out += separator;
        out += f;
        first = false;
    }
    return out;
}

}  // namespace requesttext
