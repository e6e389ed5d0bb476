/*
 * Builds the face spa's pictures and puts them on a layer, placing each from its own box and the
 * visible area. The calls keep no state: what a layer needs later comes back as the return value
 * or through a reference parameter.
 */
#include "games/cleaning/FaceModel.h"

#include "app/GamePictures.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/AcneSpots.h"
#include "games/common/ArmatureFiles.h"

eng::Sprite* FaceModel::addSmall(eng::Node* layer, int z, ArmatureFiles& armatures, const eng::Vec2& eyes) {
    eng::Sprite* model = GamePictures::sprite("c_model_small.png");
    // Half the height as y rests the picture on y 0: a face 600 high is placed at y 300.
    model->setPosition(minigame::visible().centreX(), model->boundingBox().size.height * 0.5f);
    layer->addChild(model, z);
    if (eng::Armature* eyesArmature = armatures.create("washeye", 1)) {
        eyesArmature->setAnchorPoint({0.5f, 0.5f});
        eyesArmature->setPosition(eyes);
        // As a child of the face, the eyes move and scale with it.
        model->addChild(eyesArmature, 1);
    }
    return model;
}

eng::Sprite* FaceModel::addHand(eng::Node* layer, eng::Vec2& paintAt) {
    eng::Sprite* hand = GamePictures::sprite("ct_lHand.png");
    hand->setPosition(minigame::visible().centreX(), hand->boundingBox().size.height * 0.5f);
    layer->addChild(hand, 1);
    // Read only after the hand is placed, since the point hangs on the box's edges: right 500 and
    // top 400 give (240, 265).
    const eng::Rect box = hand->boundingBox();
    paintAt = {box.getMaxX() - 260.f, box.getMaxY() - 135.f};
    return hand;
}

eng::Sprite* FaceModel::addEnlarged(eng::Node* layer, eng::Sprite*& background) {
    const minigame::Visible v = minigame::visible();
    background = GamePictures::sprite("hc_bg.jpg");
    background->setScale(AcneSpots::kEnlarge);
    background->setPosition(v.centre());
    layer->addChild(background, 0);
    eng::Sprite* model = GamePictures::sprite("c_model_big.png");
    // Much lower than the half height addSmall uses: a picture 1000 high is placed at y 120.
    model->setPosition(v.centreX(), model->boundingBox().size.height * 12.f / 100.f);
    layer->addChild(model, 1);
    return model;
}
