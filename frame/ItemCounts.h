#pragma once

#include <string>

// How many items a panel offers, by its content id ("colors_nestUseId_4",
// "pattern_nestUseId_1", ...): the integers of "itemCounts.plist", a
// dictionary from content id to count delivered with the pictures.
class ItemCounts {
public:
    static constexpr const char* kFileName = "itemCounts.plist";
    // Far more than a panel's list holds; a damaged count would otherwise
    // have a panel make billions of cells.
    static constexpr int kMaxCount = 100;

    // 0, with a log line, when the file or the id is missing; never negative
    // and at most kMaxCount (with a log line).
    static int forContentId(const std::string& contentId);
};
