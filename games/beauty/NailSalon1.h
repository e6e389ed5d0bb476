#pragma once

#include "frame/MiniGameBase.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/StagepropOptionDelegate.h"
#include "games/common/DressupFinale.h"

// The manicure's finale: the hand taken over from the manicure with its
// painted nails, rings, bracelet and blinking shine, decorated freely with
// the hand's rings and photographed; the manicure counts as completed from
// the start.
class NailSalon1 : public MiniGameBase, public StagepropOptionDelegate, public PhotoViewDelegate {
public:
    // The shine fades out and in again over this many seconds each.
    static constexpr float kBlinkHalf = 1.f;

    bool init() override;
    void cameraHander() override;
    void transitionInActionOver() override;
    void onPhotoViewClose() override;
    void stageproSelected(StagepropType kind, int index) override;
    void stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) override;

    // Takes the hand over, once: its shine blinks, its default rings go on
    // and it rests left of the panel. Null is logged and changes nothing.
    void setModelAndShow(DressupModel* model);

    DressupFinale finale{this};
    eng::Sprite*& background = finale.background;
    DressupModel*& hand = finale.model;
    StagepropOption*& panel = finale.panel;
};
