/*
 * Runs two sub-steps on one layer and then puts Cleaning1 in its place. The cotton erases a copy
 * of the dirty mask on the small face; then that face is thrown away and the enlarged one is built
 * with two loose eyelashes, a tray and the tweezers. toolMoved, carryHeldEyelash and releaseTouch
 * share the TrayCarry object, which knows which eyelash is held, and each eyelash laid down brings
 * a heart. The acne spots are drawn once, used for both faces and passed on at the end.
 */
#include "games/cleaning/Cleaning.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/AcneSpots.h"
#include "games/cleaning/Cleaning1.h"
#include "games/cleaning/FaceModel.h"
#include "games/common/HandOver.h"

namespace {

constexpr int kToolZ = 88;
constexpr int kEyelashZ = 10;
constexpr float kTweezersScale = 0.67f;

// Places an eyelash given in the face's coordinates as a child of the layer, so it can be carried
// off the face and over to the tray. The world position is used directly as the layer position,
// which needs the layer to lie unmoved and unscaled at the origin. It is also stored as the
// piece's home, where releaseTouch sends a dropped eyelash back.
eng::Sprite* eyelashAt(eng::Node* layer, eng::Node* model, const std::string& picture, const eng::Vec2& onModel,
                       TrayCarry::Piece& piece) {
    eng::Sprite* eyelash = GamePictures::sprite(picture);
    const eng::Vec2 world = model->convertToWorldSpace(onModel);
    eyelash->setPosition(world);
    layer->addChild(eyelash, kEyelashZ);
    piece = {eyelash, world, TrayCarry::kFree};
    return eyelash;
}

}  // namespace

// Gives back the reference that assignRetained took in addSmallFace.
Cleaning::~Cleaning() { eng::safeRelease(acneSpots); }

bool Cleaning::init() {
    if (!initStep(true, "hc_bg.jpg", "BGM:cloth")) return false;
    // The face comes before the first sub-step, because startCotton reads dirtyMask and model
    // without checking them.
    addSmallFace();
    startNextStep(false);
    takeTouches();
    return true;
}

eng::Array* Cleaning::getRandomAcnePostions() { return AcneSpots::draw(); }

eng::Sprite* Cleaning::addOneAcne2Model(eng::Node* spot, int mode) {
    return AcneSpots::addToModel(model, spot, mode, AcneSpots::kFaintFront);
}

void Cleaning::moveSprite2Postion(float duration, eng::Sprite* sprite, const eng::Vec2& point) {
    if (sprite) sprite->runAction(eng::MoveTo::create(duration, point));
}

// ---- Set-up ---------------------------------------------------------------

void Cleaning::addSmallFace() {
    model = FaceModel::addSmall(this, 1, armatures);
    const eng::Rect box = model->boundingBox();
    hair = GamePictures::sprite("c_ori_hair_small.png");
    hair->setPosition(box.getMidX() + 3.f, box.getMaxY() - 250.f);
    addChild(hair, 3);
    // The drawn array is autoreleased, so it must be retained here to outlast this call.
    // addEnlargedFace reads the same array later, and so the big face shows the spots of the small
    // one.
    eng::assignRetained(acneSpots, getRandomAcnePostions());
    for (eng::Node* spot : AcneSpots::of(acneSpots, "Cleaning")) addOneAcne2Model(spot, AcneSpots::kSmall);
    dirtyMask = GamePictures::sprite("c_dirty_mask_samll.png");
    dirtyMask->setPosition(box.size.width * 0.5f + 4.5f, box.size.height * 74.f / 100.f);
    model->addChild(dirtyMask, 4);
}

void Cleaning::buildSubStep(int n) {
    switch (n) {
        case 1:
            startCotton();
            break;
        case 2:
            startEyelashes();
            break;
        default:
            // Each number past 2 ends the layer, so the call that follows the second eyelash's
            // heart leads here.
            handOver();
            break;
    }
}

