#pragma once

#include "games/hair/HairCutStep.h"
#include "games/hair/TwoShapeStroke.h"

// The hair cut's cutting: the lower hair clipped, the hair combed, the
// lower hair cut with the scissors, the hair sprayed wet, the bangs combed
// and cut; a heart each, then the success show and the finale.
class HairCut2 : public HairCutStep {
public:
    static constexpr int kClip = 1;
    static constexpr int kComb = 2;
    static constexpr int kCut = 3;
    static constexpr int kSpray = 4;
    static constexpr int kCombBangs = 5;
    static constexpr int kCutBangs = 6;

    bool init() override;
    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;
    // The comb's picture in the middle of the clipper's move out and back.
    void changeToComb();
    // The hand-over to the finale at the end of the success show; nothing
    // once the layer is leaving.
    void gotoNextStep();

    eng::Sprite* model = nullptr;
    // The blow-dried hair (sub-steps 1 and 2), then the hair water (4).
    eng::Sprite* hairPicture = nullptr;
    eng::Sprite* cutHair = nullptr;
    eng::Sprite* lowerCutHair = nullptr;  // until sub-step 3 draws it
    TwoShapeStroke bangs{this};

protected:
    void buildSubStep(int n) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void recomposePaint() override { bangs.recompose(); }
    void onStampMissed() override;

private:
    // The rest by the tool's content width.
    eng::Vec2 rest() const;
    void bringScissors();
    // The spray's fade-in of the hair water on one move.
    void spray(const eng::Vec2& p0, const eng::Vec2& p1);
};
