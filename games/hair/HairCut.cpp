/*
 * Sets the scene for putting the cape on the customer, then moves on to the washing when the
 * heart's flight is over. Hair and marker are placed from the model's box, so they follow if the
 * model moves. The marker must exist before startCape, which hands it to the drag.
 */
#include "games/hair/HairCut.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/sprites/Sprite.h"
#include "games/common/HandOver.h"
#include "games/hair/HairCut1.h"
#include "games/hair/HairModel.h"

bool HairCut::init() {
    if (!initCapeLayer()) return false;
    eng::Sprite* model = HairModel::add(this, armatures, "hc_model.png", "cuthaireye", {310, 622}, 0);
    const eng::Rect box = model->boundingBox();
    eng::Sprite* hair = GamePictures::sprite("hc_hair.png");
    hair->setPosition(box.getMidX() - 0.5f, box.getMaxY() - 307.5f);
    addChild(hair, 6);
    eng::Sprite* marker = createTip(1.f, true);
    marker->setPosition(box.getMidX() + 17.f, box.getMaxY() - 510.f);
    // Above the hair at 6 and below the cape, which is added at 88 and so covers the marker when
    // dragged over it.
    addChild(marker, 8);
    startCape(marker);
    return true;
}

void HairCut::addHeartOverHander() { HandOver::to<HairCut1>(this); }

void HairCut::transitionInActionOver() { NQAudio::sound.play("Game4:game4_008"); }
