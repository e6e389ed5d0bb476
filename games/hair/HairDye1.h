#pragma once

#include "games/hair/HairWashStep.h"

namespace eng {
class Armature;
}

// The hair dye's washing: shampoo, lather, rinse and blow-dry as in the
// hair cut, then the hair sprayed wet with the nozzle; a heart each, the
// praise after the blow-dry, then the cutting.
class HairDye1 : public HairWashStep {
public:
    static constexpr int kSpray = 5;

    bool init() override;
    void playStepOverSound() override;
    void transitionInActionOver() override;

    // The nozzle of the spray; the step's tool while it is there.
    eng::Armature* sprayTool = nullptr;

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void releaseTouch(const eng::Vec2& delta) override;
};
