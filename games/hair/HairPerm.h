#pragma once

#include "games/common/StepLayer.h"
#include "games/hair/CapeDrag.h"

// The hair perm's first step: the cape onto the tip (sub-step 1), then the
// hair wetted under the water cock's shower by rubbing (sub-step 2); a
// heart each, then the washing.
class HairPerm : public StepLayer {
public:
    HairPerm() : capeDrag({"Game7:game7_020", 0.5f, {5.f, -50.f}, 1.f}) {}

    bool init() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    eng::Sprite* model = nullptr;
    CapeDrag capeDrag;
    eng::Sprite*& tip = capeDrag.tip;
    eng::Sprite*& cape = capeDrag.cape;
    eng::Sprite* oriHair = nullptr;
    eng::Sprite* washedHair = nullptr;

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;
};
