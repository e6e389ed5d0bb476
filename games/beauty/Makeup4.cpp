/*
 * Turns the model from the earlier steps into one that can be dressed from the panel and
 * photographed. The finale helper owns the flow, and this class's model is a reference to the
 * helper's field, so it becomes usable as soon as takeOverModel has stored the arrival there.
 * Panel choices go to the helper first, and a change it accepts then updates the painted layer of
 * that kind.
 */
#include "games/beauty/Makeup4.h"

#include <vector>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/base/Value.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/StagepropSprite.h"

namespace {

// An item counts as placed if it is a StagepropSprite, or a sprite whose user object is a Bool
// holding true. Other children, such as the painted layers, stay on the model.
bool placedEarlier(const eng::Node* child) {
    if (dynamic_cast<const StagepropSprite*>(child)) return true;
    const auto* marked = dynamic_cast<const eng::Bool*>(child->getUserObject());
    return marked && marked->value() && dynamic_cast<const eng::Sprite*>(child);
}

bool isPaintedKind(StagepropType kind) {
    return kind == kStagepropLipstick || kind == kStagepropMakeupEyebrow || kind == kStagepropMakeupEyeShadow ||
           kind == kStagepropMakeupEyelash;
}

}  // namespace

bool Makeup4::init() {
    if (!initWithIsFirstStep(false)) return false;
    setCameraVisible(true);
    finale.addBackground("spo_dressupBg.jpg");
    if (!finale.addPanel(kStageMakeup, this)) return false;
    transitionInAction();
    setSuccessOver();
    return true;
}

void Makeup4::setModelAndShow(DressupModel* arrived) {
    if (!arrived || model) {
        finale.takeOverModel(arrived);  // logs
        return;
    }
    // Collected first, because removing a child while walking getChildren would change the list
    // under the loop.
    std::vector<eng::Node*> placed;
    for (eng::Node* child : arrived->getChildren())
        if (placedEarlier(child)) placed.push_back(child);
    for (eng::Node* child : placed) child->removeFromParentAndCleanup(true);
    arrived->refreshDefaultClothing();
    finale.takeOverModel(arrived);

    eng::Sprite* skin = GamePictures::sprite("mu_ebmSkin.png");
    skin->setPosition(kEyebrowSkinAt);
    model->addChild(skin, kEyebrowSkinZ);
    eng::Sprite* hair = GamePictures::sprite("mu_mHair.png");
    hair->setPosition(kHairAt);
    model->addChild(hair, kHairZ);
}

void Makeup4::transitionInActionOver() {
    NQAudio::sound.play("Game5:game5_016");
    finale.openPanel();
}

void Makeup4::stageproSelected(StagepropType kind, int index) {
    if (finale.select(kind, index)) changedHander(kind, index);
}

void Makeup4::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    if (finale.drop(kind, index, dropRect)) changedHander(kind, index);
}

void Makeup4::changedHander(StagepropType kind, int index) {
    if (!model || !isPaintedKind(kind)) return;
    // The painted layer is looked up by a tag equal to its kind. The cast skips a missing layer or
    // another sort of node under that tag.
    if (auto* painted = dynamic_cast<eng::RenderTexture*>(model->getChildByTag(kind))) painted->setVisible(index == 0);
}

void Makeup4::cameraHander() { finale.takePhoto(this); }

void Makeup4::onPhotoViewClose() { finale.restore(); }
