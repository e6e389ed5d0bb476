/*
 * Builds the dyeing scene and runs it as two numbered sub-steps: painting the colour, then the
 * success show, whose end calls gotoNextStep. The undyed hair's position ties the pictures
 * together, as the dye is painted at the very same point on the model. For that reason init makes
 * the model and the undyed hair before it starts the first sub-step, which reads both.
 */
#include "games/hair/HairDye3.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/common/ShapePaint.h"
#include "games/hair/HairDye4.h"

HairDye3::~HairDye3() {
    // paintExtras refers to light as well, so the list is emptied before this layer gives up its
    // count on the sprite.
    paintExtras.clear();
    eng::safeRelease(light);
}

bool HairDye3::init() {
    if (!initStep(false, "hc_bg.jpg")) return false;
    model = DressupModel::createWithStageType(kStageHairDye);
    if (!model) return false;
    const eng::Size size = model->boundingBox().size;
    model->setPosition(minigame::visible().centreX(), size.height / 2.f);
    addChild(model, kModelZ);

    eyes = armatures.create("colorhaireye", 1);
    if (eyes) {
        eyes->setAnchorPoint({0.5f, 0.5f});
        eyes->setPosition(kEyesAt);
        model->addChild(eyes, kEyesZ);
    }

    noColourHair = GamePictures::sprite("hd_finishHairNoColor.png");
    // On a model of 500 by 1000 this gives (250.5, 579.5); sub-step 1 reads the point back to lay
    // the dye over it.
    noColourHair->setPosition(size.width / 2.f + 0.5f, size.height * 58.f / 100.f - 0.5f);
    model->addChild(noColourHair, kNoColourHairZ);

    startNextStep(false);
    takeTouches(kPanelHostTouchPriority);
    return true;
}

void HairDye3::buildSubStep(int n) {
    switch (n) {
        case 1: {  // the colour
            NQAudio::sound.play("Game8:game8_012");
            if (paintOnModel(model, "hd_finishHairDyeOrgin.png", ShapePaint::kColourMask,
                             noColourHair->getPosition(), kDyeZ)) {
                const eng::Size target = shapeSprite->boundingBox().size;
                eng::safeRelease(light);
                light = GamePictures::sprite("hd_finishHairDyelight.png");
                // Half the shape's own box is its middle in its own coordinates: a shape of 400 by
                // 600 gives (200, 300).
                light->setPosition(target.width / 2.f, target.height / 2.f);
                light->setBlendFunc(ShapePaint::kHighlight);
                // The light gets no parent here, so this count keeps it alive while paintExtras
                // refers to it; the destructor gives it back.
                light->retain();
                paintExtras = {light};
            }
            panelHidesWhilePainting = true;
            showColourPanel(kColorsHairDye, kBrushZ);
            useToolToPaint("Game8:game8_024", true);
            particlePerStamp = false;
            pollShape(0.025f);
            break;
        }
        case 2: {  // the success show
            removeColourPanel();
            SuccessShow show;
            show.model = model;
            const minigame::Visible v = minigame::visible();
            const float h = model->boundingBox().size.height;
            // A model 800 high rises from y -800, wholly below the view, to y 400, where it stands
            // on the bottom edge.
            show.modelFrom = {v.centreX(), -h};
            show.modelTo = {v.centreX(), h / 2.f};
            show.effectZ = 0;
            show.then = eng::callFuncSelector(&HairDye3::gotoNextStep);
            showSuccess(show);
            NQAudio::sound.play("Game8:game8_013");
            break;
        }
        default:
            break;
    }
}

void HairDye3::gotoNextStep() {
    if (isLeaving) return;
    // The eyes are a child of the model and travel with it, so the animation chosen here goes on
    // in the finale.
    if (eyes) eyes->getAnimation()->playByIndex(2);
    HandOver::to<HairDye4>(this, [this](HairDye4* next) { next->setModelAndShow(model); });
}

void HairDye3::playStepOverSound() { playPraise(); }

void HairDye3::addHeartOverHander() {
    if (stepIndex == 1) setManualNextStepVisible(true, true);
}
