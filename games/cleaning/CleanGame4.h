#pragma once

#include "games/common/StepLayer.h"

// The salon cleaning's fifth step: the hair on the floor is swept away with
// a swaying broom, one heart. Nothing is handed on to CleanGame5.
class CleanGame4 : public StepLayer {
public:
    static constexpr int kToolZ = 88;
    static constexpr int kParticleZ = 888;
    static constexpr float kSway = 5.f;

    bool init() override;

    void eraserHair(const eng::Vec2& p0, const eng::Vec2& p1);
    void addHeartOverHander() override;
    // No prompt plays here.
    void transitionInActionOver() override {}

protected:
    void buildSubStep(int) override {}
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override { eraserHair(p0, p1); }
    void releaseTouch(const eng::Vec2& delta) override;
};
