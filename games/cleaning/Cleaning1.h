#pragma once

#include <vector>

#include "games/common/StepLayer.h"

// The face spa's second step: shampoo onto the hand, lather the hair of the
// small face, rinse it with the water cock, wrap it in the towel with a tap,
// then pop the six acne of the enlarged face, an arrow showing the next one.
// The acne spots come as the user object and go on to Cleaning2. Ten hearts.
class Cleaning1 : public StepLayer {
public:
    static constexpr int kHearts = 10;

    bool init() override;

    // Draws one spot on the current model in a mode of AcneSpots; on the
    // enlarged face the front is fully opaque.
    eng::Sprite* addOneAcne2Model(eng::Node* spot, int mode);
    // The arrow on acne n (1 to 6 in the array's order; any other the last).
    void setAcneHintArrow(int n);
    // Pops the acne of that front when the world point hits it.
    void dealOneAcne(eng::Sprite* front, const eng::Vec2& point);
    // The tool becomes the water cock, above the top edge.
    void changeToWaterCock();

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // The pictures of the running sub-step; cleared when they go.
    eng::Sprite* hand = nullptr;
    eng::Sprite* model = nullptr;
    eng::Sprite* hair = nullptr;
    eng::Sprite* washedHair = nullptr;
    eng::Sprite* towel = nullptr;
    eng::Sprite* hintArrow = nullptr;
    // The fronts of the enlarged face's acne, in the array's order.
    std::vector<eng::Sprite*> acneFronts;

protected:
    void buildSubStep(int n) override;
    // Past the last sub-step: Cleaning2 in this layer's place, with the spots.
    virtual void handOver();
    bool claimTouch(const eng::Vec2& at) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void pollPassed() override;

private:
    void startShampoo();
    void startLather();
    void startRinse();
    void startTowel();
    void startAcne();
    bool tapTowel(const eng::Vec2& at);
    void removeSmallFace();
};
