/*
 * Looks up one content id in the count file and holds the result to 0 up to kMaxCount, so a caller
 * can use it as a loop bound unchecked.
 */
#include "frame/ItemCounts.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"

int ItemCounts::forContentId(const std::string& contentId) {
    eng::Dictionary* counts = eng::PropertyList::readDictionary(kFileName);
    if (!counts) {
        eng::engineLog("ItemCounts: no \"%s\"; \"%s\" offers nothing", kFileName, contentId.c_str());
        return 0;
    }
    eng::Value* count = counts->value(contentId);
    if (!count) {
        eng::engineLog("ItemCounts: \"%s\" has no count for \"%s\"", kFileName, contentId.c_str());
        return 0;
    }
    const int n = count->intValue();
    if (n < 0) {
        eng::engineLog("ItemCounts: \"%s\" counts %d for \"%s\"; taking 0", kFileName, n, contentId.c_str());
        return 0;
    }
    // With the limit of 100, a stored 250 gives 100 and a stored -3 has already given 0; 100
    // itself passes without a log line.
    if (n > kMaxCount) {
        eng::engineLog("ItemCounts: \"%s\" counts %d for \"%s\"; taking %d", kFileName, n, contentId.c_str(), kMaxCount);
        return kMaxCount;
    }
    return n;
}
