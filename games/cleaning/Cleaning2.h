#pragma once

#include <vector>

#include "frame/StagepropOptionDelegate.h"
#include "games/cleaning/TrayCarry.h"
#include "games/common/StepLayer.h"

namespace eng {
class Armature;
}
class StagepropOption;
class StagepropSprite;

// The face spa's third step: the player cuts the mask sachet open, squeezes
// the mud onto the hand and spreads it over the face, puts two eye pads from
// the panel over the eyes, waits for the clock, lays the pads on a tray,
// wipes the mask off with cotton and rinses the rest away with the shower.
// The acne spots arrive as the user object. Nine hearts; on to Cleaning3.
class Cleaning2 : public StepLayer, public StagepropOptionDelegate {
public:
    static constexpr int kHearts = 9;
    static constexpr int kFirstPadTag = 101;
    static constexpr int kSecondPadTag = 102;
    static constexpr int kSparkleTag = 5503;

    bool init() override;

    // The back picture of one acne spot on the small face.
    eng::Sprite* addOneAcne2Model(eng::Node* spot);
    // A plain move of a pad; it leaves the busy flag alone.
    void moveSprite2Postion(float duration, eng::Sprite* sprite, const eng::Vec2& point);
    // The sparkle (unless one still runs on the pad) and the sound of a pad
    // put on or changed.
    void playStageproChangeEffect(StagepropSprite* pad);
    void playParticle();
    // The clock's tick ends, with every other keyed sound.
    void stopSound();
    // The tool becomes the cotton.
    void changeToCotton();

    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // Pads still to lay on the tray.
    int trayPadsLeft = 0;
    // The pictures of the running sub-step; cleared when they go.
    eng::Sprite* sachet = nullptr;
    eng::Armature* scissors = nullptr;
    eng::Sprite* hand = nullptr;
    eng::Sprite* model = nullptr;
    eng::Sprite* towel = nullptr;
    eng::Sprite* maskFront = nullptr;
    eng::Sprite* maskBack = nullptr;
    eng::Sprite* clock = nullptr;
    eng::Sprite* tray = nullptr;
    std::vector<eng::Sprite*> acneBacks;
    // The pads on their way to the tray and its tips.
    TrayCarry pads;
    StagepropOption* panel = nullptr;

protected:
    void buildSubStep(int n) override;
    // Past the last sub-step: Cleaning3 in this layer's place.
    virtual void handOver();
    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void onStamp() override;
    void onStampMissed() override;

private:
    void startScissors();
    void startMudOnHand();
    void startMudOnFace();
    void startEyePads();
    void startClock();
    void startTray();
    void startCotton();
    void startShower();
    void clockOver();
    // The mask's place over the face, from the front picture's size.
    eng::Vec2 maskPlace(const eng::Sprite* front) const;
    // Sub-step 4: the first eye tip still free (meeting the rectangle when
    // one is given), the worn pads of a kind, a pad put on a tip.
    eng::Node* freeEyeTip(const eng::Rect* meeting) const;
    std::vector<StagepropSprite*> wornPads(StagepropType kind) const;
    void putPadOn(eng::Node* tip, StagepropType kind, int index);
    void changePad(StagepropSprite* pad, int index);

    eng::Vec2 strokeEnd_;
};
