/*
 * Keeps one bought flag for each shop entry in the key-value store and ties setting it to the
 * payment in hearts.
 */
#include "frame/RepairPurchases.h"

#include "engine/base/Log.h"
#include "engine/storage/UserDefault.h"
#include "frame/HeartDataHander.h"

std::string RepairPurchases::key(int number) { return "repairBought_item" + std::to_string(number); }

bool RepairPurchases::isBought(int number) { return eng::UserDefault::getInstance().getBoolForKey(key(number), false); }

bool RepairPurchases::buy(int number, int price) {
    if (HeartDataHander::getHasHeartNums() < price) return false;
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setBoolForKey(key(number), true);
    store.flush();
    // A price of 0 or less takes no hearts. A failed subtraction is only logged, and the entry
    // stays bought.
    if (price > 0 && !HeartDataHander::subtractHeartNums(price))
        eng::engineLog("RepairPurchases: the hearts for repairData_%d could not be taken", number);
    return true;
}
