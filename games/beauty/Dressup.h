#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StagepropOptionDelegate.h"

class DressupModel;
class StagepropOption;

// The dress-up game, one step: the model and the stage-prop panel, whose
// taps and drops change the model's items, with the camera ready from the
// start. The panel slides in once the step has settled. It takes no touches
// of its own and never counts as completed. The photo and the model's
// blinking are still to come.
class Dressup : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
public:
    static constexpr int kModelZ = 1;
    static constexpr int kPanelZ = 88;

    bool init() override;
    void transitionInActionOver() override;
    void onPhotoViewClose() override;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    DressupModel* getModel() const { return model; }
    StagepropOption* getPanel() const { return panel; }

private:
    eng::Sprite* background = nullptr;
    // Children of the layer.
    DressupModel* model = nullptr;
    StagepropOption* panel = nullptr;
};
