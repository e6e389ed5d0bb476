#pragma once

#include "games/beauty/JewelAssemblyStep.h"

namespace eng {
class Armature;
class Sprite;
}  // namespace eng

// The make-up's second step: an earring is assembled from three parts on
// the tray, then polished until it shines. The model it was handed as its
// user object is never shown here; it goes on to the next step.
class Makeup1 : public JewelAssemblyStep {
public:
    static constexpr int kShineZ = 2;
    static constexpr int kPolisherZ = 88;
    static constexpr float kPolisherScale = 0.7f;
    static inline const eng::Vec2 kBrushOnPolisher{-70.f, -100.f};
    static constexpr float kBrushScale = 2.5f;

    bool init() override;
    eng::Vec2 getPartEndPs(int part) const override;

    void playStepOverSound() override;
    void addHeartOverHander() override;

    eng::Sprite* shine = nullptr;        // child of the layer, opacity 0 to 255
    eng::Armature* polisher = nullptr;   // child of the layer; null without its file

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void buildPolish();
    void handOver();
};
