#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StagepropOptionDelegate.h"
#include "games/common/ArmatureFiles.h"
#include "games/common/DressupFinale.h"

namespace eng {
class Armature;
}

// The hair cut's finale: the customer with her new cut, dressed from the
// stage-prop panel and photographed; the game counts as completed from the
// start, and the player leaves by the home button.
class HairCut3 : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
public:
    bool init() override;
    void cameraHander() override;
    void transitionInActionOver() override;
    void onPhotoViewClose() override;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    // The layer's named fields, kept by the finale: all in the tree.
    DressupFinale finale{this};
    eng::Sprite*& background = finale.background;
    DressupModel*& model = finale.model;
    StagepropOption*& panel = finale.panel;
    eng::Armature* eyes = nullptr;  // on the model; null without its file

private:
    ArmatureFiles armatures;
};
