#pragma once

#include "games/cleaning/CleaningStep.h"

namespace eng {
class Ref;
class Sprite;
}  // namespace eng

class MirrorBulb;
class MirrorDirt;

// The salon cleaning's fourth step, the mirror: its broken bulbs go into a
// barrel, the barrel turns into a tray of new bulbs that go onto the empty
// places and light up, then the mirror is sprayed and its dirt wiped off.
// 2n + 2 hearts for n broken bulbs. The mirror ends with this layer.
class CleanGame3 : public CleaningStep {
public:
    static constexpr int kMirrorZ = 70;
    static constexpr int kBarrelZ = 1;
    static constexpr int kTrayZ = 88;
    static constexpr int kToolZ = 88;
    static constexpr int kBulbZ = 8;
    static constexpr int kWaterZ = 6;
    static constexpr float kGlideBack = 0.5f;

    bool init() override;

    // Takes the mirror over from the step before: out of its old parent,
    // at scale 1.0 fitted to the visible width less 10, above the centre;
    // its broken bulbs are counted, keep their spots and pulse.
    void showMirror(eng::Ref* object);
    void changetoNewBulb();
    void playChangeVoice();

    void addHeartOverHander() override;
    void playStepOverSound() override;

    // How many broken bulbs the mirror brought, and how many of this
    // sub-step's bulbs have been carried.
    int brokenBulbs = 0;
    int bulbsDone = 0;
    eng::Sprite* mirror = nullptr;
    MirrorDirt* mirrorDirt = nullptr;
    MirrorBulb* getDraggedBulb() const { return draggedBulb_; }

    // A bulb place marker: a hidden tip at an empty spot.
    static bool isBulbPlace(const eng::Node* node);

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    CleaningWork cleaningWork(bool spray) const override;
    void cleaningStamp(bool spray, const eng::Vec2& current) override;

private:
    eng::Node* bulbSpace() const;
    MirrorBulb* bulbAt(const eng::Node* space, const eng::Vec2& world, bool brokenOnly) const;
    eng::Node* placeUnder(const MirrorBulb* bulb) const;
    void dropIntoBarrel(MirrorBulb* bulb, const eng::Vec2& at);
    void dropOnPlace(MirrorBulb* bulb, eng::Node* place, const eng::Vec2& at);
    void sendBulbBack(MirrorBulb* bulb);
    void bringInTool(eng::Node* node, float delay);
    void startParticleAt(const eng::Vec2& at);

    MirrorBulb* draggedBulb_ = nullptr;
};
