#include "games/beauty/Dressup.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "frame/StagepropOption.h"

bool Dressup::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:cloth", -1.f);
    setCameraVisible(true);

    const minigame::Visible v = minigame::visible();
    background = GamePictures::sprite("spo_dressupBg.jpg");
    background->setPosition(v.centre());
    addChild(background, 0);

    panel = StagepropOption::create();
    if (!panel) return false;
    panel->setup(kStageDressup, this);
    addChild(panel, kPanelZ);

    model = DressupModel::createWithStageType(kStageDressup);
    if (!model) return false;
    // Centred in the room the panel leaves on the left.
    model->setPosition(v.origin.x + (panel->getStagepropOptionLeftX() - v.origin.x) / 2.f, v.middle() - 50.f);
    addChild(model, kModelZ);

    eyes = armatures.create("clotheye1", 1);
    if (eyes) {
        eyes->setAnchorPoint({0.5f, 0.5f});
        eyes->setPosition(170.f, 634.f);
        model->addChild(eyes, 0);
    }
    return true;
}

void Dressup::transitionInActionOver() {
    NQAudio::sound.play("Dress:dress_001");
    panel->showWithAction();
}

void Dressup::onPhotoViewClose() { setAllVisible(true); }

void Dressup::stageproSelected(StagepropType kind, int index) { model->changeStageprop(kind, index); }

void Dressup::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    model->changeStagepropWithCheck(kind, index, dropRect);
}
