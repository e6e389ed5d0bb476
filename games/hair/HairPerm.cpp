/*
 * Runs two sub-steps on one customer: a drag, in which capeDrag gets the touches, then a rub, in
 * which StepLayer moves the water cock. The three touch overrides choose between them by
 * stepIndex. capeDrag must be built with its marker before the first sub-step starts, because that
 * sub-step slides in its cape.
 */
#include "games/hair/HairPerm.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/hair/HairModel.h"
#include "games/hair/HairPerm1.h"

bool HairPerm::init() {
    if (!initStep(true, "hc_bg.jpg", "BGM:hair")) return false;
    model = HairModel::add(this, armatures, "hp_model.png", "culthaireye", {259, 603}, 1);
    const eng::Size modelSize = model->boundingBox().size;
    oriHair = GamePictures::sprite("hp_ori_hair.png");
    oriHair->setPosition(modelSize.width / 2.f + 13.f, modelSize.height * 0.709f + 5.f);
    model->addChild(oriHair, 1);
    const eng::Rect box = model->boundingBox();
    eng::Sprite* marker = createTip(1.f, true);
    // The marker is a child of the layer, so it is placed by the model's box in the layer, not by
    // modelSize.
    marker->setPosition(box.getMidX() + 9.f, box.getMaxY() - 560.f);
    addChild(marker, 3);
    capeDrag.build(this, marker);
    startNextStep(false);
    takeTouches();
    return true;
}

void HairPerm::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    switch (n) {
        case 1:  // put on the cape
            runToolMove(cape, capeDrag.slideIn());
            break;
        case 2: {  // wet the hair under the shower
            removeParticleSystem();
            washedHair = GamePictures::sprite("hp_washedHair.png");
            // The wet hair hangs lower than the dry: a picture 500 high is shifted by 4 - 60, so
            // its centre lies 56 below oriHair's.
            washedHair->setPosition(oriHair->getPosition() +
                                    eng::Vec2(-7.8f, 4.f - 0.12f * washedHair->boundingBox().size.height));
            washedHair->setOpacity(0);
            model->addChild(washedHair, 3);
            makeTool("ct_waterCock.png", 88);
            const eng::Size cock = tool->boundingBox().size;
            // A cock 200 high starts with its centre 200 above the top edge, so it is out of view
            // until the move brings it down.
            tool->setPosition(v.origin.x + cock.width / 2.f + 50.f, v.top() + cock.height);
            moveToolTo({v.origin.x + cock.width / 2.f + 50.f, v.top() - 40.f}, 1.f);
            // The negative y puts the brush below the cock, where the water falls: a brush 40 high
            // sits at y -30.
            setBrush({cock.width / 2.f, -brush->getContentSize().height * 3.f / 4.f}, 3.f);
            addToolParticle("water4shower.plist", {0.f, 45.f});
            useToolToRub(oriHair, washedHair);
            holdSound("Game7:game7_016", true);
            // Touches were turned off when the cape was dropped in place, so they are taken again
            // for the rubbing.
            takeTouches();
            break;
        }
        default:
            HandOver::to<HairPerm1>(this);
            break;
    }
}

bool HairPerm::claimTouch(const eng::Vec2& at) {
    if (stepIndex == 1) return capeDrag.begin(at);
    return StepLayer::claimTouch(at);
}

void HairPerm::dragTouch(const eng::Vec2& delta) {
    if (stepIndex == 1) capeDrag.move(delta);
    else StepLayer::dragTouch(delta);
}

void HairPerm::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex != 1) {
        StepLayer::releaseTouch(delta);
        return;
    }
    // Once the drop is accepted nothing is left to drag, so touches stay off until sub-step 2
    // takes them again.
    if (capeDrag.end(delta)) setTouchEnabled(false);
}

void HairPerm::addHeartOverHander() {
    // The shower's water and particle end with its sub-step.
    if (stepIndex == 1) startNextStep(true);
    else startNextStep(false);
}

void HairPerm::transitionInActionOver() {
    if (stepIndex == 1) NQAudio::sound.play("Game7:game7_004");
    else if (stepIndex == 2) NQAudio::sound.play("Game7:game7_009");
}
