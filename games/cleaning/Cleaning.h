#pragma once

#include "games/cleaning/TrayCarry.h"
#include "games/common/StepLayer.h"

namespace eng {
class Armature;
class Array;
}  // namespace eng

// The face spa's first step: the player wipes a dirty mask off the small
// face with a cotton pad, then lifts two false eyelashes off the enlarged
// face with tweezers onto the tips of a tray. It draws the six acne spots
// the whole face spa shows and hands them on to Cleaning1. Three hearts.
class Cleaning : public StepLayer {
public:
    static constexpr int kHearts = 3;

    ~Cleaning() override;
    bool init() override;

    // Six spots drawn at random; autoreleased.
    static eng::Array* getRandomAcnePostions();
    // Draws one spot on the current model in a mode of AcneSpots (2 the
    // small face, 1 the enlarged one); the front is faint in every mode.
    eng::Sprite* addOneAcne2Model(eng::Node* spot, int mode);
    // A plain move of an eyelash; it leaves the busy flag to the tweezers.
    void moveSprite2Postion(float duration, eng::Sprite* sprite, const eng::Vec2& point);

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // The pictures of the running sub-step; cleared when they go.
    eng::Sprite* model = nullptr;
    eng::Sprite* hair = nullptr;
    eng::Sprite* dirtyMask = nullptr;
    eng::Node* tray = nullptr;
    eng::Armature* tweezers = nullptr;
    // The eyelashes and the tray's two tips.
    TrayCarry eyelashes;
    // Retained for the whole layer and handed on.
    eng::Array* acneSpots = nullptr;

protected:
    void buildSubStep(int n) override;
    // Past the last sub-step: Cleaning1 in this layer's place, with the spots.
    virtual void handOver();
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void startCotton();
    void startEyelashes();
    void addSmallFace();
    void addEnlargedFace();
    void addTray();
    void addTweezers();
    void carryHeldEyelash(const eng::Vec2& tip);
    // When the tweezers cannot be made: straight on once the tray is in.
    void skipEyelashes();
};
