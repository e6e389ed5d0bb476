#pragma once

#include "frame/MiniGameBase.h"
#include "frame/StageTypes.h"

class DressupModel;

// The make-up's finale. The model arrives with what the earlier steps put
// on her; the jewellery and the flower become changeable items, and an
// item chosen for a painted kind hides the player's own painting (index 0
// shows it again). The mini-game counts as completed from the start.
// For now the model stands where she arrived; the panel, the photo and
// their close are still to come.
class Makeup4 : public MiniGameBase {
public:
    static constexpr int kModelZ = 1;
    static inline const eng::Vec2 kEyebrowSkinAt{300.f, 722.f};
    static inline const eng::Vec2 kHairAt{300.f, 624.f};
    static constexpr int kEyebrowSkinZ = 0;
    static constexpr int kHairZ = 8;

    bool init() override;
    void transitionInActionOver() override;
    // Takes the model over: the items placed in the earlier steps (worn
    // items and the earrings marked true) come off, the start items of the
    // make-up go on, and the eyebrow skin and the hair are added.
    void setModelAndShow(DressupModel* model);
    // After an item change of that kind and index: a painted kind shows
    // its painted layer for index 0 and hides it for any other.
    void changedHander(StagepropType kind, int index);

    DressupModel* getModel() const { return model; }

private:
    DressupModel* model = nullptr;  // child of the layer
};
