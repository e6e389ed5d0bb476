#pragma once

#include <string>
#include <vector>

#include "frame/RepairShopData.h"

namespace eng {
class Node;
}

namespace host {

// Keeps the game honest about hearts from the outside: between two looks
// the count may only rise by hearts that were seen flying and have landed
// (a step stores one when its heart lands, or when it leaves with the heart
// still in the air) and drop by the prices of shop entries bought meanwhile;
// a bought entry never becomes unbought.
class HeartLedger {
public:
    HeartLedger();
    ~HeartLedger();
    HeartLedger(const HeartLedger&) = delete;
    HeartLedger& operator=(const HeartLedger&) = delete;

    // The first look; the count the session starts with.
    void start();
    // False with a message when the count moved in a way nothing explains.
    bool check(std::string& error);

    int startHearts() const { return startHearts_; }
    int hearts() const { return hearts_; }
    int awarded() const { return awarded_; }
    int spent() const { return spent_; }
    int purchases() const { return purchases_; }

private:
    void lookForFlyingHearts();
    void forgetHearts();

    std::vector<RepairShopEntry> entries_;
    std::vector<bool> bought_;
    // Retained, so a heart whose layer went away can still be asked.
    std::vector<eng::Node*> flying_;
    int startHearts_ = 0;
    int hearts_ = 0;
    int awarded_ = 0;
    int spent_ = 0;
    int purchases_ = 0;
};

}  // namespace host
