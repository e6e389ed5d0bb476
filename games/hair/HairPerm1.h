#pragma once

#include "games/hair/HairWashStep.h"

// The hair perm's washing: shampoo onto the customer's hand, then, with
// the customer seen again, the hair lathered, rinsed and blow-dried; a
// heart each, the praise after the shampoo and the blow-dry, then the
// sectioning.
class HairPerm1 : public HairWashStep {
public:
    bool init() override;
    void playStepOverSound() override;
    void transitionInActionOver() override;

    // The customer's hand, sub-step 1 only.
    eng::Sprite* hand = nullptr;
    // The rinse's washed hair sits on the layer, over the customer.
    eng::Sprite*& washedHair2 = washedHair;

protected:
    void buildSubStep(int n) override;
};
