#pragma once

#include <string>
#include <vector>

namespace eng {
class Dictionary;
}

// One offer of the decoration shop: a variant of a decoration slot for a
// price in hearts (0 or less: free). number is the entry's number in the
// file, "repairData_<number>".
struct RepairShopEntry {
    int number = 0;
    int slot = 0;
    int variant = 0;
    int price = 0;

    bool operator==(const RepairShopEntry&) const = default;
};

// The shop's list from "repairTableData.plist": the entries numbered 0, 1,
// 2 and so on. Entries past a gap in the numbering, entries whose slot lies
// outside 0 to 25, and entries whose slot, variant or price is not a whole
// number are left out with a log line; the others keep their order.
class RepairShopData {
public:
    RepairShopData() = delete;

    static constexpr int kSlotCount = 26;
    static constexpr const char* kFileName = "repairTableData.plist";

    // Through the search paths; a missing or damaged file gives no entries.
    static std::vector<RepairShopEntry> load(const std::string& file = kFileName);
    static std::vector<RepairShopEntry> parse(const eng::Dictionary* root);
};
