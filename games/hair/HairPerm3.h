#pragma once

#include "frame/StagepropOptionDelegate.h"
#include "games/hair/HairCutStep.h"
#include "games/hair/TwoShapeStroke.h"

namespace eng {
class Armature;
}
class StagepropOption;
class StagepropSprite;

// The hair perm's curling, seen from the front again: the front cut, the
// bangs combed, cut and combed smooth, both halves curled with the iron and
// two decorations put in their slots from the panel; a heart each, then the
// success show and home, the game completed.
class HairPerm3 : public HairCutStep, public StagepropOptionDelegate {
public:
    static constexpr int kCutFront = 1;
    static constexpr int kCombBangs = 2;
    static constexpr int kCutBangs = 3;
    static constexpr int kSmoothBangs = 4;
    static constexpr int kCurl = 5;
    static constexpr int kDecorate = 6;
    static constexpr int kSuccess = 7;
    static constexpr int kBigSlot = 1;
    static constexpr int kSmallSlot = 2;
    static constexpr int kBigItemTag = 101;
    static constexpr int kSmallItemTag = 102;
    static constexpr int kSparkleTag = 2503;
    // Items at least this wide go in the big slot.
    static constexpr float kWideItem = 150.f;
    static constexpr const char* kSizzle = "Game7:game7_022";

    bool init() override;
    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    void stageproSelected(StagepropType kind, int index) override;
    void stageproDragStart(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    // Where a decoration of that index sits on the model.
    static eng::Vec2 getDecorationPosition(int index);
    // The sparkle (one at a time) and the sound of a placed or changed item.
    void playStageproChangeEffect(StagepropSprite* item);
    // Both halves tried on every move; points in world space.
    void permGradationHander(const eng::Vec2& from, const eng::Vec2& to, eng::Sprite* leftStraight,
                             eng::Sprite* leftCurled, eng::Sprite* rightStraight, eng::Sprite* rightCurled);

    // Every field is cleared when its node leaves the tree.
    eng::Sprite* model = nullptr;
    eng::Armature* eyes = nullptr;
    eng::Sprite* combedHair = nullptr;
    // The combed lower hair until sub-step 1 draws it, then the bangs picture.
    eng::Sprite* lowerPicture = nullptr;
    eng::Sprite* finishedBangs = nullptr;
    eng::Sprite* leftStraight = nullptr;
    eng::Sprite* rightStraight = nullptr;
    eng::Sprite* leftCurled = nullptr;
    eng::Sprite* rightCurled = nullptr;
    eng::Sprite* leftCurlArrow = nullptr;
    eng::Sprite* rightCurlArrow = nullptr;
    eng::Sprite* bigTip = nullptr;
    eng::Sprite* smallTip = nullptr;
    StagepropOption* panel = nullptr;
    int halvesLeft = 0;
    // The slot whose tip a drag hid (0: none).
    int hiddenSlot = 0;
    TwoShapeStroke bangs{this};

protected:
    void buildSubStep(int n) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void recomposePaint() override { bangs.recompose(); }
    void onStampMissed() override;
    void pollPassed() override;
    // The decorations' panel, built and initialised; null when it cannot be.
    virtual StagepropOption* makePanel();

private:
    bool bringScissors(float brushScale);
    void bringComb(float brushScale);
    bool bringIron();
    // The iron's animation, switched only when another one is asked for.
    void playIron(int index);
    void endSizzle();
    void curlHalf(eng::Sprite* straight, eng::Sprite* curled, eng::Sprite*& arrow, const eng::Vec2& from,
                  const eng::Vec2& to, float amount);
    void buildDecorations();
    void showSuccessShow();
    static bool isWide(StagepropType kind, int index);
    eng::Sprite*& tipOf(int slot) { return slot == kBigSlot ? bigTip : smallTip; }
    // The first tip on the model whose slot fits, meeting the rectangle
    // when one is given; 0 when none.
    int fittingSlot(bool wide, const eng::Rect* meeting) const;
    // The first placed item of the kind and width class, meeting the
    // rectangle when one is given.
    StagepropSprite* placedItem(StagepropType kind, bool wide, const eng::Rect* meeting) const;
    void fillSlot(int slot, StagepropType kind, int index, bool tapped);
    void changeItem(StagepropSprite* item, int index);
};
