#pragma once

#include "frame/StagepropOptionDelegate.h"
#include "games/beauty/NailStep.h"

class DressupModel;

namespace eng {
class Armature;
}

// The manicure: on one hand the player clips the nails, buffs five rough
// nails, colours the nails, paints patterns on them, paints a pattern on
// the hand and sprays shine on the nails; then the hand rises for the
// success show.
class NailSalon : public NailStep, public StagepropOptionDelegate {
public:
    static constexpr int kHandZ = 1;
    static constexpr int kNailShineZ = 10;
    static constexpr int kShineZ = 12;
    // The spray's shine carries this as its user object.
    static constexpr int kShineMark = 999;

    bool init() override;

    DressupModel* hand = nullptr;
    eng::Sprite* shine = nullptr;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // The last action of the success show.
    void gotoNextStep();

protected:
    eng::Node* nails() const override;
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void clip();
    void buffNails();
    void colourNails();
    void patternNails();
    void patternHand();
    void sprayShine();
    void successShow();
    void sprayMove(const eng::Vec2& p0, const eng::Vec2& p1);

    eng::Armature* spray_ = nullptr;
};
