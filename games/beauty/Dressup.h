#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StagepropOptionDelegate.h"
#include "games/common/ArmatureFiles.h"
#include "games/common/DressupFinale.h"

namespace eng {
class Armature;
}

// The dress-up game, one step: the model and the stage-prop panel, whose
// taps and drops change the model's items, with the camera ready from the
// start, and the model's eyes. The panel slides in once the step has
// settled. It takes no touches of its own and never counts as completed,
// so its station stays in the hub.
class Dressup : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
public:
    static constexpr int kModelZ = DressupFinale::kModelZ;
    static constexpr int kPanelZ = DressupFinale::kPanelZ;

    bool init() override;
    void cameraHander() override;
    void transitionInActionOver() override;
    void onPhotoViewClose() override;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    DressupModel* getModel() const { return model; }
    StagepropOption* getPanel() const { return panel; }
    eng::Armature* getEyes() const { return eyes; }

    // The layer's named fields, kept by the finale: all in the tree.
    DressupFinale finale{this};
    eng::Sprite*& background = finale.background;
    DressupModel*& model = finale.model;
    StagepropOption*& panel = finale.panel;
    eng::Armature* eyes = nullptr;  // on the model; null without its file

private:
    // The eyes' file, taken back when the layer goes.
    ArmatureFiles armatures;
};
