#pragma once

#include "games/common/StepLayer.h"

namespace eng {
class ParticleSystem;
class Sprite;
class SpriteBatchNode;
}  // namespace eng

// The salon cleaning's sixth step, the bucket: detergent clears the dirty
// water, a swab scrubs froth up, and nine bubbles are popped; 11 hearts.
class CleanGame5 : public StepLayer {
public:
    static constexpr int kToolZ = 88;
    static constexpr int kParticleZ = 888;
    static constexpr int kBubbleTag = 502;
    static constexpr int kBubbles = 9;

    bool init() override;

    void eraser(const eng::Vec2& p0, const eng::Vec2& p1);
    void changeToSwab();
    void createBubbles();

    void addHeartOverHander() override;
    void playStepOverSound() override;
    void transitionInActionOver() override;

    eng::Sprite* bucket = nullptr;
    eng::Sprite* cleanWater = nullptr;
    eng::Sprite* froth = nullptr;
    // The detergent's sparkle, apart from the managed system; null when none.
    eng::ParticleSystem* sparkle = nullptr;
    eng::SpriteBatchNode* bubbles = nullptr;
    int bubblesPopped = 0;

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;

private:
    // The running sub-step's loop, if it sounds.
    void stopLoop();
    const char* loopOfSubStep() const;
    void rubFroth(const eng::Vec2& world0, const eng::Vec2& world1);
    void popBubbleAt(const eng::Vec2& at);
    eng::Rect waterBox() const;
};
