#pragma once

#include <vector>

#include "frame/StagepropOptionDelegate.h"
#include "games/beauty/NailStep.h"
#include "games/common/HandOver.h"

class DressupModel;
class StagepropOption;
class StagepropSprite;

namespace eng {
class Armature;
}

// The manicure: on one hand the player clips the nails, buffs five rough
// nails, colours the nails, paints patterns on them, puts on two rings and
// hangs three charms on a bracelet, paints a pattern on the hand and sprays
// shine on the nails; then the hand rises for the success show.
class NailSalon : public NailStep, public StagepropOptionDelegate {
public:
    static constexpr int kHandZ = 1;
    static constexpr int kNailShineZ = 10;
    static constexpr int kShineZ = 12;
    // The spray's shine carries this as its user object.
    static constexpr int kShineMark = 999;
    static constexpr int kTipZ = 11;
    static constexpr int kItemZ = 12;
    static constexpr int kBraceletZ = 10;
    static constexpr int kStagePanelZ = 88;
    // The sparkle of a placed or changed item.
    static constexpr int kItemSparkle = 6501;

    bool init() override;

    DressupModel* hand = nullptr;
    eng::Sprite* shine = nullptr;
    eng::Sprite* bracelet = nullptr;
    StagepropOption* stagePanel = nullptr;

    void playStepOverSound() override;
    void addHeartOverHander() override;
    void transitionInActionOver() override;

    // The last action of the success show: the hand goes on to the finale.
    void gotoNextStep();
    // The hand-over to a finale that takes the hand over; nothing once
    // leaving, home (not completed) when the finale cannot be built.
    template <class Finale>
    Finale* handOverTo() {
        return HandOver::to<Finale>(this, [this](Finale* next) { next->setModelAndShow(hand); });
    }

    // The hook an item of the panel goes to: at the rings always 1, at the
    // charms by the item's index, -1 otherwise.
    int getTipTypeBySelectedIdx(int index) const;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDragStart(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;
    void playStageproChangeEffect(StagepropSprite* item);
    // The free tips on the hand, in child order.
    std::vector<eng::Sprite*> tips() const;

protected:
    eng::Node* nails() const override;
    void buildSubStep(int n) override;
    bool claimTouch(const eng::Vec2& at) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;

private:
    void clip();
    void buffNails();
    void colourNails();
    void patternNails();
    void rings();
    void charms();
    bool openStagePanel(StageType stage);
    void removeStagePanel();
    void addTip(int type, const eng::Vec2& at);
    static int tipTypeOf(const eng::Node* tip);
    // What the items of this sub-step hang on: the hand or the bracelet.
    eng::Node* itemsOn() const;
    void fillTip(eng::Sprite* tip, StagepropType kind, int index, int type);
    StagepropSprite* placedItem(StagepropType kind, int type, const eng::Rect* meets, int notIndex) const;
    void patternHand();
    void sprayShine();
    void successShow();
    void sprayMove(const eng::Vec2& p0, const eng::Vec2& p1);

    eng::Armature* spray_ = nullptr;
};
