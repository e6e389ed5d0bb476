/*
 * Runs the manicure's closing scene by handing panel, drop and camera events on to the shared
 * finale object. init sets up the background and the panel, setModelAndShow brings in the hand,
 * and the panel opens once the transition in has ended.
 */
#include "games/beauty/NailSalon1.h"

#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Value.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "games/beauty/NailSalon.h"

bool NailSalon1::init() {
    if (!initWithIsFirstStep(false)) return false;
    setCameraVisible(true);
    finale.addBackground("ns_decorateBg.jpg");
    if (!finale.addPanel(kStageHand, this)) return false;
    transitionInAction();
    setSuccessOver();
    return true;
}

void NailSalon1::setModelAndShow(DressupModel* arrived) {
    if (!arrived || hand) {
        finale.takeOverModel(arrived);  // logs
        return;
    }
    // The shine is picked out by its mark among the hand's children; a child that is no sprite, or
    // whose user object is no Integer of that value, is left as it is. One full blink lasts 2
    // seconds.
    for (eng::Node* child : arrived->getChildren()) {
        auto* shine = dynamic_cast<eng::Sprite*>(child);
        const auto* mark = shine ? dynamic_cast<const eng::Integer*>(shine->getUserObject()) : nullptr;
        if (!mark || mark->value() != NailSalon::kShineMark) continue;
        shine->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeOut::create(kBlinkHalf), eng::FadeIn::create(kBlinkHalf))));
    }
    arrived->refreshDefaultClothing();
    finale.takeOverModel(arrived);
}

void NailSalon1::transitionInActionOver() {
    finale.openPanel();
    NQAudio::sound.play("Game1:game1_009");
}

void NailSalon1::stageproSelected(StagepropType kind, int index) { finale.select(kind, index); }

void NailSalon1::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    finale.drop(kind, index, dropRect);
}

void NailSalon1::cameraHander() { finale.takePhoto(this); }

void NailSalon1::onPhotoViewClose() { finale.restore(); }
