/*
 * Finishes the model's face in four sub-steps: earrings, eyebrows, eyelashes and a face flower,
 * then hands it to Makeup3. Nothing starts in init; setModelAndShow brings the model in and starts
 * the first sub-step. Earrings and flower are dragged by this class's own touch code, while
 * eyebrows and eyelashes use the colour panel and the touches of ColourPanelStep. Whatever is put
 * on becomes a child of the model and leaves with it.
 */
#include "games/beauty/Makeup2.h"

#include <vector>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "frame/StagepropSprite.h"
#include "games/beauty/Makeup3.h"
#include "games/beauty/MakeupPlaces.h"
#include "games/common/HandOver.h"
#include "games/common/ShapePaint.h"

// Starts no sub-step, since each of them needs the model, which comes later through
// setModelAndShow.
bool Makeup2::init() {
    if (!initStep(false, "mup_bg.jpg")) return false;
    takeTouches(kPanelHostTouchPriority);
    return true;
}

// Takes one model per layer: an object of another type or a second model is logged and ignored,
// with the state left as it was.
void Makeup2::setModelAndShow(eng::Ref* object) {
    auto* arrived = dynamic_cast<DressupModel*>(object);
    if (!arrived) {
        eng::engineLog("Makeup2: what arrived is not the make-up model; nothing starts");
        return;
    }
    if (model) {
        eng::engineLog("Makeup2: a model arrived a second time; the first one stays");
        return;
    }
    // Its old layer may still hold it; moving it must not stop its eyes.
    eng::RefGuard keep(arrived);
    if (arrived->getParent()) arrived->removeFromParentAndCleanup(false);
    model = arrived;
    // The model must be in the tree before startNextStep, because buildEarrings hangs the tips on
    // it and later steps convert points through it.
    addChild(model, kModelZ);
    canvas = model;
    stepIndex = 0;
    startNextStep(true);
}

void Makeup2::buildSubStep(int n) {
    switch (n) {
        case 1:
            buildEarrings();
            break;
        case 2:  // eyebrow
            // Placed earrings have moved to the model by now, so removing the holder and the tool
            // leaves them on the ears.
            if (tipHolder) tipHolder->removeFromParentAndCleanup(true);
            if (earringTool) earringTool->removeFromParentAndCleanup(true);
            tipHolder = nullptr;
            earringTool = nullptr;
            paintOnModel(model, "mup_eyebrow.png", ShapePaint::kColourMask, kEyebrowAnchor, kEyebrowZ,
                         kStagepropMakeupEyebrow);
            showColourPanel(kColorsEyebrow, kToolZ);
            addToolParticle("gensui.plist");
            pollShape(0.1f);
            passSound = "Game5:game5_018";
            break;
        case 3:  // eyelash
            removeColourPanel();
            paintOnModel(model, "mup_eyelash.png", ShapePaint::kColourMask, kEyelashAnchor, kEyelashZ,
                         kStagepropMakeupEyelash);
            showColourPanel(kColorsEyelash, kToolZ);
            addToolParticle("gensui.plist");
            pollShape(0.1f);
            passSound = "Game5:game5_018";
            break;
        case 4:
            // The painting ends with the eyelashes, so the shapes, panel and particles go before
            // the flower is built.
            releaseShapeSet();
            removeColourPanel();
            removeParticleSystem();
            buildFlower();
            break;
        default:
            HandOver::to<Makeup3>(this, [this](Makeup3* next) { next->setUserObject(model); });
            break;
    }
}

// ---- The earrings ------------------------------------------------------------

