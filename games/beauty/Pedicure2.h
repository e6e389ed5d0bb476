#pragma once

#include "games/beauty/NailStep.h"

// The pedicure's last step: on the toenails of both feet the player clips,
// buffs, colours and paints a pattern; then the feet pulse and the
// pedicure is over.
class Pedicure2 : public NailStep {
public:
    static constexpr int kSoleZ = 1;
    static constexpr int kShineZ = 10;

    bool init() override;

    eng::Sprite* sole = nullptr;
    eng::Sprite* leftShine = nullptr;
    eng::Sprite* rightShine = nullptr;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

protected:
    eng::Node* nails() const override;
    void buildSubStep(int n) override;

private:
    void clip();
    void buffNails();
    void colourNails();
    void patternNails();
    void end();
};
