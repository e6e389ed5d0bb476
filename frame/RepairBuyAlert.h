#pragma once

#include "app/ModalLayer.h"

namespace eng {
class Sprite;
}

class RepairBuyAlertDelegate;

// The shop's pop-up for a priced entry: either the offer to exchange the
// hearts for the decoration, or the note that the hearts do not suffice.
class RepairBuyAlert : public ModalLayer {
public:
    static constexpr float kShrinkTime = 0.3f;
    static constexpr float kShrinkScale = 0.25f;

    // Null when the alert cannot be built. cell is the shop entry's number.
    static RepairBuyAlert* createWithIdx(int cell, int price);
    virtual bool initWithIdx(int cell, int price);

    void backKeyPressed() override;

    void buyAlert();
    void noEnoughAlert();
    void callBoughtBtn(eng::Ref* sender = nullptr);
    void callCancelBtn(eng::Ref* sender = nullptr);
    void hidden();

    int getCellIdx() const { return cellIdx; }
    int getPrice() const { return price; }
    eng::Sprite* getBgSprite() const { return bgSprite; }
    bool isNotEnoughLayout() const { return notEnough; }

    RepairBuyAlertDelegate* delegate = nullptr;

private:
    void showBackground();

    int cellIdx = 0;
    int price = 0;
    eng::Sprite* bgSprite = nullptr;
    bool notEnough = false;
};