// The cotton wipes the dirty mask, copied into eraseTexture on the face.
void Cleaning::startCotton() {
    const minigame::Visible v = minigame::visible();
    eng::Sprite* cotton = makeTool("ct_cotton.png", kToolZ);
    const eng::Size size = cotton->boundingBox().size;
    const float y = v.middle() + v.size.height * 0.25f;
    cotton->setPosition(v.right() + size.width, y);
    // A pad 100 wide rests with its centre 70 inside the right edge, so it is fully in view with
    // 20 to spare.
    moveToolTo({v.right() - size.width * 70.f / 100.f, y}, 1.f);
    setBrush({cotton->getContentSize().width / 2.f, cotton->getContentSize().height / 2.f}, 2.3f);
    brush->setBlendFunc(kEraseBlend);
    addToolParticle("gensui.plist");

    const eng::Size mask = dirtyMask->boundingBox().size;
    const eng::Vec2 at = dirtyMask->getPosition();
    // The mask's place on the face has been saved in at, because the sprite now moves to suit the
    // texture: a mask of 200 by 300 goes to (100, 150) and fills a texture of that size exactly.
    dirtyMask->setPosition(mask.width * 0.5f, mask.height * 0.5f);
    eraseFrom({dirtyMask}, static_cast<int>(mask.width), static_cast<int>(mask.height), model, at, 2);
    // The sprite goes once its copy is made. If it stayed, wiping the texture would just uncover
    // the same dirt beneath.
    dirtyMask->removeFromParentAndCleanup(true);
    dirtyMask = nullptr;
    useToolToErase("Game6:game6_001", true);
    pollErase(0.05f);
}

// Through the cover: the enlarged face, its eyelashes, the tray and the
// tweezers, while the cotton leaves.
void Cleaning::startEyelashes() {
    const minigame::Visible v = minigame::visible();
    if (model) model->removeFromParentAndCleanup(true);
    model = nullptr;
    eraseTexture = nullptr;  // it went with the small face
    if (hair) hair->removeFromParentAndCleanup(true);
    hair = nullptr;
    if (background) background->removeFromParentAndCleanup(true);
    // A move still running on the cotton, such as its return to rest, would pull against the one
    // that sends it away below.
    if (tool) tool->stopAllActions();
    addEnlargedFace();
    addTray();
    // This has to happen before addTweezers, where useAsTool puts the tweezers in the cotton's
    // place as the tool.
    if (tool) {
        const eng::Size size = tool->boundingBox().size;
        sendToolAway({v.right() + size.width, v.middle() + v.size.height * 0.25f}, 0.5f);
    }
    addTweezers();
}

void Cleaning::addEnlargedFace() {
    model = FaceModel::addEnlarged(this, background);
    const eng::Rect box = model->boundingBox();
    hair = GamePictures::sprite("c_ori_hair_big.png");
    hair->setPosition(box.getMidX() + 3.f, box.getMaxY() - 488.f);
    addChild(hair, 2);
    for (eng::Node* spot : AcneSpots::of(acneSpots, "Cleaning")) addOneAcne2Model(spot, AcneSpots::kEnlarged);
    // Both start on the face, so either can be taken first.
    eyelashAt(this, model, "c_left_eyelash_big.png",
              {box.size.width * 35.f / 100.f - 5.f, box.size.height * 75.2f / 100.f + 1.f}, eyelashes.first);
    // The places are shares of the face's size plus a small correction. On a face of 1000 by 1500
    // the left eyelash lands at (345, 1129) and the right one at (678, 1128).
    eyelashAt(this, model, "c_right_eyelash_big.png",
              {box.size.width * 67.f / 100.f + 8.f, box.size.height * 75.2f / 100.f}, eyelashes.second);
    // One for each eyelash; addHeartOverHander counts it down as their hearts finish.
    targetsLeft = 2;
}

void Cleaning::addTray() {
    eng::TimedAction* in = eyelashes.addTray(this, createTip(1.f, false), 0.28f, createTip(1.f, false), 0.72f);
    tray = eyelashes.tray;
    runToolMove(tray, in);
    // The sparkle belongs to the tray and waits there until carryHeldEyelash moves it to the tip
    // that was just filled and plays it.
    if (eng::ParticleSystem* sparkle = createParticleSystem("done01.plist", nullptr)) tray->addChild(sparkle, 8);
}

void Cleaning::addTweezers() {
    const minigame::Visible v = minigame::visible();
    tweezers = armatures.create("toolniezi", 0);
    if (!tweezers) {
        eng::engineLog("Cleaning: no tweezers; the eyelashes stay and the step goes on once the tray is in");
        // Without tweezers no eyelash can be lifted and no heart would come, so the sub-step would
        // have no end. The wait of one second lets the tray slide in first.
        runAction(eng::Sequence::create(eng::DelayTime::create(1.f),
                                        eng::CallFunc::create(this, &Cleaning::skipEyelashes)));
        return;
    }
    tweezers->getAnimation()->play("act");
    tweezers->setAnchorPoint({0.5f, 0.5f});
    tweezers->setScale(kTweezersScale);
    const eng::Size size = tweezers->boundingBox().size;
    const float y = v.middle() + v.size.height * 0.35f;
    tweezers->setPosition(v.right() + size.width, y);
    addChild(tweezers, kToolZ);
    // The tip: its world position is where the tweezers hold.
    eng::Sprite* tip = GamePictures::sprite("comm_brush.png");
    tip->setVisible(false);
    tip->setBlendFunc(kEraseBlend);
    const eng::Size tipSize = tip->boundingBox().size;
    // The measured size includes the scale, but a child is placed in the unscaled space of its
    // parent, hence the division. A measured height of 134 is 200 unscaled; with a tip picture 20
    // high the tip sits at y 20 - 200 = -180. The scale must therefore be set before the size is
    // read.
    tip->setPosition(tipSize.width, tipSize.height - size.height / kTweezersScale);
    tweezers->addChild(tip);
    // The hidden tip becomes the brush, so brushWorldPosition gives the point where the tweezers
    // grip.
    useAsTool(tweezers, tip);
    moveToolTo({v.right() - size.width * 60.f / 100.f, y}, 0.5f, 0.5f);
    useToolToDrag();
}

