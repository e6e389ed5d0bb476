/*
 * Stands a customer picture on a layer and hangs an eyes armature on the picture, so that the eyes
 * move with it.
 */
#include "games/hair/HairModel.h"

#include "app/GamePictures.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameBase.h"
#include "frame/MiniGameLayout.h"
#include "games/common/ArmatureFiles.h"

eng::Sprite* HairModel::add(MiniGameBase* layer, ArmatureFiles& armatures, const std::string& picture,
                            const std::string& eyes, const eng::Vec2& eyesAt, int eyesZ) {
    eng::Sprite* model = GamePictures::sprite(picture);
    // A picture 900 high gets its centre at y 450, which puts its lower edge at y 0.
    model->setPosition(minigame::visible().centreX(), model->boundingBox().size.height / 2.f);
    layer->addChild(model, kZ);
    addEyes(model, armatures, eyes, eyesAt, eyesZ);
    return model;
}

eng::Armature* HairModel::addEyes(eng::Node* model, ArmatureFiles& armatures, const std::string& eyes,
                                  const eng::Vec2& at, int z) {
    // The eyes are optional: on null the model stays as it is, and add still returns it.
    eng::Armature* armature = armatures.create(eyes, kEyesAnimation);
    if (!armature) return nullptr;
    armature->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    armature->setPosition(at);
    model->addChild(armature, z);
    return armature;
}
