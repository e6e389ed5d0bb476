#pragma once

#include "games/common/ColourPanelStep.h"

namespace eng {
class Armature;
class Sprite;
}  // namespace eng

class DressupModel;

// The hair dye's colouring: the new colour is painted onto the customer's
// hair from the colour panel, which slides away while the brush paints;
// after the heart and the next-step button comes the success show, and the
// model, dyed hair and eyes on it, goes on to the finale.
class HairDye3 : public ColourPanelStep {
public:
    static constexpr int kModelZ = 1;
    static constexpr int kEyesZ = 2;
    static constexpr int kNoColourHairZ = 10;
    static constexpr int kDyeZ = 11;
    static constexpr int kBrushZ = 87;
    static inline const eng::Vec2 kEyesAt{261.f, 590.f};

    ~HairDye3() override;
    bool init() override;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    // The hand-over to the finale at the end of the success show; nothing
    // once the layer is leaving.
    void gotoNextStep();

    DressupModel* model = nullptr;        // child of the layer; handed on
    eng::Sprite* noColourHair = nullptr;  // on the model
    eng::Armature* eyes = nullptr;        // on the model; null without its file
    eng::Sprite* light = nullptr;         // retained: the highlights over the dye

protected:
    void buildSubStep(int n) override;
};
