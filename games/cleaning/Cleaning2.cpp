/*
 * Takes the player through eight sub-steps on one layer. buildSubStep picks the start method for
 * the running number, and each one clears what the last sub-step left before it sets up its own
 * pictures, tool and touch work. addHeartOverHander then decides from stepIndex whether to go on,
 * to count further targets or to show the next-step button. The small face in model is made in
 * sub-step 3 and carries the mask, the eye tips and the worn pads, so the later sub-steps build on
 * it. Touches go to StepLayer, except in sub-step 6, where the pads themselves are dragged.
 */
#include "games/cleaning/Cleaning2.h"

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
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/cleaning/AcneSpots.h"
#include "games/cleaning/Cleaning3.h"
#include "games/cleaning/FaceModel.h"
#include "games/common/HandOver.h"

namespace {

constexpr int kToolZ = 88;
// One key for starting the water and for asking whether it still plays; the two must match, or the
// shower would not stop.
constexpr const char* kWater = "Game6:game6_005";

// Takes the pointer by reference, so the member itself is cleared and a second call does nothing.
void removeNode(eng::Sprite*& node) {
    if (node) node->removeFromParentAndCleanup(true);
    node = nullptr;
}

}  // namespace

bool Cleaning2::init() {
    // On failure no sub-step is built and no touches are taken.
    if (!initStep(false, "comm_bg_fuzzy1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

// Needs model, so it can be called from sub-step 3 on.
eng::Sprite* Cleaning2::addOneAcne2Model(eng::Node* spot) { return AcneSpots::addBackToModel(model, spot, 10); }

void Cleaning2::moveSprite2Postion(float duration, eng::Sprite* sprite, const eng::Vec2& point) {
    if (sprite) sprite->runAction(eng::MoveTo::create(duration, point));
}

// Gives startShower's delayed action a member without arguments to call.
void Cleaning2::playParticle() { playParticleSystem(); }

void Cleaning2::buildSubStep(int n) {
    switch (n) {
        case 1:
            startScissors();
            break;
        case 2:
            startMudOnHand();
            break;
        case 3:
            startMudOnFace();
            break;
        case 4:
            startEyePads();
            break;
        case 5:
            startClock();
            break;
        case 6:
            startTray();
            break;
        case 7:
            startCotton();
            break;
        case 8:
            startShower();
            break;
        default:
            // Reached with 9, when startNextStep goes past the shower.
            handOver();
            break;
    }
}

// Works in the space of the model's parent and needs model to be set. The offsets are shares of
// the picture's size: a front of 200 by 300 lands 13 to the right of the face's middle and 186
// below its top edge. The painted mask, the finished one and the one wiped off take their place
// from here, so the mask does not jump between sub-steps.
eng::Vec2 Cleaning2::maskPlace(const eng::Sprite* front) const {
    const eng::Rect box = model->boundingBox();
    const eng::Size size = front->boundingBox().size;
    return {box.getMidX() + size.width * 6.5f / 100.f, box.getMaxY() - size.height * 62.f / 100.f};
}

// ---- The mask on ------------------------------------------------------------------

// The scissors cut the strip off the sachet.
void Cleaning2::startScissors() {
    const minigame::Visible v = minigame::visible();
    sachet = GamePictures::sprite("c_bag_small.png");
    sachet->setPosition(v.centreX() + v.size.width * 15.f / 100.f, v.size.height * 50.f / 100.f);
    addChild(sachet, 1);
    eng::Sprite* strip = GamePictures::sprite("c_cutedbag_small.png");
    const eng::Size stripSize = strip->boundingBox().size;
    const eng::Size bag = sachet->boundingBox().size;
    // Centred in a texture of the strip's own size, so that the strip fills it exactly.
    strip->setPosition(stripSize.width * 0.5f, stripSize.height * 0.5f);
    // The texture hangs on the sachet, at its top edge, and so goes when the sachet is removed.
    eraseFrom({strip}, static_cast<int>(stripSize.width), static_cast<int>(stripSize.height), sachet,
              {bag.width * 50.f / 100.f + 4.f, bag.height - stripSize.height * 50.f / 100.f}, 1);

    scissors = armatures.create("tooljiandao", 1);
    // Without scissors there would be nothing to cut with and the step would hang. Going on leaves
    // tool null, which startMudOnHand checks for.
    if (!scissors) {
        eng::engineLog("Cleaning2: no scissors; the sachet stays closed and the mud comes next");
        startNextStep(false);
        return;
    }
    scissors->setAnchorPoint({0.5f, 0.5f});
    const eng::Size size = scissors->boundingBox().size;
    scissors->setPosition(v.origin.x + size.width * 35.f / 100.f, v.top() + size.height);
    addChild(scissors, kToolZ);
    // The blade is a child of the scissors, so it moves and turns with them. It stays invisible
    // because it serves as the brush: its blend takes the strip away where it stamps.
    eng::Sprite* blade = GamePictures::sprite("comm_brush.png");
    blade->setScale(4.f);
    blade->setPosition(35.f, -size.height * 0.5f);
    blade->setVisible(false);
    blade->setBlendFunc(kEraseBlend);
    scissors->addChild(blade);
    useAsTool(scissors, blade);
    scissors->setRotation(135.f);
    // Measured again after the turn, since the box of a turned node differs from the upright one:
    // 100 by 200 turned by 135 degrees fills about 212 by 212.
    const eng::Size turned = scissors->boundingBox().size;
    moveToolTo({v.origin.x + turned.width * 35.f / 100.f, v.top() - turned.height * 1.5f}, 0.5f, 0.5f);
    // Hangs on the layer and not on the scissors, so onStamp has to move it along the cut.
    if (eng::ParticleSystem* chips = createParticleSystem("gensui.plist", nullptr)) addChild(chips, 99);
    useToolToErase("Game6:game6_007", true);
    pollErase(0.1f);
}

void Cleaning2::startMudOnHand() {
    const minigame::Visible v = minigame::visible();
    removeNode(sachet);
    eraseTexture = nullptr;  // the strip went with the sachet
    removeParticleSystem();
    eng::Vec2 paintAt;
    // addHand also fills paintAt with the place for the mud, so it must run before paintToShape.
    hand = FaceModel::addHand(this, paintAt);
    paintToShape("ct_face_mud.png", this, paintAt, 2);
    // The scissors leave with their blade; the sachet gets a brush of its
    // own, with the ordinary blend.
    if (tool) {
        const eng::Size size = tool->boundingBox().size;
        sendToolAway({v.origin.x + size.width * 35.f / 100.f, v.top() + size.height}, 0.5f);
    }
    // Drops the member alone; the scissors themselves are still on their way out.
    scissors = nullptr;
    makeTool("ct_mud_bag.png", kToolZ);
    // The offset is worked out before the call changes the brush, so it uses the width the brush
    // has now: 20 wide gives an x of 70.
    setBrush({3.5f * brush->boundingBox().size.width, 0.f}, 1.5f);
    slideToolIn(1.f);
    addToolParticle("gensui.plist");
    useToolToPaint("Game6:game6_008", true);
    pollShape(0.1f);
}

// Lets go of the hand's shape and paint first, because paintToShape is about to set up new ones
// for the face. The model made here stays until the layer goes.
void Cleaning2::startMudOnFace() {
    releaseShapeSet();
    removePaintTexture();
    removeNode(hand);
    removeParticleSystem();
    model = FaceModel::addSmall(this, 1, armatures, {242.f, 588.5f});
    towel = GamePictures::sprite("c_warp_towel_small.png");
    // The place is a point of the face turned into world coordinates, because the towel is added
    // to the layer. There its z of 15 keeps it above the model and the mud.
    towel->setPosition(model->convertToWorldSpace({242.f, 756.f}));
    addChild(towel, 15);
    // The spots sit on the model and are remembered, so that startEyePads can take them off once
    // the mask is finished.
    for (eng::Node* spot : AcneSpots::of(getUserObject(), "Cleaning2")) acneBacks.push_back(addOneAcne2Model(spot));
    eng::Sprite* front = GamePictures::sprite("c_mask_front_small.png");
    paintToShape(front, this, maskPlace(front), 8);
    // The mud bag's tool stays in use and just changes its picture to the hand.
    setToolPicture("ct_sHand.png");
    slideToolIn(1.f);
    setBrush({84.f, 182.f}, 3.5f);
    addToolParticle("bubble_mianmo.plist");
    useToolToPaint("Game6:game6_009", true);
    pollShape(0.1f);
}

// ---- The eye pads -------------------------------------------------------------------

void Cleaning2::startEyePads() {
    removeParticleSystem();
    if (tool) tool->setVisible(false);
    releaseShapeSet();
    removePaintTexture();
    maskFront = GamePictures::sprite("c_mask_front_small.png");
    // maskPlace answers in the layer's coordinates, while the pictures now hang on the model.
    const eng::Vec2 at = model->convertToNodeSpace(maskPlace(maskFront));
    maskFront->setPosition(at);
    model->addChild(maskFront, 10);
    maskBack = GamePictures::sprite("c_mask_back_small.png");
    maskBack->setPosition(at);
    model->addChild(maskBack, 7);
    for (eng::Sprite* back : acneBacks) back->removeFromParentAndCleanup(true);
    acneBacks.clear();
    // One for each eye tip. addHeartOverHander shows the next-step button when countTargetDown
    // reports the last.
    targetsLeft = 2;
    const eng::Size face = model->getContentSize();
    const float across[2] = {-1.4f, 1.6f};
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* tip = createTip(1.6f, false);
        const eng::Size size = tip->boundingBox().size;
        // Content size fits here, as the tips are placed inside the model. With a face of 400 by
        // 500 and a tip of 50 by 40 the tips stand at x 130 and 280, both at y 392.
        tip->setPosition(face.width * 0.5f + size.width * across[i], face.height * 60.f / 100.f + size.height * 2.3f);
        // The number does two jobs: freeEyeTip knows a tip by having an Integer, and putPadOn
        // reads from it which eye it is.
        tip->setUserObject(eng::Integer::create(i + 1));
        model->addChild(tip, 99);
    }
    auto* options = new StagepropOption();
    // On failure the one reference from new is released and panel stays null. The button then lets
    // the player pass without pads, and startTray copes with finding none.
    if (!options->init()) {
        options->release();
        eng::engineLog("Cleaning2: the eye pads' panel could not be made; the next-step button shows at once");
        setManualNextStepVisible(true, true);
        return;
    }
    options->autorelease();
    options->setup(kStageEyePads, this);
    addChild(options, kToolZ);
    panel = options;
}

// A tip is free as long as it exists, since putPadOn removes the one it covers. With a null
// rectangle the first tip found will do.
eng::Node* Cleaning2::freeEyeTip(const eng::Rect* meeting) const {
    if (!model) return nullptr;
    for (eng::Node* child : model->getChildren()) {
        if (!dynamic_cast<const eng::Integer*>(child->getUserObject())) continue;
        if (!meeting || TrayCarry::worldBox(child).intersectsRect(*meeting)) return child;
    }
    return nullptr;
}

// Tells worn pads by class, kind and tag, so the mask pictures and the tips are passed over. The
// result is a list of its own, so a caller may change a pad while using it.
std::vector<StagepropSprite*> Cleaning2::wornPads(StagepropType kind) const {
    std::vector<StagepropSprite*> out;
    if (!model) return out;
    for (eng::Node* child : model->getChildren()) {
        auto* pad = dynamic_cast<StagepropSprite*>(child);
        if (pad && pad->kind == kind && (pad->getTag() == kFirstPadTag || pad->getTag() == kSecondPadTag))
            out.push_back(pad);
    }
    return out;
}

void Cleaning2::putPadOn(eng::Node* tip, StagepropType kind, int index) {
    StagepropSprite* pad = StagepropSprite::createStagepropSprite(kind, index);
    // The tip stays and no heart is given, so the player can try this eye again.
    if (!pad) return;
    // The cast holds because both callers get the tip from freeEyeTip, which has checked for the
    // Integer.
    const bool first = static_cast<const eng::Integer*>(tip->getUserObject())->value() == 1;
    pad->setTag(first ? kFirstPadTag : kSecondPadTag);
    // Each pad sits 5 nearer the nose than its tip: the left one moves right, the right one left.
    pad->setPosition(tip->getPosition() + eng::Vec2(first ? 5.f : -5.f, 0.f));
    model->addChild(pad, 12);
    // Comes after the tip's number and position have been read, as removing it may destroy it. It
    // also marks the eye as taken.
    tip->removeFromParentAndCleanup(true);
    playStageproChangeEffect(pad);
    addHeartAction(TrayCarry::worldPosition(pad), 1.f);
}

// Gives no heart, so changing a worn pad does not count towards the two needed.
void Cleaning2::changePad(StagepropSprite* pad, int index) {
    pad->updateStagepropTexture(index);
    playStageproChangeEffect(pad);
}

// Each decides on the whole list of the model's children first, then acts.
void Cleaning2::stageproSelected(StagepropType kind, int index) {
    if (stepIndex != 4) return;
    if (eng::Node* tip = freeEyeTip(nullptr)) {
        putPadOn(tip, kind, index);
        return;
    }
    for (StagepropSprite* pad : wornPads(kind)) {
        if (pad->index != index) {
            changePad(pad, index);
            return;
        }
    }
    // No pad of this kind shows another index. If the model's last child is such a pad, it gets
    // the same picture and the effect again, so the tap is still answered.
    auto* last = model->getChildren().empty() ? nullptr : dynamic_cast<StagepropSprite*>(model->getChildren().back());
    if (last && last->kind == kind) changePad(last, index);
}

// Here the place decides: a pad goes on a tip the rectangle meets, or changes a worn pad of the
// same kind it meets. A drop elsewhere does nothing.
void Cleaning2::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    if (stepIndex != 4) return;
    if (eng::Node* tip = freeEyeTip(&dropRect)) {
        putPadOn(tip, kind, index);
        return;
    }
    for (StagepropSprite* pad : wornPads(kind)) {
        if (TrayCarry::worldBox(pad).intersectsRect(dropRect)) {
            changePad(pad, index);
            return;
        }
    }
}

void Cleaning2::playStageproChangeEffect(StagepropSprite* pad) {
    if (!pad) return;
    bool running = false;
    for (eng::Node* child : pad->getChildren()) {
        const auto* sparkle = dynamic_cast<const eng::ParticleSystem*>(child);
        // Tag, class and activity must all fit; a sparkle that has stopped emitting does not block
        // a new one.
        running = running || (child->getTag() == kSparkleTag && sparkle && sparkle->isActive());
    }
    if (!running) {
        if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("done04.plist")) {
            // The sparkle takes itself off the pad when done, so repeated changes do not pile up
            // children.
            sparkle->setAutoRemoveOnFinish(true);
            sparkle->setPosition(pad->getContentSize().width * 0.5f, pad->getContentSize().height * 0.5f);
            pad->addChild(sparkle, kSparkleTag, kSparkleTag);
        }
    }
    // Plays even when the sparkle was left running, so quick changes are each heard.
    NQAudio::sound.play("Game6:game6_010");
}

