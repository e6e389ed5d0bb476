#pragma once

#include "games/common/ColourPanelStep.h"

namespace eng {
class Armature;
class Sprite;
}  // namespace eng

class DressupModel;

// The make-up's first step: the face is cleaned with the cotton, then
// lipstick, lip gloss, eye shadow and eye gloss are painted onto the model,
// which goes on to the next step as its user object carrying the painted
// layers (the lipstick and eye shadow tagged with their item kinds).
class Makeup : public ColourPanelStep {
public:
    static constexpr int kModelZ = 1;
    static constexpr int kToolZ = 88;
    static constexpr int kEraseZ = 10;
    static constexpr int kLipstickZ = 3;
    static constexpr int kLipGlossZ = 5;
    static constexpr int kEyeShadowZ = 1;
    static constexpr int kEyeGlossZ = 2;
    static constexpr int kLipTopZ = 4;
    static constexpr int kEyesZ = 4;
    static constexpr int kParticleZ = 8;
    static inline const eng::Vec2 kLipTopAt{304.5f, 541.f};
    static inline const eng::Vec2 kEyesAt{170.f, 702.f};
    static inline const eng::Vec2 kEyeAnchor{304.f, 686.f};
    static constexpr float kDirtY = 652.f;

    bool init() override;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    DressupModel* model = nullptr;   // child of the layer; handed on
    eng::Sprite* lipTop = nullptr;   // on the model
    eng::Armature* eyes = nullptr;   // on the model; null without its file

protected:
    void buildSubStep(int n) override;

private:
    // A gloss tool: the pen with its applicator on top, the brush under it.
    void makeGlossTool(const char* pen, const char* applicator, const eng::Vec2& offset);
    void addParticleOnModel(const eng::Vec2& at);
    void playEyes(int animation);
};
