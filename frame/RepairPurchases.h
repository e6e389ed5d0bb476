#pragma once

#include <string>

// Which shop entries have been bought, in the key-value store, and the one
// place a purchase happens.
class RepairPurchases {
public:
    RepairPurchases() = delete;

    // "repairBought_item<number>".
    static std::string key(int number);
    static bool isBought(int number);
    // Records the entry as bought (flushed) before the hearts are taken, so
    // that a kill between the two writes never costs hearts without the
    // decoration. False, with nothing stored, when fewer hearts than the
    // price are owned.
    static bool buy(int number, int price);
};