// ---- The clock ------------------------------------------------------------------------

void Cleaning2::startClock() {
    const minigame::Visible v = minigame::visible();
    if (panel) panel->removeFromParentAndCleanup(true);
    panel = nullptr;
    clock = GamePictures::sprite("ct_clock.png");
    clock->setPosition(v.right() - clock->boundingBox().size.width * 0.5f, v.middle() + v.size.height * 0.25f);
    clock->setOpacity(0);
    addChild(clock, kToolZ);
    eng::Sprite* needle = GamePictures::sprite("ct_needle.png");
    // The needle turns about its anchor, so this point of the picture is the pivot.
    needle->setAnchorPoint({0.82f, 0.3f});
    needle->setPosition(128.f, 170.f);
    needle->setOpacity(0);
    clock->addChild(needle);
    // No touch begins while it runs: the busy flag stays set.
    clock->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeIn::create(0.5f),
                                           eng::DelayTime::create(6.f), eng::FadeOut::create(0.5f),
                                           eng::CallFunc::create(this, &Cleaning2::clockOver)));
    // Runs beside the clock's own sequence: both wait and fade in for one second together, then
    // the needle turns during the 6 seconds the clock stands. The sound stops at 7 seconds, as
    // both begin to fade.
    needle->runAction(eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeIn::create(0.5f),
                                            eng::RotateTo::create(6.f, 900.f),
                                            eng::CallFunc::create(this, &Cleaning2::stopSound),
                                            eng::FadeOut::create(0.5f)));
}

