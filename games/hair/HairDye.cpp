/*
 * Shows the customer with her dry hair and a marker for the cape, leaves the dragging to
 * CapeLayer, and hands over to HairDye1 once the heart is done.
 */
#include "games/hair/HairDye.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/sprites/Sprite.h"
#include "games/common/HandOver.h"
#include "games/hair/HairDye1.h"
#include "games/hair/HairModel.h"

bool HairDye::init() {
    if (!initCapeLayer()) return false;
    eng::Sprite* model = HairModel::add(this, armatures, "hd_model.png", "colorhaireye", {261, 590}, 1);
    eng::Sprite* hair = GamePictures::sprite("hd_hair.png");
    // Hair and marker are children of the layer, not of the model, so their places on the model's
    // picture are converted before they are set.
    hair->setPosition(model->convertToWorldSpace({253.5f, 497.f}));
    addChild(hair, 2);
    eng::Sprite* marker = createTip(1.f, true);
    marker->setPosition(model->convertToWorldSpace({263.f, 300.f}));
    addChild(marker, 3);
    startCape(marker);
    return true;
}

void HairDye::addHeartOverHander() { HandOver::to<HairDye1>(this); }

void HairDye::transitionInActionOver() { NQAudio::sound.play("Game8:game8_009"); }
