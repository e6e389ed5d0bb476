#pragma once

#include "games/common/StepLayer.h"

namespace eng {
class RenderTexture;
}

// The salon cleaning's last step: three layers of dirt cleaned off the
// floor with a swab, the spray can and a mop, a heart each; then the
// success picture wobbles and the mini-game goes home completed.
class CleanGame6 : public StepLayer {
public:
    static constexpr int kToolZ = 88;
    static constexpr int kParticleZ = 888;
    static constexpr int kSuccessZ = 88;

    bool init() override;

    // The erase stamp loop over one floor texture.
    void eraser(eng::RenderTexture* floor, const eng::Vec2& p0, const eng::Vec2& p1);

    void addHeartOverHander() override;
    void playStepOverSound() override;
    void transitionInActionOver() override;

    // The floor's area, shared by its three textures, and the textures,
    // lowest first; null when not made or already cleaned away.
    eng::Rect floorRect;
    eng::RenderTexture* floor1 = nullptr;
    eng::RenderTexture* floor2 = nullptr;
    eng::RenderTexture* floor3 = nullptr;

protected:
    void buildSubStep(int n) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    eng::RenderTexture* floorOfSubStep() const;
    void removeFloor(eng::RenderTexture*& floor);
    // The next tool in from the right, the last one (if any) on its way out.
    void bringInTool(eng::Node* node, float delay, float duration);
    void sendOldToolAway();
    // The managed water particles on the tool at its brush.
    void addWaterOn(eng::Node* node);
    void landingStamp();
    void showSuccess();
};