// Neither may act once home was pressed: the hub is on its way.
void Cleaning2::clockOver() {
    // Calls the handler directly, without a heart action; case 5 there starts the next sub-step.
    if (!isLeaving) addHeartOverHander();
}

void Cleaning2::stopSound() {
    if (!isLeaving) NQAudio::sound.stopAllSounds();
}

// ---- The pads onto the tray -----------------------------------------------------------

void Cleaning2::startTray() {
    removeNode(clock);
    pads.clear();
    // Moves on once a pad has been stored, so a single pad lands in pads.first whichever eye it
    // was on.
    TrayCarry::Piece* slot = &pads.first;
    for (int tag : {kFirstPadTag, kSecondPadTag}) {
        auto* worn = dynamic_cast<eng::Sprite*>(model ? model->getChildByTag(tag) : nullptr);
        if (!worn) continue;
        eng::Sprite* copy = worn->getTexture() ? eng::Sprite::createWithTexture(worn->getTexture(), worn->getTextureRect())
                                               : eng::Sprite::create();
        // Read while the pad still hangs on the model.
        const eng::Vec2 world = TrayCarry::worldPosition(worn);
        copy->setPosition(world);
        addChild(copy, 10);
        *slot = {copy, world, TrayCarry::kFree};
        slot = &pads.second;
        worn->removeFromParentAndCleanup(true);
    }
    // The second is filled after the first, so an empty first means no pads at all.
    trayPadsLeft = pads.first.sprite ? (pads.second.sprite ? 2 : 1) : 0;
    // Happens when the player passed sub-step 4 without pads, as is possible when the panel could
    // not be made.
    if (trayPadsLeft == 0) {
        eng::engineLog("Cleaning2: no eye pads to take off; on to the cotton");
        startNextStep(true);
        return;
    }
    eng::TimedAction* in = pads.addTray(this, createTip(1.f, false), 0.35f, createTip(1.f, false), 0.65f);
    tray = pads.tray;
    runToolMove(tray, in);
    // Hangs on the tray, so dragTouch can place it at a tip inside the tray.
    if (eng::ParticleSystem* sparkle = createParticleSystem("done01.plist", nullptr)) tray->addChild(sparkle, 8);
}

