#pragma once

#include "frame/MiniGameBase.h"
#include "games/common/ArmatureFiles.h"
#include "games/hair/CapeDrag.h"

// The first step of the hair cut and the hair dye: one task, the cape
// dragged onto the tip, with no sub-step counter, busy flag or touch
// snapshot; the cape can be taken at any time, also while it slides in.
// The step gives the set-up, the prompt and the hand-over.
class CapeLayer : public MiniGameBase {
public:
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    // An accepted drop switches touches off for good.
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    CapeDrag capeDrag;
    // The layer's named fields, kept by capeDrag: the tip (null once the cape is
    // placed) and the cape.
    eng::Sprite*& tip = capeDrag.tip;
    eng::Sprite*& cape = capeDrag.cape;

protected:
    explicit CapeLayer(CapeDrag::Settings settings) : capeDrag(std::move(settings)) {}

    // The frame's init as a first step, "BGM:hair" at the row's volume and
    // the salon background "hc_bg.jpg" at (centre x, middle), z 0.
    bool initCapeLayer();
    // The cape and its slide-in towards the tip, and touches on.
    void startCape(eng::Sprite* tipMarker);

    ArmatureFiles armatures;
};