void Cleaning::skipEyelashes() {
    // A second passes between the timer's start and this call. If the layer is already leaving or
    // has gone on, another step would hand over twice.
    if (isLeaving || stepIndex != 2) return;
    startNextStep(false);
}

void Cleaning::handOver() {
    removeParticleSystem();
    eng::Array* spots = acneSpots;
    // The lambda copies the array pointer and not this, so it doesn't reach back into the layer
    // being replaced. Cleaning1 reads the spots as its user object.
    HandOver::to<Cleaning1>(this, [spots](Cleaning1* next) { next->setUserObject(spots); });
}

// ---- Touches ----------------------------------------------------------------

void Cleaning::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex != 2) {
        StepLayer::toolMoved(p0, p1);
        return;
    }
    // A move that takes an eyelash does nothing more.
    if (!eyelashes.held()) {
        eyelashes.pickUp(p1);
        return;
    }
    carryHeldEyelash(p1);
}

// Called only while an eyelash is held, which toolMoved checks first; the held piece is used here
// without a test.
void Cleaning::carryHeldEyelash(const eng::Vec2& tip) {
    TrayCarry::Piece* eyelash = eyelashes.held();
    // The running movement tells whether the grip has been shown yet. It is "act" just on the
    // first move after a pick-up, so the closing and its sound aren't started again on each later
    // move.
    if (tweezers->getAnimation()->getCurrentMovementName() == "act") {
        tweezers->getAnimation()->play("3");
        NQAudio::sound.play("Game6:game6_010");
    }
    // The eyelash hangs one brush height under the tip: with the tip at (300, 500) and a brush 20
    // high it goes to (300, 480).
    eyelash->sprite->setPosition(tip + eng::Vec2(0.f, -brush->boundingBox().size.height));
    eng::Node* taken = eyelashes.layHeld();
    // Until the eyelash reaches a free tip, a move ends here and the piece stays held.
    if (!taken) return;
    moveSprite2Postion(0.1f, eyelash->sprite, eyelash->sprite->getPosition());
    NQAudio::sound.play("Game6:game6_002");
    // Back to the empty movement, which also lets the next pick-up play the grip again.
    tweezers->getAnimation()->play("act");
    if (eng::ParticleSystem* sparkle = getCurParticle()) sparkle->setPosition(taken->getPosition());
    playParticleSystem();
    addHeartAction(tweezers->getPosition(), 1.f);
}

void Cleaning::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex == 1) {
        // The cotton's sparkle runs out by itself.
        returnTool();
        return;
    }
    // The tweezers are null when they could not be made, and touches may still arrive while
    // skipEyelashes is waiting.
    if (stepIndex != 2 || !tweezers) return;
    tweezers->setPosition(tweezers->getPosition() + delta);
    if (TrayCarry::Piece* eyelash = eyelashes.held())
        eyelash->sprite->setPosition(brushWorldPosition() + eng::Vec2(0.f, -brush->boundingBox().size.height));
    for (TrayCarry::Piece* eyelash : {&eyelashes.first, &eyelashes.second})
        if (eyelash->sprite) eyelash->sprite->stopAllActions();
    returnTool();
    // The move home must start after the eyelashes' actions were stopped above, or it would be
    // cancelled at once. A laid eyelash is no longer held, so it stays on the tray.
    if (TrayCarry::Piece* eyelash = eyelashes.letGo()) moveSprite2Postion(0.6f, eyelash->sprite, eyelash->home);
    tweezers->getAnimation()->play("act");
}

// ---- Heart flow -------------------------------------------------------------

void Cleaning::playStepOverSound() {
    if (stepIndex == 1 || stepIndex == 2) playPraise();
}

void Cleaning::addHeartOverHander() {
    if (stepIndex == 1) startNextStep(true);
    else if (stepIndex == 2 && countTargetDown()) startNextStep(false);
}

void Cleaning::transitionInActionOver() {
    if (stepIndex == 1) NQAudio::sound.play("Game6:game6_012");
}
