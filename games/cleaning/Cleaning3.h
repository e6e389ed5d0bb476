#pragma once

#include "games/common/StepLayer.h"

// The face spa's last step: lotion from the bottle onto the hand, then
// spread with the hand over the face; then the success show, after which
// the face spa goes home completed. Two hearts.
class Cleaning3 : public StepLayer {
public:
    static constexpr int kHearts = 2;

    bool init() override;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // The pictures of the running sub-step; cleared when they go.
    eng::Sprite* hand = nullptr;
    eng::Sprite* model = nullptr;
    eng::Sprite* towel = nullptr;

protected:
    void buildSubStep(int n) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void startLotionOnHand();
    void startLotionOnFace();
    void startSuccess();
};