void Makeup2::buildEarrings() {
    // An empty sprite left at the model's origin, so the tips in it can use the ear places as they
    // stand.
    tipHolder = eng::Sprite::create();
    model->addChild(tipHolder, kTipHolderZ);
    for (const auto& [at, mirrored] : {std::pair{kLeftEar, false}, std::pair{kRightEar, true}}) {
        eng::Sprite* tip = createTip(1.f, true);
        tip->setPosition(at);
        // Tells dropEarring whether an earring landing here is to be mirrored: false for the left
        // ear, true for the right.
        tip->setUserObject(eng::Bool::create(mirrored));
        tipHolder->addChild(tip);
    }

    earringTool = eng::Sprite::create();
    addChild(earringTool, kToolZ);
    for (int side : {-1, 1}) {
        eng::Sprite* earring = GamePictures::sprite("mup_earring.png");
        // An earring 80 wide gives x -80 and 80, which leaves a gap of 80 between the pair.
        earring->setPosition(side * earring->boundingBox().size.width, 0.f);
        earring->setFlipX(side > 0);
        earring->setUserObject(eng::Bool::create(true));
        earringTool->addChild(earring);
    }
    // One target for each ear; addHeartOverHander counts them down.
    targetsLeft = 2;
    const eng::Vec2 rest = makeup::toolRest();
    // Starts kEarringDrop below the bottom of the view and slides up to the resting place.
    earringTool->setPosition(rest.x, minigame::visible().origin.y - kEarringDrop);
    runToolMove(earringTool, eng::MoveTo::create(0.7f, rest));
}

// Looks through the children of earringTool, so an earring already on the model cannot be picked
// up again.
bool Makeup2::pickEarring(const eng::Vec2& at) {
    if (!earringTool) return false;
    const eng::Vec2 local = earringTool->convertToNodeSpace(at);
    for (eng::Node* child : earringTool->getChildren()) {
        auto* earring = dynamic_cast<eng::Sprite*>(child);
        if (!earring || !earring->boundingBox().containsPoint(local)) continue;
        heldEarring = earring;
        homePoint = earring->getPosition();
        NQAudio::sound.play("Game5:game5_003");
        return true;
    }
    return false;
}

// Either earring may go to either ear, because no number is compared and the tip decides the
// mirroring.
void Makeup2::dropEarring() {
    eng::Sprite* earring = heldEarring;
    heldEarring = nullptr;
    if (!earring || !tipHolder) return;
    // The first tip inside the earring's box takes it; the walk ends there,
    // so the tips can change under it.
    const std::vector<eng::Node*> tips = tipHolder->getChildren();
    for (eng::Node* tip : tips) {
        if (!dynamic_cast<eng::Sprite*>(tip)) continue;
        // Worked out while the tip is still in the tree; it serves the hit test, the earring's new
        // place and the heart.
        const eng::Vec2 world = tipHolder->convertToWorldSpace(tip->getPosition());
        if (!earring->boundingBox().containsPoint(earringTool->convertToNodeSpace(world))) continue;
        const auto* mirrored = dynamic_cast<const eng::Bool*>(tip->getUserObject());
        playParticleAt("drawshort1.plist", tipHolder, tip->getPosition(), kParticleZ);
        // A tip without the Bool user object leaves the earring unmirrored.
        earring->setFlipX(mirrored && mirrored->value());
        // Set in model coordinates shortly before the earring changes parent, so it appears on the
        // model where the tip was.
        earring->setPosition(model->convertToNodeSpace(world));
        tip->removeFromParentAndCleanup(true);
        eng::RefGuard keep(earring);
        // Taken off without cleanup and held by the guard until the model has it.
        earring->removeFromParentAndCleanup(false);
        model->addChild(earring, kEarringZ);
        addHeartAction(world, 1.f);
        NQAudio::sound.play("Game5:game5_019");
        NQAudio::sound.play("Game5:game5_004");
        return;
    }
    earring->stopAllActions();
    // No tip fits, so the earring glides back to where it was picked up.
    runToolMove(earring, eng::MoveTo::create(kReturnTime, homePoint));
}

// ---- The face flower ---------------------------------------------------------

void Makeup2::buildFlower() {
    flowerTip = createTip(1.f, true);
    // The tip is a child of the layer, not of the model, so its place is converted out of model
    // space. That puts it in the same space as the flower, and dropFlower can compare the two
    // boxes directly.
    flowerTip->setPosition(model->convertToWorldSpace(kFlowerPlace));
    addChild(flowerTip, kFlowerTipZ);

    faceFlower = StagepropSprite::createStagepropSprite(kStagepropFaceFlower, 1);
    if (!faceFlower) {
        // Without the flower nothing slides in, so the step is told here that no action is
        // running.
        noActionRunning();
        return;
    }
    addChild(faceFlower, kToolZ);
    // No tool of the base (which would give it a brush): it ends up on the model.
    slideNodeUp(faceFlower, makeup::toolRest(), 0.7f);
}