// ---- The mask off -----------------------------------------------------------------------

void Cleaning2::startCotton() {
    const minigame::Visible v = minigame::visible();
    releaseShapeSet();
    removeNode(maskFront);
    removeNode(maskBack);
    removeNode(tray);
    // The sprites are reached through pads, so they must go before it is cleared.
    for (TrayCarry::Piece* pad : {&pads.first, &pads.second}) removeNode(pad->sprite);
    pads.clear();

    eng::Sprite* front = GamePictures::sprite("c_mask_front_small.png");
    const eng::Vec2 at = maskPlace(front);
    maskBack = GamePictures::sprite("c_mask_back_small.png");
    maskBack->setPosition(at);
    addChild(maskBack, 9);
    const eng::Size size = front->boundingBox().size;
    front->setPosition(size.width * 0.5f, size.height * 0.5f);
    eraseFrom({front}, static_cast<int>(size.width), static_cast<int>(size.height), this, at, 2);

    if (tool) {
        tool->setVisible(true);
        brush->setVisible(false);
        // Up to now this brush painted; with this blend the same stamps take the mask away.
        brush->setBlendFunc(kEraseBlend);
        tool->stopAllActions();
        // The rest is measured with the hand's width, as it comes in.
        const float w = tool->boundingBox().size.width;
        const float y = v.middle() + v.size.height * 0.25f;
        tool->setPosition(v.right() + w, y);
        // Set by hand, because the picture changes on the way in. With a hand 100 wide and the
        // right edge at 640 the tool starts at 740, out of sight, becomes the cotton there and
        // comes to rest at 590.
        toolRest = {v.right() - w * 0.5f, y};
        runToolMove(tool, eng::Sequence::create(eng::CallFunc::create(this, &Cleaning2::changeToCotton),
                                                eng::MoveTo::create(0.5f, toolRest)));
    }
    if (eng::ParticleSystem* foam = createParticleSystem("bubble_mianmo.plist", nullptr)) addChild(foam, 8);
    useToolToErase("Game6:game6_009", true);
    pollErase(0.1f);
}

