/*
 * Turns the shop's property list into a vector of checked entries. load reads the file and hands
 * its root to parse, which sorts the usable keys by number, walks them from 0 up to the first gap
 * and lets readEntry test each one. A bad value inside an entry costs only that entry, while a gap
 * ends the list. Nothing is kept between calls, and the result holds plain numbers, so it does not
 * depend on the dictionary afterwards.
 */
#include "frame/RepairShopData.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"

namespace {

constexpr const char* kEntryPrefix = "repairData_";

// "repairData_12" gives 12; anything else (leading zeros and signs too) none.
std::optional<int> entryNumber(const std::string& key) {
    const std::string prefix(kEntryPrefix);
    if (key.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = key.substr(prefix.size());
    // Nine digits always fit in an int, so stoi cannot overflow. Refusing "repairData_01" keeps it
    // from sharing number 1 with "repairData_1".
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return std::stoi(digits);
}

// A decimal integer held as an integer element, as text, or as a real
// with no fraction.
std::optional<int> wholeNumber(const eng::Dictionary* entry, const char* key) {
    const eng::Ref* object = entry->get(key);
    if (const auto* i = dynamic_cast<const eng::Integer*>(object)) return i->value();
    if (const auto* f = dynamic_cast<const eng::Float*>(object)) {
        const double v = f->value();
        // 12.0 gives 12 and 12.5 gives nothing; the range is tested before the cast because
        // converting a double outside int is undefined.
        if (std::isfinite(v) && v == std::floor(v) && v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        return std::nullopt;
    }
    if (const auto* s = dynamic_cast<const eng::String*>(object)) {
        const char* text = s->text().c_str();
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old ERANGE would spoil a good
        // number.
        errno = 0;
        const long v = std::strtol(text, &end, 10);
        if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        if (*end != '\0') return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

std::optional<RepairShopEntry> readEntry(int number, const eng::Dictionary* dict) {
    const std::optional<int> slot = wholeNumber(dict, "res_repairIdx");
    const std::optional<int> variant = wholeNumber(dict, "childType");
    const std::optional<int> price = wholeNumber(dict, "heartPrice");
    if (!slot || !variant || !price) {
        eng::engineLog("RepairShopData: repairData_%d needs whole numbers for its slot, variant and price; left out",
                       number);
        return std::nullopt;
    }
    if (*slot < 0 || *slot >= RepairShopData::kSlotCount) {
        eng::engineLog("RepairShopData: repairData_%d names slot %d, outside 0 to %d; left out", number, *slot,
                       RepairShopData::kSlotCount - 1);
        return std::nullopt;
    }
    if (*variant < 0) {
        eng::engineLog("RepairShopData: repairData_%d names variant %d; left out", number, *variant);
        return std::nullopt;
    }
    return RepairShopEntry{number, *slot, *variant, *price};
}

}  // namespace

std::vector<RepairShopEntry> RepairShopData::load(const std::string& file) {
    eng::Dictionary* root = eng::PropertyList::readDictionary(file);
    if (!root) {
        eng::engineLog("RepairShopData: no shop list in %s", file.c_str());
        return {};
    }
    return parse(root);
}

std::vector<RepairShopEntry> RepairShopData::parse(const eng::Dictionary* root) {
    std::vector<RepairShopEntry> entries;
    if (!root) return entries;
    // An ordered map, so the order of items() has no effect on the result and 10 follows 9.
    std::map<int, const eng::Dictionary*> numbered;
    for (const auto& [key, object] : root->items()) {
        const std::optional<int> number = entryNumber(key);
        const auto* dict = dynamic_cast<const eng::Dictionary*>(object);
        if (!number || !dict) {
            // A numbered key whose value is no dictionary lands here too, and so leaves a gap in
            // the numbering.
            eng::engineLog("RepairShopData: %s is not a shop entry; left out", key.c_str());
            continue;
        }
        numbered[*number] = dict;
    }
    int next = 0;
    for (const auto& [number, dict] : numbered) {
        // Keys 0, 1, 3 and 4 stop here at 3 with next at 2, leaving entries 0 and 1.
        if (number != next) {
            eng::engineLog("RepairShopData: repairData_%d is missing; repairData_%d and later are left out", next,
                           number);
            break;
        }
        if (std::optional<RepairShopEntry> e = readEntry(number, dict)) entries.push_back(*e);
        // A rejected entry still counts as present: with 1 rejected, 0 and 2 remain, so an entry's
        // number can differ from its index in the vector.
        ++next;
    }
    return entries;
}
