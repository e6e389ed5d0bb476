#pragma once

#include "games/hair/HairCutStep.h"
#include "games/hair/TwoShapeStroke.h"

// The hair dye's cutting: eight sub-steps of combing, cutting with the
// scissors and clipping, the bangs combed and cut among them; a heart each,
// then the colouring.
class HairDye2 : public HairCutStep {
public:
    bool init() override;
    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;
    // The tool's picture changes in the middle of its move out and back.
    void changeToComb();
    void changeToCutter();

    eng::Sprite* model = nullptr;
    eng::Sprite* outgoingHair = nullptr;  // the picture a comb rubs away
    eng::Sprite* incomingHair = nullptr;  // the picture a comb reveals
    eng::Sprite* lowerHair = nullptr;     // drawn into the next erase texture
    eng::Sprite* finalHair = nullptr;
    TwoShapeStroke bangs{this};

protected:
    void buildSubStep(int n) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void recomposePaint() override { bangs.recompose(); }
    void onStampMissed() override;
    bool isStepFinished() override;

private:
    // The next incoming hair at the model's point, hidden, z 3.
    void revealNext(const std::string& picture, const eng::Vec2& onModel);
    // The outgoing hair replaced by a new picture where the incoming one is.
    void replaceOutgoing(const std::string& picture, int z);
    // The lower hair (and its cut line) drawn into the erase texture on the
    // incoming hair; false, logged, when it cannot be made.
    bool eraseLower(const std::string& cutLine, const eng::Vec2& lineAt, int z);
    // A new comb entering after the wait, its brush at its middle.
    void bringComb(float wait, float duration, float brushScale, const eng::BlendFunc& blend);
    bool bringScissors();
    void rubWithComb(eng::Sprite* revealed);
    void removeOutgoing();
};
