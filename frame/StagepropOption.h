#pragma once

#include "engine/scene/Layer.h"
#include "frame/StageTypes.h"
#include "frame/StagepropDetailsDelegate.h"

namespace eng {
class Menu;
class Sprite;
}  // namespace eng

class MenuItemSpritePem;
class StagepropDetails;
class StagepropOptionDelegate;

// The stage-prop panel: a background on the right edge of the visible area,
// a column of item-kind buttons hanging from its left edge and the item
// drawer. It waits beyond the right edge until showWithAction and reports
// taps and drops to its listener; what they do is the listener's affair.
//
// Touch locations serve as positions in the panel's space, so the panel
// must rest at (0, 0) in a layer at the origin.
class StagepropOption : public eng::Layer, public StagepropDetailsDelegate {
public:
    static constexpr int kBackgroundZ = 3;
    static constexpr int kDetailsZ = 4;
    static constexpr int kFrameZ = 5;
    static constexpr int kMenuZ = 6;
    static constexpr float kShowTime = 0.25f;
    static constexpr double kButtonDebounce = 0.4;

    // Autoreleased, or null when init fails; steps may also allocate the
    // panel, run init and autorelease it themselves.
    static StagepropOption* create();
    StagepropOption() = default;
    ~StagepropOption() override;
    bool init() override;

    // Builds the kind buttons of the stage; call once.
    void setup(StageType stage, StagepropOptionDelegate* delegate);
    // Opens the first kind and slides the panel in.
    void showWithAction();
    // The background's left edge in the panel's space, slid in or not.
    float getStagepropOptionLeftX() const;
    MenuItemSpritePem* createMenuBtn(StagepropType kind, bool visible);
    // The kind buttons' selector: shows the button's kind in the drawer.
    void openDetails(eng::Ref* node);

    void callBackForSptdClicked(StagepropType kind, int index) override;
    void callBackForSptdDragStart(StagepropType kind, int index) override;
    void callBackForSptdDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    int getStage() const { return stage_; }
    StagepropOptionDelegate* getDelegate() const { return delegate_; }
    eng::Sprite* getBackground() const { return background_; }
    MenuItemSpritePem* getFirstButton() const { return firstButton_; }
    StagepropDetails* getDetails() const { return details_; }
    eng::Menu* getMenu() const { return menu_; }

private:
    // Before setup the panel belongs to no setting.
    StageType stage_ = static_cast<StageType>(-1);
    StagepropOptionDelegate* delegate_ = nullptr;
    eng::Sprite* background_ = nullptr;
    MenuItemSpritePem* firstButton_ = nullptr;
    StagepropDetails* details_ = nullptr;
    eng::Menu* menu_ = nullptr;
};
