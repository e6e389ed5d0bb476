#pragma once

#include "games/common/StepLayer.h"

namespace eng {
class Ref;
}

// The salon cleaning's third step: the hair on the table is wiped off with
// a rag, one heart. The tidied tools lie in their places and the mirror
// shows as the first step left it. It hands the mirror on to CleanGame3,
// or goes on to CleanGame4 when the mirror has nothing to repair.
class CleanGame2 : public StepLayer {
public:
    static constexpr int kMirrorZ = 1;
    static constexpr int kToolZ = 88;
    static constexpr float kRagScale = 0.6f;

    bool init() override;

    // The mirror handed on, shown as it is (z 1) and kept as the user
    // object; anything but a sprite is logged and left out.
    void showMirror(eng::Ref* object);
    void initTidyedTools();
    void eraserHair(const eng::Vec2& p0, const eng::Vec2& p1);

    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // A mirror CleanGame3 can repair: a sprite with its dirt and at least
    // one broken bulb.
    static bool isRepairable(const eng::Ref* mirror);

protected:
    void buildSubStep(int) override {}
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override { eraserHair(p0, p1); }
};
