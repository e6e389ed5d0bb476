/*
 * Links the stage-prop panel to the shared finale object, which holds the model, background and
 * panel. Selections and drops go to the finale first, and only a change it reports reaches
 * changedHander. The layer starts without a model; setModelAndShow brings it.
 */
#include "games/hair/HairDye4.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"

bool HairDye4::init() {
    if (!initWithIsFirstStep(false)) return false;
    setCameraVisible(true);
    finale.addBackground("comm_bg_fuzzy3.jpg");
    if (!finale.addPanel(kStageHairDye, this)) return false;
    transitionInAction();
    setSuccessOver();
    return true;
}

void HairDye4::setModelAndShow(DressupModel* arrived) {
    // model is the finale's own pointer, so it is already set when a second model arrives.
    if (!arrived || model) {
        finale.takeOverModel(arrived);  // logs
        return;
    }
    arrived->refreshDefaultClothing();
    finale.takeOverModel(arrived);
    armatures.add("colorhaireye.ExportJson");
    eyebrowSkin = GamePictures::sprite("hd_ebmSkin.png");
    eyebrowSkin->setPosition(kEyebrowSkinAt);
    eyebrowSkin->setVisible(false);
    model->addChild(eyebrowSkin, kEyebrowSkinZ);
    NQAudio::sound.play("Game8:game8_020");
}

void HairDye4::transitionInActionOver() { finale.openPanel(); }

void HairDye4::stageproSelected(StagepropType kind, int index) {
    if (finale.select(kind, index)) changedHander(kind, index);
}

void HairDye4::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    if (finale.drop(kind, index, dropRect)) changedHander(kind, index);
}

void HairDye4::changedHander(StagepropType kind, int index) {
    // Index 0 hides the skin, index 3 shows it; before a model has arrived there is no skin to
    // switch.
    if (kind == kStagepropDyeEyebrow && eyebrowSkin) eyebrowSkin->setVisible(index != 0);
}

void HairDye4::cameraHander() { finale.takePhoto(this); }

void HairDye4::onPhotoViewClose() { finale.restore(); }
