#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace content {

// One line of the content list: a kind, a path below the content folder and
// key=value attributes.
struct Entry {
    std::string kind;
    std::string path;
    std::map<std::string, std::string> attrs;
    int line = 0;

    std::string get(const std::string& key, const std::string& fallback = {}) const;
    int getInt(const std::string& key, int fallback) const;
    double getDouble(const std::string& key, double fallback) const;
    // "WxH"
    bool getSize(const std::string& key, int& w, int& h) const;
};

struct ParseResult {
    std::vector<Entry> entries;
    std::vector<std::string> errors;
};

// Lines are "kind path key=value ..."; a value may be double-quoted to hold
// spaces; "#" starts a comment line.
ParseResult parseContentList(const std::string& text);

}  // namespace content