// Needs a tool; the action that calls it is made under that check.
void Cleaning2::changeToCotton() {
    setToolPicture("ct_cotton.png");
    // Comes after the new picture is set, as the middle is taken from the cotton's size and not
    // the hand's.
    if (auto* cotton = dynamic_cast<eng::Sprite*>(tool))
        brush->setPosition(cotton->getContentSize().width * 0.5f, cotton->getContentSize().height * 0.5f);
    brush->setVisible(false);
    brush->setScale(1.7f);
    tool->setScale(1.2f);
}

void Cleaning2::startShower() {
    const minigame::Visible v = minigame::visible();
    removeEraseTexture();
    removeParticleSystem();
    // Turns the back left by the cotton into a texture to rinse away. Its place is read before the
    // sprite is centred for drawing, and the sprite goes after eraseFrom has used it, or it would
    // still show beneath the rinsed parts.
    if (maskBack) {
        const eng::Size size = maskBack->boundingBox().size;
        const eng::Vec2 at = maskBack->getPosition();
        maskBack->setPosition(size.width * 0.5f, size.height * 0.5f);
        eraseFrom({maskBack}, static_cast<int>(size.width), static_cast<int>(size.height), this, at, 2);
        removeNode(maskBack);
    }
    // The cotton leaves with its brush; the shower comes with its own.
    if (tool) {
        tool->stopAllActions();
        sendToolAway({v.right() + tool->boundingBox().size.width, v.middle() + v.size.height * 0.25f}, 0.5f);
    }
    makeTool("ct_sprinkles.png", kToolZ);
    setBrush({-30.f, 310.f}, 4.f);
    brush->setBlendFunc(kEraseBlend);
    slideToolIn(1.f);
    if (eng::ParticleSystem* water = createParticleSystem("shower.plist", nullptr)) {
        // With the brush at (-30, 310) the water comes from (10, 285). As a child of the tool it
        // follows the shower head, and its z of -1 puts it behind.
        water->setPosition(brush->getPosition() + eng::Vec2(40.f, -25.f));
        tool->addChild(water, -1);
        // Waits for the same one second that slideToolIn was given, so the water does not run
        // during the way in.
        runAction(eng::Sequence::create(eng::DelayTime::create(1.f),
                                        eng::CallFunc::create(this, &Cleaning2::playParticle)));
    }
    // The water starts on a stamp on the mask and stops off it.
    useToolToErase(kWater, false);
    particlePerStamp = false;
    pollErase(0.1f);
    NQAudio::sound.play("Game6:game6_023");
}

