#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "games/common/StepLayer.h"

namespace eng {
class Armature;
class SpriteBatchNode;
}  // namespace eng

// The pedicure's first step, the foot bath: four goldfish are dropped onto
// the water, the player waits for a clock and for a soak with froth, rubs
// bath salt into the water, taps nine bubbles and rubs flowers in; then
// the foot scrub takes over.
class Pedicure : public StepLayer {
public:
    static constexpr int kWaterZ = 2;
    static constexpr int kFootZ = 1;
    static constexpr int kToolZ = 88;
    static constexpr int kSaltWaterZ = 3;
    static constexpr int kFlowerZ = 4;
    static constexpr int kBubblesZ = 10;
    static constexpr int kBubbleTag = 502;
    static constexpr int kGoldfish = 4;
    static constexpr int kBubbles = 9;
    static constexpr float kWait = 6.f;

    bool init() override;

    eng::Sprite* water = nullptr;
    eng::Sprite* leftFoot = nullptr;
    eng::Sprite* rightFoot = nullptr;
    eng::Sprite* tipHolder = nullptr;
    eng::Sprite* saltWater = nullptr;
    eng::Sprite* flowers = nullptr;
    eng::SpriteBatchNode* bubbles = nullptr;
    int bubblesLeft = 0;
    // Held only while it moves from the bowl into the tip holder.
    eng::Armature* draggedFish = nullptr;
    eng::Vec2 fishStart;

    void addHeartOverHander() override;
    void transitionInActionOver() override;
    void createBubbles();

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void fishIntoTheBath();
    void waitForTheClock();
    void soakWithFroth();
    void bathSalt();
    void tapBubbles();
    void flowersInTheWater();
    // The 6 s waits end here, not once the layer is leaving.
    void waitOver();
    void bubblesOut();
    void splash(const eng::Vec2& at);
    void popBubble(const eng::Vec2& at);
    void dropFish();
};
