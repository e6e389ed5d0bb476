/*
 * Routes the layer's callbacks to the finale, which holds the background, panel and model: init
 * builds them, panel taps and drops change the model, and closing the photo view restores what the
 * camera changed.
 */
#include "games/beauty/Dressup.h"

#include "audio/NQAudio.h"
#include "frame/DressupModel.h"

bool Dressup::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:cloth", -1.f);
    setCameraVisible(true);
    finale.addBackground("spo_dressupBg.jpg");
    // The panel comes before the model, and init fails if either cannot be made.
    if (!finale.addPanel(kStageDressup, this)) return false;
    DressupModel* made = DressupModel::createWithStageType(kStageDressup);
    if (!made) return false;
    finale.placeModel(made);
    eyes = finale.addEyes(armatures, "clotheye1");
    return true;
}

void Dressup::transitionInActionOver() {
    NQAudio::sound.play("Dress:dress_001");
    finale.openPanel();
}

void Dressup::stageproSelected(StagepropType kind, int index) { finale.select(kind, index); }

void Dressup::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    finale.drop(kind, index, dropRect);
}

void Dressup::cameraHander() { finale.takePhoto(this); }

void Dressup::onPhotoViewClose() { finale.restore(); }
