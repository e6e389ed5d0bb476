#pragma once

#include "games/hair/HairCutStep.h"
#include "games/hair/TwoShapeStroke.h"

namespace eng {
class Armature;
}

// The hair perm's sectioning, seen from behind: the blow-dried hair combed
// smooth and parted, the left and the right half pinned up with a clip, the
// middle section combed and cut, the clips taken off by tapping the halves
// and the back cut; a heart each, two for the clips, then the curling.
class HairPerm2 : public HairCutStep {
public:
    static constexpr int kComb = 1;
    static constexpr int kParting = 2;
    static constexpr int kPinLeft = 3;
    static constexpr int kPinRight = 4;
    static constexpr int kCombMiddle = 5;
    static constexpr int kCutMiddle = 6;
    static constexpr int kUnclip = 7;
    static constexpr int kCutBack = 8;

    bool init() override;
    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;
    // The comb's picture, brush and pose, in the middle of its slide-in.
    void changeToComb();

    // Every field is cleared when its node leaves the tree.
    eng::Sprite* model = nullptr;
    eng::Sprite* blowedHair = nullptr;
    eng::Sprite* combedHair = nullptr;
    eng::Sprite* combedLowerHair = nullptr;
    // The halves, plain or pinned: a replaced half's field takes the new picture.
    eng::Sprite* leftHalf = nullptr;
    eng::Sprite* rightHalf = nullptr;
    eng::Sprite* wholeBackHair = nullptr;
    eng::Sprite* hintArrow = nullptr;
    eng::Sprite* leftUnclipArrow = nullptr;
    eng::Sprite* rightUnclipArrow = nullptr;
    eng::Armature* clip = nullptr;
    bool clipReady = false;
    eng::Vec2 clipRest;
    bool leftUnclipped = false;
    bool rightUnclipped = false;
    // Unclip hearts landed in sub-step 7: the praise goes with the second.
    int unclipsLanded = 0;
    // The middle section's two shapes; the upper paint texture is
    // paintTexture, the lower one eraseTexture.
    TwoShapeStroke middle{this};

protected:
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void recomposePaint() override { middle.recompose(); }
    void onStampMissed() override;
    void pollPassed() override;

private:
    void buildHalves();
    // A half taken off the model and a picture of its own in its place;
    // the field of that side takes the new picture.
    eng::Sprite* replaceHalf(bool left, const std::string& picture, const std::string& lower,
                             const eng::Vec2& lowerAt, const eng::Vec2& at, int z);
    void bringComb(bool erase);
    bool bringScissors(float brushScale);
    // The scissors' start and rest at the height the cuts are made.
    eng::Vec2 scissorsRest() const;
    bool makeClip(bool mirrored);
    void dropClip();
    bool unclip(const eng::Vec2& at);
};
