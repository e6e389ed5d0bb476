#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StagepropOptionDelegate.h"
#include "games/common/ArmatureFiles.h"
#include "games/common/DressupFinale.h"

// The hair dye's finale: the customer with her dyed hair, taken over from
// the colouring, dressed from the stage-prop panel and photographed; the
// game counts as completed from the start. A chosen eyebrow item covers her
// own eyebrows with the eyebrow skin.
class HairDye4 : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
public:
    static constexpr int kEyebrowSkinZ = 0;
    static inline const eng::Vec2 kEyebrowSkinAt{258.f, 642.f};

    bool init() override;
    void cameraHander() override;
    void transitionInActionOver() override;
    void onPhotoViewClose() override;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    // Takes the model over from the colouring, once: her start items, her
    // place left of the panel, the hidden eyebrow skin. Null is logged and
    // changes nothing.
    void setModelAndShow(DressupModel* model);
    // After a change the model reported: the eyebrow skin shows under any
    // eyebrow item but the first.
    void changedHander(StagepropType kind, int index);

    DressupModel* getModel() const { return model; }

    // The layer's named fields, kept by the finale: all in the tree.
    DressupFinale finale{this};
    eng::Sprite*& background = finale.background;
    DressupModel*& model = finale.model;
    StagepropOption*& panel = finale.panel;
    eng::Sprite* eyebrowSkin = nullptr;  // on the model, hidden at first

private:
    // The eyes came with the model; this layer holds a count of their file
    // of its own while it shows them.
    ArmatureFiles armatures;
};
