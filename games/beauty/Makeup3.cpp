/*
 * Takes the player through assembling a necklace, hanging one on the model, and a success show
 * that passes the model to the finale. stepIndex decides which rules apply: the first sub-step
 * leaves touches to the assembly base class, the second handles the necklace drag itself, and the
 * third claims no touch. The model stays the layer's user object until the second sub-step adopts
 * it, and the success show and the hand-over then use that same pointer. Finished hearts move the
 * flow on through addHeartOverHander.
 */
#include "games/beauty/Makeup3.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "frame/StagepropSprite.h"
#include "games/beauty/Makeup4.h"
#include "games/beauty/MakeupPlaces.h"
#include "games/common/HandOver.h"

namespace {

const JewelAssemblyStep::Layout kNecklace = {
    "mup_nl_part0.png",
    {0.f, 130.f},
    {
        {"mup_nl_part1.png", {155.f, 263.f}, 0.5f, {35.f, 83.f}},
        {"mup_nl_part2.png", {230.f, 345.f}, 0.5f, {166.f, 50.f}},
        {"mup_nl_part3.png", {260.f, 220.f}, 0.8f, {330.f, 96.f}},
    },
};

}  // namespace

bool Makeup3::init() {
    if (!initStep(false, "mup_bg1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

// These points are separate from the last pairs in kNecklace and differ slightly: part 1 gives
// (34, 80) here and (35, 83) there. Editing one table leaves the other as it was. Any number
// except 2 and 3 gets part 1's point.
eng::Vec2 Makeup3::getPartEndPs(int part) const {
    switch (part) {
        case 3: return {326.f, 93.f};
        case 2: return {166.f, 48.f};
        default: return {34.f, 80.f};
    }
}

void Makeup3::buildSubStep(int n) {
    switch (n) {
        case 1:
            buildAssembly(kNecklace);
            break;
        case 2:
            buildPutOn();
            break;
        case 3:
            buildSuccess();
            break;
        default:
            break;
    }
}

bool Makeup3::takeModel() {
    auto* arrived = dynamic_cast<DressupModel*>(getUserObject());
    if (!arrived) {
        eng::engineLog("Makeup3: no make-up model to put the necklace on");
        return false;
    }
    // The guard holds a reference while the model has no parent, so detaching it cannot destroy it
    // before addChild takes it.
    eng::RefGuard keep(arrived);
    if (arrived->getParent()) arrived->removeFromParentAndCleanup(false);
    model = arrived;
    addChild(model, kModelZ);
    return true;
}

void Makeup3::buildPutOn() {
    removeAssembly();
    removeParticleSystem();
    GamePictures::setWhole(background, "mup_bg.jpg");
    // The model must be in the layer before the tip is built, because the tip's place is converted
    // from a model point.
    if (!takeModel()) {
        gobackMain();
        return;
    }
    necklaceTip = createTip(1.f, true);
    necklaceTip->setPosition(model->convertToWorldSpace(kTipOnModel));
    addChild(necklaceTip, kTipZ);

    necklace = StagepropSprite::createStagepropSprite(kStagepropMakeupNecklace, 2);
    // With no necklace there is nothing to slide in, so the running-action state is ended here
    // instead. necklace stays null and claimTouch then refuses touches in this sub-step.
    if (!necklace) {
        noActionRunning();
        return;
    }
    addChild(necklace, kNecklaceZ);
    // No tool of the base (which would give it a brush): it ends up on the model.
    slideNodeUp(necklace, makeup::toolRest(), 0.7f);
}

void Makeup3::buildSuccess() {
    SuccessShow show;
    show.model = model;
    const minigame::Visible v = minigame::visible();
    const float h = model ? model->boundingBox().size.height : 0.f;
    // With a height of 800 she rises from y -800 to y 400, which puts her lower edge at 0 if her
    // anchor is central.
    show.modelFrom = {v.centreX(), -h};
    show.modelTo = {v.centreX(), h / 2.f};
    show.effectZ = 0;
    show.then = eng::callFuncSelector(&Makeup3::gotoNextStep);
    showSuccess(show);
}

void Makeup3::gotoNextStep() {
    if (isLeaving) return;
    // The lambda captures a copy of the pointer, so it does not read this layer's field when it
    // runs.
    DressupModel* handed = model;
    HandOver::to<Makeup4>(this, [handed](Makeup4* next) { next->setModelAndShow(handed); });
}

// ---- Touches: the necklace in the second sub-step --------------------------------

bool Makeup3::claimTouch(const eng::Vec2& at) {
    if (stepIndex == 3) return false;
    if (stepIndex != 2) return JewelAssemblyStep::claimTouch(at);
    if (!necklace || !necklace->boundingBox().containsPoint(at)) return false;
    NQAudio::sound.play("Game5:game5_003");
    return true;
}

void Makeup3::dragTouch(const eng::Vec2& delta) {
    if (stepIndex != 2) {
        JewelAssemblyStep::dragTouch(delta);
        return;
    }
    if (necklace) necklace->setPosition(necklace->getPosition() + delta);
}

void Makeup3::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex != 2) {
        JewelAssemblyStep::releaseTouch(delta);
        return;
    }
    StagepropSprite* worn = necklace;
    if (!worn) return;
    // Both nodes are children of the layer, so their boxes share one coordinate space. Any overlap
    // of the boxes counts as a hit; a miss sends the necklace back to its rest.
    if (!necklaceTip || !worn->boundingBox().intersectsRect(necklaceTip->boundingBox())) {
        worn->stopAllActions();
        runToolMove(worn, eng::MoveTo::create(kReturnTime, makeup::toolRest()));
        return;
    }
    const eng::Vec2 at = model->convertToWorldSpace(kRestOnModel);
    playParticleAt("drawshort1.plist", this, at, kParticleZ);
    // This is a model point, while the necklace is still a child of the layer; it becomes right
    // once the necklace is added to the model below.
    worn->setPosition(kRestOnModel);
    necklaceTip->removeFromParentAndCleanup(true);
    necklaceTip = nullptr;
    // Clearing the field marks the necklace as placed: later touches find nothing to claim or
    // drag.
    necklace = nullptr;
    eng::RefGuard keep(worn);
    worn->removeFromParentAndCleanup(false);
    model->addChild(worn, kWornZ);
    addHeartAction(at, 1.f);
    NQAudio::sound.play("Game5:game5_004");
}

// ---- Heart flow and voices ----------------------------------------------------------

void Makeup3::playStepOverSound() {
    if (stepIndex == 1 && lastPartLanded()) playPraise();
}

void Makeup3::addHeartOverHander() {
    if (stepIndex == 1) {
        if (countTargetDown()) startNextStep(true);
    } else if (stepIndex == 2) {
        startNextStep(true);
    }
}

void Makeup3::transitionInActionOver() {
    if (stepIndex == 1) NQAudio::sound.play("Choose:choose_001");
    else if (stepIndex == 3) NQAudio::sound.play("Game5:game5_011");
}
