/*
 * Sets up the finale's background, panel, model and eyes in init and passes the later panel,
 * camera and photo events on to the DressupFinale member, which holds the stage.
 */
#include "games/hair/HairCut3.h"

#include "audio/NQAudio.h"
#include "frame/DressupModel.h"

bool HairCut3::init() {
    if (!initWithIsFirstStep(false)) return false;
    NQAudio::sound.play("Game4:game4_013");
    setCameraVisible(true);
    finale.addBackground("spo_dressupBg.jpg");
    if (!finale.addPanel(kStageHairCut, this)) return false;
    DressupModel* made = DressupModel::createWithStageType(kStageHairCut);
    if (!made) return false;
    // The model has to be placed before addEyes, which puts the eyes on it. A missing panel or
    // model ends init with false, while missing eyes leave the field null and the finale goes on.
    finale.placeModel(made);
    eyes = finale.addEyes(armatures, "clotheye");
    transitionInAction();
    setSuccessOver();
    return true;
}

void HairCut3::transitionInActionOver() { finale.openPanel(); }

void HairCut3::stageproSelected(StagepropType kind, int index) { finale.select(kind, index); }

void HairCut3::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    finale.drop(kind, index, dropRect);
}

void HairCut3::cameraHander() { finale.takePhoto(this); }

void HairCut3::onPhotoViewClose() { finale.restore(); }
