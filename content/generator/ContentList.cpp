/*
 * Turns the text of a content list into entries, and reads typed attributes back out of them. The
 * parser takes one line at a time: it splits the line into words, checks kind, path and
 * uniqueness, then reads the remaining words as attributes. A bad line adds one message and is
 * dropped while parsing goes on, so a result can hold both entries and errors. Attribute values
 * stay text until a getter converts them, so a malformed number is not reported here.
 */
#include "ContentList.h"

#include <cstdlib>
#include <set>
#include <sstream>

namespace content {

std::string Entry::get(const std::string& key, const std::string& fallback) const {
    auto it = attrs.find(key);
    return it == attrs.end() ? fallback : it->second;
}

// The fallback stands in only for an absent key; a value that does not start with a number comes
// back as 0.
int Entry::getInt(const std::string& key, int fallback) const {
    auto it = attrs.find(key);
    return it == attrs.end() ? fallback : std::atoi(it->second.c_str());
}

double Entry::getDouble(const std::string& key, double fallback) const {
    auto it = attrs.find(key);
    return it == attrs.end() ? fallback : std::atof(it->second.c_str());
}

// Both numbers must be above zero: "64x32" gives 64 and 32, while "64" or "0x32" returns false.
bool Entry::getSize(const std::string& key, int& w, int& h) const {
    auto it = attrs.find(key);
    if (it == attrs.end()) return false;
    auto x = it->second.find('x');
    if (x == std::string::npos) return false;
    w = std::atoi(it->second.substr(0, x).c_str());
    h = std::atoi(it->second.substr(x + 1).c_str());
    return w > 0 && h > 0;
}

namespace {
std::vector<std::string> splitWords(const std::string& line, bool& ok) {
    std::vector<std::string> words;
    std::string cur;
    bool inQuote = false, any = false;
    ok = true;
    for (char c : line) {
        if (c == '"') {
            // Quotes are dropped and may open inside a word, so caption="Two words" becomes the
            // single word caption=Two words. Setting any here lets "" count as an empty word.
            inQuote = !inQuote;
            any = true;
        } else if (!inQuote && (c == ' ' || c == '\t')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur.push_back(c);
            any = true;
        }
    }
    if (inQuote) ok = false;
    if (any) words.push_back(cur);
    return words;
}

bool safePath(const std::string& p) {
    // A path ending in a slash names a folder, not a file.
    if (p.empty() || p[0] == '/' || p.back() == '/') return false;
    std::stringstream ss(p);
    std::string part;
    // "a//b" yields an empty middle part and is refused.
    while (std::getline(ss, part, '/'))
        if (part == ".." || part.empty()) return false;
    return true;
}
}  // namespace

ParseResult parseContentList(const std::string& text) {
    static const std::set<std::string> kinds = {"picture", "sound", "particle", "armature", "font", "data"};
    ParseResult r;
    std::set<std::string> seen;
    std::stringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        bool ok = true;
        auto words = splitWords(line, ok);
        auto err = [&](const std::string& what) { r.errors.push_back("line " + std::to_string(n) + ": " + what); };
        if (!ok) {
            err("unclosed quote");
            continue;
        }
        if (words.size() < 2) {
            err("needs a kind and a path");
            continue;
        }
        Entry e;
        e.kind = words[0];
        e.path = words[1];
        e.line = n;
        if (!kinds.count(e.kind)) {
            err("unknown kind " + e.kind);
            continue;
        }
        if (!safePath(e.path)) {
            err("bad path " + e.path);
            continue;
        }
        // The path is claimed before its attributes are read, so a line with a bad attribute still
        // makes a later line with the same path a duplicate.
        if (!seen.insert(e.path).second) {
            err("listed twice: " + e.path);
            continue;
        }
        for (std::size_t i = 2; i < words.size(); ++i) {
            auto eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                err("attribute without '=': " + words[i]);
                ok = false;
                break;
            }
            // The split is at the first '=', so a=b=c stores b=c under a; a repeated key keeps its
            // last value.
            e.attrs[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        }
        if (ok) r.entries.push_back(std::move(e));
    }
    return r;
}

}  // namespace content
