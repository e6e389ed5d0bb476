#include "frame/HeartDataHander.h"

#include "engine/storage/UserDefault.h"

int HeartDataHander::getHasHeartNums() { return eng::UserDefault::getInstance().getIntegerForKey(kHeartKey, 0); }

void HeartDataHander::addHeartNums(int n) {
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(kHeartKey, getHasHeartNums() + n);
    store.flush();
}

bool HeartDataHander::subtractHeartNums(int n) {
    const int left = getHasHeartNums() - n;
    if (left < 0) return false;
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(kHeartKey, left);
    store.flush();
    return true;
}