void Cleaning2::handOver() { HandOver::to<Cleaning3>(this); }

// ---- Touches ----------------------------------------------------------------------------

bool Cleaning2::claimTouch(const eng::Vec2& at) {
    if (stepIndex != 6) return StepLayer::claimTouch(at);
    for (const TrayCarry::Piece* pad : {&pads.first, &pads.second}) {
        if (pad->sprite && pad->sprite->boundingBox().containsPoint(at)) {
            NQAudio::sound.play("Common:common_005");
            return true;
        }
    }
    return false;
}

void Cleaning2::dragTouch(const eng::Vec2& delta) {
    if (stepIndex != 6) {
        StepLayer::dragTouch(delta);
        return;
    }
    const eng::Vec2 at = touchLocation;
    TrayCarry::Piece* pad = pads.held();
    // A move that takes a pad does nothing more.
    if (!pad) {
        pads.pickUp(at);
        return;
    }
    pad->sprite->setPosition(at);
    // Null as long as the held pad has not reached a tip it can lie on.
    eng::Node* tip = pads.layHeld();
    if (!tip) return;
    if (eng::ParticleSystem* sparkle = getCurParticle()) sparkle->setPosition(tip->getPosition());
    playParticleSystem();
    NQAudio::sound.play("Game6:game6_002");
    // Down from 10, so a pad already laid does not cover the one still to come.
    pad->sprite->getParent()->reorderChild(pad->sprite, 9);
    addHeartAction(at, 1.f);
}

