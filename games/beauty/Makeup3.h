#pragma once

#include "games/beauty/JewelAssemblyStep.h"

namespace eng {
class Sprite;
}

class DressupModel;
class StagepropSprite;

// The make-up's fourth step: a necklace is assembled from three parts, then
// a necklace is put on the model (its user object, shown from now on), and
// the success show hands her on to the finale.
class Makeup3 : public JewelAssemblyStep {
public:
    static constexpr int kModelZ = 1;
    static constexpr int kTipZ = 2;
    static constexpr int kNecklaceZ = 88;
    static constexpr int kWornZ = 26;
    static inline const eng::Vec2 kTipOnModel{303.f, 441.f};
    static inline const eng::Vec2 kRestOnModel{303.f, 401.f};

    bool init() override;
    eng::Vec2 getPartEndPs(int part) const override;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;
    // The hand-over to the finale at the end of the success show; nothing
    // once the layer is leaving.
    void gotoNextStep();

    DressupModel* model = nullptr;         // child of the layer from the second sub-step
    eng::Sprite* necklaceTip = nullptr;    // child of the layer
    StagepropSprite* necklace = nullptr;   // while it is dragged; null once placed

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    bool takeModel();
    void buildPutOn();
    void buildSuccess();
};
