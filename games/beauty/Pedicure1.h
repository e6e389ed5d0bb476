#pragma once

#include "engine/base/Geometry.h"
#include "games/common/StepLayer.h"

// The pedicure's second step, the foot scrub: soap is lathered on a hand,
// foam spread over the feet, two patches of froth rinsed off with the
// shower and two of dead skin rubbed off with the pumice; then the
// toenails take over.
class Pedicure1 : public StepLayer {
public:
    static constexpr int kToolZ = 88;
    static constexpr float kUnitsPerStep = 10.f;

    bool init() override;

    // The hand, then the feet.
    eng::Sprite* body = nullptr;
    eng::Sprite* leftDeadSkin = nullptr;
    eng::Sprite* rightDeadSkin = nullptr;
    eng::Sprite* footDirt = nullptr;
    eng::Sprite* leftFroth = nullptr;
    eng::Sprite* rightFroth = nullptr;

    void addHeartOverHander() override;

    // One wipe of a patch for the brush's move from p to q (world points).
    void gradation(const eng::Vec2& p, const eng::Vec2& q, eng::Sprite* patch);
    void changeToSprinkles();
    void changeToStone();

protected:
    void buildSubStep(int n) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void onStampMissed() override;

private:
    void soapTheHand();
    void foamTheFeet();
    void rinseTheFroth();
    void pumiceTheSkin();
    // Out to the right edge and back, changing the tool on the way.
    void swapTool(void (Pedicure1::*change)());
    eng::Vec2 restPoint() const;
};
