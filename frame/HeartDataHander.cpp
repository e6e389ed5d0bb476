#include "frame/HeartDataHander.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/storage/UserDefault.h"

namespace {

// A damaged store can hold any count; the sum is held to the int range
// rather than wrapping round.
int clampedSum(int count, std::int64_t n) {
    return static_cast<int>(std::clamp<std::int64_t>(count + n, INT_MIN, INT_MAX));
}

}  // namespace

int HeartDataHander::getHasHeartNums() { return eng::UserDefault::getInstance().getIntegerForKey(kHeartKey, 0); }

void HeartDataHander::addHeartNums(int n) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(kHeartKey, clampedSum(getHasHeartNums(), n));
    store.flush();
}

bool HeartDataHander::subtractHeartNums(int n) {
    const std::int64_t left = static_cast<std::int64_t>(getHasHeartNums()) - n;
    if (left < 0) return false;
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(kHeartKey, clampedSum(0, left));
    store.flush();
    return true;
}
