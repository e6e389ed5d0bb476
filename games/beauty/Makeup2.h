#pragma once

#include "games/common/ColourPanelStep.h"

namespace eng {
class Ref;
class Sprite;
}  // namespace eng

class DressupModel;
class StagepropSprite;

// The make-up's third step: the two earrings onto the ears, eyebrows and
// eyelashes painted from the panel, and the face flower onto its place. It
// starts when the model arrives through setModelAndShow, and hands the
// model on to the next step as its user object.
class Makeup2 : public ColourPanelStep {
public:
    static constexpr int kModelZ = 1;
    static constexpr int kToolZ = 88;
    static constexpr int kTipHolderZ = 24;
    static constexpr int kEarringZ = 24;
    static constexpr int kEyebrowZ = 6;
    static constexpr int kEyelashZ = 9;
    static constexpr int kFlowerTipZ = 2;
    static constexpr int kFlowerZ = 8;
    static constexpr int kParticleZ = 8;
    static inline const eng::Vec2 kLeftEar{157.f, 576.f};
    static inline const eng::Vec2 kRightEar{450.f, 576.f};
    static inline const eng::Vec2 kEyebrowAnchor{302.f, 726.f};
    static inline const eng::Vec2 kEyelashAnchor{304.f, 664.5f};
    static inline const eng::Vec2 kFlowerPlace{304.f, 745.f};
    static constexpr float kEarringDrop = 200.f;
    static constexpr float kReturnTime = 0.25f;

    bool init() override;
    // The make-up model: added at z 1 where it stands, then the earrings
    // begin behind the cover. Anything else is logged and nothing starts.
    void setModelAndShow(eng::Ref* object);

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    DressupModel* model = nullptr;           // child of the layer
    eng::Sprite* tipHolder = nullptr;        // on the model at its origin: its points are model points
    eng::Sprite* earringTool = nullptr;      // child of the layer, holding the earrings
    StagepropSprite* faceFlower = nullptr;   // while it is dragged; null once placed
    eng::Sprite* flowerTip = nullptr;        // child of the layer
    eng::Sprite* heldEarring = nullptr;      // picked at touch began; null when none
    eng::Vec2 homePoint;                     // its place in the earring tool

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void buildEarrings();
    void buildFlower();
    bool pickEarring(const eng::Vec2& at);
    void dropEarring();
    void dropFlower();
};