void Makeup2::dropFlower() {
    StagepropSprite* flower = faceFlower;
    if (!flower) return;
    // Overlapping boxes are enough, which is more generous than the earrings, where the tip's
    // position itself must lie in the box.
    if (!flowerTip || !flower->boundingBox().intersectsRect(flowerTip->boundingBox())) {
        flower->stopAllActions();
        runToolMove(flower, eng::MoveTo::create(kReturnTime, makeup::toolRest()));
        return;
    }
    // Copied, because the tip is removed before the heart is sent off from this point.
    const eng::Vec2 at = flowerTip->getPosition();
    playParticleAt("drawshort1.plist", this, at, kParticleZ);
    flower->setPosition(model->convertToNodeSpace(at));
    flowerTip->removeFromParentAndCleanup(true);
    flowerTip = nullptr;
    // Cleared while stepIndex is still 4, so that claimTouch refuses the placed flower until its
    // heart has landed.
    faceFlower = nullptr;
    eng::RefGuard keep(flower);
    flower->removeFromParentAndCleanup(false);
    model->addChild(flower, kFlowerZ);
    addHeartAction(at, 1.f);
    NQAudio::sound.play("Game5:game5_004");
}

// ---- Touches -------------------------------------------------------------------

bool Makeup2::claimTouch(const eng::Vec2& at) {
    // Sub-steps 1 and 4 have their own pieces to pick up; the painting steps between them leave
    // the touch to the colour panel's base class.
    switch (stepIndex) {
        case 1:
            return pickEarring(at);
        case 4:
            if (!faceFlower || !faceFlower->boundingBox().containsPoint(at)) return false;
            NQAudio::sound.play("Game5:game5_003");
            return true;
        default:
            return ColourPanelStep::claimTouch(at);
    }
}

void Makeup2::dragTouch(const eng::Vec2& delta) {
    switch (stepIndex) {
        case 1:
            if (heldEarring) heldEarring->setPosition(heldEarring->getPosition() + delta);
            break;
        case 4:
            if (faceFlower) faceFlower->setPosition(faceFlower->getPosition() + delta);
            break;
        default:
            ColourPanelStep::dragTouch(delta);
            break;
    }
}

void Makeup2::releaseTouch(const eng::Vec2& delta) {
    switch (stepIndex) {
        case 1:
            if (heldEarring) heldEarring->setPosition(heldEarring->getPosition() + delta);
            // The last movement is added first, so the drop is judged where the finger left the
            // screen.
            dropEarring();
            break;
        case 4:
            dropFlower();
            break;
        default:
            ColourPanelStep::releaseTouch(delta);
            break;
    }
}

// ---- Heart flow and voices -------------------------------------------------------

void Makeup2::playStepOverSound() {
    if (stepIndex == 3) playPraise();
}

// The earrings need both hearts before the step goes on. The panel steps 2 and 3 wait for the next
// button, and the flower's heart leads to the default case of buildSubStep, the hand-over to
// Makeup3.
void Makeup2::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
            if (countTargetDown()) startNextStep(true);
            break;
        case 2:
            setManualNextStepVisible(true, false);
            break;
        case 3:
            setManualNextStepVisible(true, true);
            break;
        case 4:
            startNextStep(false);
            break;
        default:
            break;
    }
}

// Sub-step 1 has no voice here and falls to the default.
void Makeup2::transitionInActionOver() {
    switch (stepIndex) {
        case 2:
            NQAudio::sound.play("Game5:game5_009");
            break;
        case 3:
            NQAudio::sound.play("Game5:game5_010");
            break;
        case 4:
            NQAudio::sound.play("Game5:game5_015");
            break;
        default:
            break;
    }
}
