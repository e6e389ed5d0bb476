/*
 * Compares, searches, replaces, splits and copies texts held as std::string or as C strings. The C
 * string forms of startWith, endWith and split check for null, then build a std::string and call
 * the other form. A null text or pattern gives false or no output, and a null replacement counts
 * as an empty one. The functions that fill a vector add to what it already holds.
 */
#include <cstring>

#include "platform/RXUtils.h"

bool RXUtils::equals(const std::string& s, const char* other) { return other && s == other; }

bool RXUtils::equals(const char* s, const char* other) { return s && other && std::strcmp(s, other) == 0; }

// compare clips the length to the text, so a text shorter than the prefix is simply unequal. An
// empty prefix matches.
bool RXUtils::startWith(const std::string& s, const char* prefix) {
    return prefix && s.compare(0, std::strlen(prefix), prefix) == 0;
}

bool RXUtils::startWith(const char* s, const char* prefix) { return s && startWith(std::string(s), prefix); }

bool RXUtils::endWith(const std::string& s, const char* suffix) {
    if (!suffix) return false;
    std::size_t n = std::strlen(suffix);
    // The length test has to come first: the sizes are unsigned, so the subtraction would wrap for
    // a suffix longer than the text.
    return n <= s.size() && s.compare(s.size() - n, n, suffix) == 0;
}

bool RXUtils::endWith(const char* s, const char* suffix) { return s && endWith(std::string(s), suffix); }

bool RXUtils::replace(std::string& s, const char* from, const char* to) {
    // An empty pattern would be found at position 0 of whatever text is given, so it is refused.
    if (!from || !*from) return false;
    std::size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, std::strlen(from), to ? to : "");
    return true;
}

std::string RXUtils::replace(const char* s, const char* from, const char* to) {
    std::string copy = s ? s : "";
    replace(copy, from, to);
    return copy;
}

// Collects the result in a second string and searches on behind each match, so inserted text is
// not searched again: "a" to "aa" turns "aba" into "aabaa" and ends. The return value says that
// the pattern was usable, not that it was found.
bool RXUtils::replaceAll(std::string& s, const char* from, const char* to) {
    if (!from || !*from) return false;
    const std::string search = from;
    const std::string put = to ? to : "";
    std::string result;
    std::size_t pos = 0;
    for (std::size_t at = s.find(search); at != std::string::npos; at = s.find(search, pos)) {
        result.append(s, pos, at - pos);
        result += put;
        pos = at + search.size();
    }
    result.append(s, pos, std::string::npos);
    s = std::move(result);
    return true;
}

// A run of separators makes one break. A run at the start gives an empty first piece, a run at the
// end gives nothing: ",a,,b," split at "," yields "", "a" and "b". An empty text yields one empty
// piece.
void RXUtils::split(const std::string& text, const char* separators, std::vector<std::string>& out) {
    const char* seps = separators ? separators : "";
    std::size_t pos = 0;
    while (true) {
        std::size_t i = text.find_first_of(seps, pos);
        if (i == std::string::npos) {
            out.push_back(text.substr(pos));
            return;
        }
        out.push_back(text.substr(pos, i - pos));
        pos = text.find_first_not_of(seps, i);
        if (pos == std::string::npos) return;
    }
}

void RXUtils::split(const char* text, const char* separators, std::vector<std::string>& out) {
    if (!text) return;
    split(std::string(text), separators, out);
}

// The pointers borrow the strings' own storage: they hold only while the vector and its strings
// stay unchanged, and `out` needs room for values.size() entries.
void RXUtils::vectorToArray(std::vector<std::string>& values, const char** out) {
    if (!out) return;
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = values[i].c_str();
}

void RXUtils::vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append) {
    // insert must not read from the vector it grows, so copying a vector into itself goes through
    // a temporary. The inner call then sees two different objects and goes straight to the insert.
    if (&from == &to) {
        std::vector<std::string> copy = from;
        vectorCopy(copy, to, append);
        return;
    }
    to.insert(append ? to.end() : to.begin(), from.begin(), from.end());
}

void RXUtils::arrayToVector(const char** values, int count, std::vector<std::string>& out) {
    if (!values || count <= 0) return;
    for (int i = 0; i < count; ++i) out.emplace_back(values[i] ? values[i] : "");
}
