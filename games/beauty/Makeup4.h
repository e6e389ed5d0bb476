#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StageTypes.h"
#include "frame/StagepropOptionDelegate.h"
#include "games/common/DressupFinale.h"

class DressupModel;

// The make-up's finale. The model arrives with what the earlier steps put
// on her; the jewellery and the flower become changeable items, and an
// item chosen for a painted kind hides the player's own painting (index 0
// shows it again). She is dressed from the stage-prop panel and
// photographed; the mini-game counts as completed from the start.
class Makeup4 : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
public:
    static constexpr int kModelZ = DressupFinale::kModelZ;
    static inline const eng::Vec2 kEyebrowSkinAt{300.f, 722.f};
    static inline const eng::Vec2 kHairAt{300.f, 624.f};
    static constexpr int kEyebrowSkinZ = 0;
    static constexpr int kHairZ = 8;

    bool init() override;
    void cameraHander() override;
    void transitionInActionOver() override;
    void onPhotoViewClose() override;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    // Takes the model over, once: the items placed in the earlier steps
    // (worn items and the earrings marked true) come off, the start items
    // of the make-up go on, she moves to her place left of the panel, and
    // the eyebrow skin and the hair are added. Null is logged and changes
    // nothing, as does a second model.
    void setModelAndShow(DressupModel* model);
    // After an item change of that kind and index: a painted kind shows
    // its painted layer for index 0 and hides it for any other.
    void changedHander(StagepropType kind, int index);

    DressupModel* getModel() const { return model; }

    // The layer's named fields, kept by the finale: all in the tree.
    DressupFinale finale{this};
    eng::Sprite*& background = finale.background;
    DressupModel*& model = finale.model;
    StagepropOption*& panel = finale.panel;
};
