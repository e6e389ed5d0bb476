#pragma once

#include "frame/MiniGameBase.h"
#include "games/common/ArmatureFiles.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StagepropOptionDelegate.h"

namespace eng {
class Armature;
}

class DressupModel;
class StagepropOption;

// The dress-up game, one step: the model and the stage-prop panel, whose
// taps and drops change the model's items, with the camera ready from the
// start, and the model's eyes. The panel slides in once the step has
// settled. It takes no touches of its own and never counts as completed.
// The photo is still to come.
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
    eng::Armature* getEyes() const { return eyes; }

private:
    eng::Sprite* background = nullptr;
    // Children of the layer.
    DressupModel* model = nullptr;
    StagepropOption* panel = nullptr;
    eng::Armature* eyes = nullptr;  // on the model; null without its file
    // The eyes' file, taken back when the layer goes.
    ArmatureFiles armatures;
};