void Cleaning2::releaseTouch(const eng::Vec2&) {
    switch (stepIndex) {
        case 6: {
            if (TrayCarry::Piece* pad = pads.held()) pad->sprite->setPosition(touchLocation);
            for (TrayCarry::Piece* pad : {&pads.first, &pads.second})
                if (pad->sprite) pad->sprite->stopAllActions();
            // A pad laid on a tip is no longer held; one dropped elsewhere glides back to where
            // startTray found it.
            if (TrayCarry::Piece* pad = pads.letGo()) moveSprite2Postion(0.6f, pad->sprite, pad->home);
            break;
        }
        case 8:
            // The check keeps a release without running water from cutting off other sounds.
            if (NQAudio::sound.isSoundPlaying(kWater)) NQAudio::sound.stopAllSounds();
            returnTool();
            break;
        default:
            // The particle runs out by itself.
            returnTool();
            break;
    }
}

void Cleaning2::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    // Stored before the base handles the stroke, since onStamp reads it.
    strokeEnd_ = p1;
    StepLayer::toolMoved(p0, p1);
}

void Cleaning2::onStamp() {
    // In these two sub-steps the particle hangs on the layer and must be brought to the stroke; in
    // the others that use a tool it hangs on the tool.
    if (stepIndex == 1 || stepIndex == 7) {
        if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(strokeEnd_);
    }
    StepLayer::onStamp();
}

void Cleaning2::onStampMissed() {
    if (stepIndex == 8 && NQAudio::sound.isSoundPlaying(kWater)) NQAudio::sound.stopAllSounds();
}

// ---- Heart flow -------------------------------------------------------------------------

void Cleaning2::playStepOverSound() {
    if (stepIndex == 1 || stepIndex == 3) playPraise();
}

void Cleaning2::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
        case 2:
        case 3:
            startNextStep(true);
            break;
        case 4:
            if (countTargetDown()) setManualNextStepVisible(true, true);
            break;
        case 5:
            NQAudio::sound.stopAllSounds();
            startNextStep(true);
            break;
        case 6: {
            // Tested before the count goes down: with 2 left the first pad just counts, with 1
            // left the second starts the next sub-step.
            const bool last = trayPadsLeft == 1;
            --trayPadsLeft;
            if (last) startNextStep(true);
            break;
        }
        case 7:
            startNextStep(false);
            break;
        case 8:
            if (NQAudio::sound.isSoundPlaying(kWater)) NQAudio::sound.stopAllSounds();
            startNextStep(false);
            break;
        default:
            break;
    }
}

void Cleaning2::transitionInActionOver() {
    switch (stepIndex) {
        case 1:
            NQAudio::sound.play("Game6:game6_017");
            break;
        case 3:
            NQAudio::sound.play("Game6:game6_018");
            break;
        case 4:
            // Null when startEyePads could not make the panel.
            if (panel) panel->showWithAction();
            NQAudio::sound.play("Game6:game6_019");
            break;
        case 5:
            NQAudio::sound.play("Game6:game6_020");
            NQAudio::sound.play("Game6:game6_011");
            break;
        case 6:
            NQAudio::sound.play("Game6:game6_021");
            break;
        case 7:
            NQAudio::sound.play("Game6:game6_022");
            break;
        default:
            break;
    }
}
