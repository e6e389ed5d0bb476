#pragma once

#include "games/hair/HairWashStep.h"

// The hair cut's washing: shampoo onto the customer's hand, the hair
// lathered, rinsed under the water cock and blow-dried; a heart each, the
// praise after the shampoo and the blow-dry, then the cutting.
class HairCut1 : public HairWashStep {
public:
    bool init() override;
    void playStepOverSound() override;
    void transitionInActionOver() override;

protected:
    void buildSubStep(int n) override;
};
