/*
 * Builds numbered file names and edits the part of a name before its extension. Numbers are
 * written through a printf conversion made at run time, measured first and then checked against a
 * size limit, so a name that is too long is logged and dropped rather than cut short.
 * createFileList hands out raw arrays that deleteFileList must free with the same count; the other
 * builders return strings or append to one. addFileSuffix relies on removeFileSuffix to clear an
 * earlier marker before it inserts the new one.
 */
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "platform/RXUtils.h"

namespace {

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// The printf conversion for a number of the given width: the width written
// with two digits after the "%", so 2 gives "%02d" and 12 gives "%12d".
std::string numberFormat(int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%%%02dd", width);
    return buf;
}

// The number by that conversion; false when it is longer than maxLength or
// cannot be written at all.
bool formatNumber(const std::string& format, int n, std::size_t maxLength, std::string& out) {
    // With no buffer snprintf only returns the length it would need, so the limit is checked
    // before anything is allocated.
    int length = std::snprintf(nullptr, 0, format.c_str(), n);
    if (length < 0 || static_cast<std::size_t>(length) > maxLength) return false;
    // One character more than the text, because snprintf also writes a closing zero; the resize
    // below drops it again.
    std::string s(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(s.data(), s.size(), format.c_str(), n);
    s.resize(static_cast<std::size_t>(length));
    out = std::move(s);
    return true;
}

// A buffer of size bytes holds size - 1 characters and the closing zero.
constexpr std::size_t room(int bufferSize) { return static_cast<std::size_t>(bufferSize) - 1; }

// n in width digits, followed by suffix, within the limits of a file name's
// number part.
bool numberWithSuffix(int n, int width, const std::string& suffix, const char* operation, std::string& out) {
    // On failure out keeps its old value, which lets stringAddInt leave its string untouched.
    std::string format = numberFormat(width);
    if (format.size() + suffix.size() > room(RXUtils::kFileNameFormatSize)) {
        eng::engineLog("RXUtils::%s: pattern for width %d and \"%s\" too long", operation, width, suffix.c_str());
        return false;
    }
    std::string number;
    if (!formatNumber(format, n, room(RXUtils::kFileNameNumberSize) - suffix.size(), number)) {
        eng::engineLog("RXUtils::%s: %d in width %d with \"%s\" too long", operation, n, width, suffix.c_str());
        return false;
    }
    out = number + suffix;
    return true;
}

}  // namespace

// Prefix "run", count 3, start 1 and width 2 give "run01.png", "run02.png" and "run03.png". The
// caller owns the array and each text in it. A count of zero or less gives null, which
// deleteFileList accepts.
char** RXUtils::createFileList(const char* prefix, int count, int start, int width) {
    if (count <= 0) return nullptr;
    const std::string head = text(prefix);
    const std::string format = numberFormat(width);
    const std::size_t size = static_cast<std::size_t>(kFileListTextSize);
    char** list = new char*[static_cast<std::size_t>(count)];
    for (int i = 0; i < count; ++i) {
        // Filled with zeros, so the copied name needs no terminator of its own, and an entry whose
        // name does not fit stays an empty text that can still be freed.
        list[i] = new char[size]();
        // Counting on from start may pass the largest int; the numbers wrap.
        int n = static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(i));
        std::string number;
        // The 4 stands for ".png". This test comes first because the subtraction in the next one
        // is unsigned and would wrap for a long prefix.
        bool fits = head.size() + 4 <= room(kFileListTextSize) &&
                    formatNumber(format, n, room(kFileListTextSize) - head.size() - 4, number);
        if (!fits) {
            eng::engineLog("RXUtils::createFileList: %s with %d in width %d too long", head.c_str(), n, width);
            continue;
        }
        std::string name = head + number + ".png";
        std::memcpy(list[i], name.data(), name.size());
    }
    return list;
}

void RXUtils::deleteFileList(char** list, int count) {
    if (!list) return;
    // Without a usable count the entries cannot be found, so nothing is freed, not even the array.
    if (count < 0) {
        eng::engineLog("RXUtils::deleteFileList: count %d", count);
        return;
    }
    for (int i = 0; i < count; ++i) delete[] list[i];
    delete[] list;
}

// A null suffix means ".png", while "" adds nothing: prefix "a", number 3 and width 2 give
// "a03.png" or "a03". The prefix does not count towards the limit, and a failure returns an empty
// string.
std::string RXUtils::createFileName(const char* prefix, int n, int width, const char* suffix) {
    std::string tail;
    if (!numberWithSuffix(n, width, suffix ? suffix : ".png", "createFileName", tail)) return {};
    return text(prefix) + tail;
}

std::string RXUtils::createFileNameSuffix(const char* prefix, int a, int b, int width) {
    std::string one = numberFormat(width);
    // Only its length is used; the two numbers are formatted one by one below.
    std::string format = one + "-" + one + ".png";
    const std::size_t limit = room(kFileNameFormatSize);
    std::string first;
    std::string second;
    // The 5 is the "-" and ".png" together. Prefix "a" with 1 and 2 in width 2 gives "a01-02.png".
    bool fits = format.size() <= limit && formatNumber(one, a, limit, first) &&
                formatNumber(one, b, limit, second) && first.size() + second.size() + 5 <= limit;
    if (!fits) {
        eng::engineLog("RXUtils::createFileNameSuffix: %d and %d in width %d too long", a, b, width);
        return {};
    }
    return text(prefix) + first + "-" + second + ".png";
}

void RXUtils::stringAddInt(std::string& s, int n, int width) {
    std::string number;
    if (numberWithSuffix(n, width, "", "stringAddInt", number)) s += number;
}

// Returns an empty string when the number does not fit, not the text without it.
std::string RXUtils::stringAddInt(const char* s, int n, int width) {
    std::string number;
    if (!numberWithSuffix(n, width, "", "stringAddInt", number)) return {};
    return text(s) + number;
}

// Cuts from the last marker up to the last dot, so whatever follows the marker goes too:
// "a_v12.png" with "_v" becomes "a.png". A path without the marker or without a dot comes back
// unchanged.
std::string RXUtils::removeFileSuffix(const char* path, const char* marker) {
    std::string s = text(path);
    if (!marker) return s;
    std::size_t at = s.rfind(marker);
    std::size_t dot = s.rfind('.');
    if (at == std::string::npos || dot == std::string::npos) return s;
    std::size_t slash = s.rfind('/');
    // The marker was found in a folder's name, not the file's, so the path is left alone.
    if (slash != std::string::npos && slash >= at) return s;
    if (dot > at) {
        s.erase(at, dot - at);
    } else {
        // The last dot lies before the marker, so there is no extension to keep: "a.b_v1" with
        // "_v" becomes "a.b".
        s.erase(at);
    }
    return s;
}

// Replaces an earlier marker instead of stacking a second: "a_v1.png" with "_v" and "2" becomes
// "a_v2.png". A path without a dot gets no marker.
std::string RXUtils::addFileSuffix(const char* path, const char* marker, const char* extra) {
    std::string s = removeFileSuffix(path, marker);
    std::size_t dot = s.rfind('.');
    if (dot == std::string::npos) return s;
    s.insert(dot, text(marker) + text(extra));
    return s;
}

std::string RXUtils::addFileSuffix(const char* path, const char* marker, int n) {
    return addFileSuffix(path, marker, std::to_string(n).c_str());
}
