/*
 * Builds and runs the perm's front view as numbered sub-steps: buildSubStep sets up the pictures,
 * the tool and the kind of work for one number, and addHeartOverHander decides when a landed heart
 * moves on to the next. Tool moves arrive in toolMoved, which sends curling to permGradationHander
 * and leaves the other sub-steps to the base class. Curling and decorating each need two targets,
 * counted down as their hearts land. Decorating is driven by the panel's callbacks instead of the
 * tool, with the tips on the model marking the free slots. The sub-steps hand pictures on through
 * shared fields such as lowerPicture and finishedBangs, so their order matters.
 */
#include "games/hair/HairPerm3.h"

#include <algorithm>
#include <cstdint>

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
#include "games/hair/HairModel.h"

namespace {

constexpr const char* kCombSound = "Game7:game7_003";
constexpr const char* kCutSound = "Game7:game7_002";
constexpr int kItemZ = 110;
constexpr int kTipZ = 99;

// Reaches one level down: the node and its direct children, not grandchildren. The cast wraps
// outside 0 to 255 (256 would become 0), so callers must pass a value already clamped.
void setOpacityWithChildren(eng::Node* node, int opacity) {
    const auto o = static_cast<std::uint8_t>(opacity);
    node->setOpacity(o);
    for (eng::Node* child : node->getChildren()) child->setOpacity(o);
}

// A tip carries its slot number as an Integer user object. A null node, or one with no such
// object, gives 0, which is neither slot's number and so reads as "not a tip".
int slotOf(const eng::Node* node) {
    const auto* value = node ? dynamic_cast<const eng::Integer*>(node->getUserObject()) : nullptr;
    return value ? value->value() : 0;
}

}  // namespace

bool HairPerm3::init() {
    if (!initStep(false, "hc_bg.jpg")) return false;
    model = GamePictures::sprite("hp_model.png");
    const eng::Size m = model->boundingBox().size;
    model->setPosition(minigame::visible().centreX(), m.height / 2.f);
    addChild(model, 2);
    eyes = HairModel::addEyes(model, armatures, "culthaireye", {259.f, 603.f}, 1);
    combedHair = GamePictures::sprite("hp_01combed_Hair.png");
    // The offsets are taken from the model's box, because the hair is the model's child and moves
    // with it. The lower hair below hangs on combedHair in the same way, so removing combedHair
    // takes its children along.
    combedHair->setPosition(m.width / 2.f + 16.5f, m.height * 67.5f / 100.f - 1.25f);
    model->addChild(combedHair, 76);
    lowerPicture = GamePictures::sprite("hp_01combed_HairDown.png", kStandIn);
    lowerPicture->setPosition(220.f, 19.f);
    combedHair->addChild(lowerPicture, 1);
    // The first sub-step reads combedHair and lowerPicture, so both must be in place before this
    // call.
    startNextStep(true);
    takeTouches();
    return true;
}

void HairPerm3::buildSubStep(int n) {
    switch (n) {
        case kCutFront: {
            // Size and place are read before the picture is moved. It is then centred in an area
            // of its own size, to be drawn there with the cutting line, while the old place goes
            // to eraseFrom as the position on combedHair.
            const eng::Size size = lowerPicture->boundingBox().size;
            const eng::Vec2 at = lowerPicture->getPosition();
            lowerPicture->setPosition(size.width / 2.f, size.height / 2.f);
            eng::Sprite* line = GamePictures::sprite("hp_frontHairDownLine.png");
            line->setPosition(size.width / 2.f, size.height / 2.f + 5.f);
            const bool made = eraseFrom({lowerPicture, line}, static_cast<int>(size.width),
                                        static_cast<int>(size.height), combedHair, at, 3);
            // The picture goes whether or not eraseFrom succeeded. The scissors are tried only if
            // it did, since the test below stops at the first failure.
            removeNode(lowerPicture);
            if (!made || !bringScissors(3.f)) {
                goHomeUnfinished();
                break;
            }
            pollErase(0.05f);
            break;
        }
        case kCombBangs:
            // The lower bangs are polled on eraseTexture further down, so the front cut's texture
            // has to go first.
            removeEraseTexture();
            if (!bangs.prepare("hp_bangsHair.png", "hp_bangsHairDown.png", combedHair, {211.f, 443.f}, 2,
                               {185.f, 340.f}, 4, kStandIn)) {
                goHomeUnfinished();
                break;
            }
            bringComb(3.5f);
            useToolToPaint(kCombSound, true);
            // Two shapes are combed at once, so there are two polls: the upper bangs on
            // paintTexture and the lower ones on eraseTexture.
            pollShape(shapeTexture, paintTexture, 0.05f);
            pollShape(bangs.lowerReference, eraseTexture, 0.05f);
            break;
        case kCutBangs: {
            // Without a lower shape a default size is used, which avoids reading through a null
            // pointer.
            const eng::Size lower = bangs.lowerShape ? bangs.lowerShape->boundingBox().size : eng::Size();
            bangs.cutLower("hp_bangsHairDownLine.png", {lower.width / 2.f + 12.f, lower.height / 2.f - 5.f});
            if (!bringScissors(3.5f)) {
                goHomeUnfinished();
                break;
            }
            pollErase(0.05f);
            NQAudio::sound.play("Game7:game7_013");
            break;
        }
        case kSmoothBangs: {
            removeEraseTexture();
            removePaintTexture();
            lowerPicture = GamePictures::sprite("hp_bangsHair.png");
            // The point 211, 443 is where sub-step 2 put the bangs, in combedHair's space. The new
            // picture is a child of the model, so the point is carried over through world space to
            // keep the bangs from jumping.
            lowerPicture->setPosition(model->convertToNodeSpace(combedHair->convertToWorldSpace({211.f, 443.f})));
            model->addChild(lowerPicture, 80);
            // At 78 the eyes lie above the finished bangs (77) and below the bangs still being
            // smoothed (80).
            if (eyes) model->reorderChild(eyes, 78);
            finishedBangs = GamePictures::sprite("hp_lasted_bangsHair.png");
            finishedBangs->setPosition(258.f, 664.f);
            // Starts invisible beneath the rough bangs; the rub below is given both pictures.
            finishedBangs->setOpacity(0);
            model->addChild(finishedBangs, 77);
            bringComb(3.f);
            useToolToRub(lowerPicture, finishedBangs);
            break;
        }
        case kCurl: {
            removeNode(combedHair);
            removeNode(lowerPicture);
            removeNode(finishedBangs);
            // Read in two places: permGradationHander stops curling at 0, and addHeartOverHander
            // counts it down with each heart.
            halvesLeft = 2;
            auto place = [this](const char* picture, const eng::Vec2& at, int z, int opacity) {
                eng::Sprite* sprite = GamePictures::sprite(picture);
                sprite->setPosition(at);
                sprite->setOpacity(static_cast<std::uint8_t>(opacity));
                model->addChild(sprite, z);
                return sprite;
            };
            leftStraight = place("hp_leftHair_viewFromFront.png", {161.f, 588.f}, 2, 255);
            rightStraight = place("hp_rightHair_viewFromFront.png", {377.f, 579.f}, 2, 255);
            // The same picture at the same place as in sub-step 4, but made anew at full opacity
            // and low in the order, at 3, so that the curled halves at 79 appear over it.
            finishedBangs = place("hp_lasted_bangsHair.png", {258.f, 664.f}, 3, 255);
            // The curled halves start at opacity 0 and gain what the straight ones lose. That
            // opacity is the only record of a half's progress.
            leftCurled = place("hp_leftPermedHair.png", {119.f, 643.f}, 79, 0);
            rightCurled = place("hp_rightPermedHair.png", {405.5f, 638.f}, 79, 0);
            rightCurlArrow = pulsingArrow(45.f);
            rightCurlArrow->setPosition(rightCurled->getPosition() +
                                        eng::Vec2(rightCurled->boundingBox().size.width - 6.f, 0.f));
            leftCurlArrow = pulsingArrow(-45.f);
            // For a curled picture 200 wide the x offset is -20 + 5, so the arrow sits 15 left of
            // and 20 below the picture's position.
            leftCurlArrow->setPosition(leftCurled->getPosition() +
                                       eng::Vec2(-leftCurled->boundingBox().size.width * 10.f / 100.f + 5.f, -20.f));
            if (!bringIron()) {
                goHomeUnfinished();
                break;
            }
            NQAudio::sound.play("Game7:game7_007");
            break;
        }
        case kDecorate:
            // Both straight halves have been faded to 0 by now, so removing them changes nothing
            // on screen; the curled halves stay on the model.
            removeNode(leftStraight);
            removeNode(rightStraight);
            removeTool();
            buildDecorations();
            noActionRunning();
            break;
        // Any number past kDecorate ends here, kSuccess among them.
        default:
            showSuccessShow();
            break;
    }
}

// ---- Tools ------------------------------------------------------------------

bool HairPerm3::bringScissors(float brushScale) {
    // False tells the caller that there is no tool to work with; buildSubStep then goes home
    // unfinished.
    if (!makeArmatureTool("tooljiandao", 1)) return false;
    setBrush({35.f, -tool->boundingBox().size.height / 2.f}, brushScale);
    brush->setBlendFunc(kEraseBlend);
    enterTool(restFor(tool->boundingBox().size.width), 0.5f);
    addToolParticle("cut_hair.plist", {}, "cutedHair01.png");
    useToolToErase(kCutSound, true);
    return true;
}

void HairPerm3::bringComb(float brushScale) {
    // The old tool must be sent off while the tool field still points to it, since the comb takes
    // that field next.
    sendToolToStart();
    makeTool("ct_comb.png", kToolZ);
    tool->setScale(1.f);
    setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, brushScale);
    brush->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
    enterTool(restFor(tool->boundingBox().size.width), 0.5f);
    addToolParticle("gensui.plist");
    // The comb's particle runs out by itself.
    releaseStopsParticle = false;
}

bool HairPerm3::bringIron() {
    eng::Armature* iron = makeArmatureTool("tooljb", 0);
    if (!iron) return false;
    // Its start and rest by its size before it is turned and scaled.
    const eng::Vec2 start = startPoint(iron);
    const eng::Vec2 rest = restFor(iron->boundingBox().size.width);
    // The negative x scale mirrors the iron. Its box shrinks to 0.7 of its size, so releaseTouch
    // later works out a different rest from the one measured above.
    iron->setScaleX(-0.7f);
    iron->setScaleY(0.7f);
    setBrush({210.f, -90.f}, 3.5f);
    brush->setBlendFunc(kEraseBlend);
    iron->setPosition(start);
    moveToolTo(rest, 0.5f, 1.5f);
    addToolParticle("permEffect.plist");
    useToolToDrag();
    releaseStopsParticle = false;
    return true;
}

// Index 0 is used while the iron is idle and 1 while it curls. If the tool is missing or is not an
// armature, the cast gives null and nothing happens.
void HairPerm3::playIron(int index) {
    auto* iron = dynamic_cast<eng::Armature*>(tool);
    // Playing again would start the movement over on every move.
    if (iron && iron->getAnimation()->getCurrentMovementIndex() != index) iron->getAnimation()->playByIndex(index);
}

// stopAllSounds silences other sounds too, so it is called only while the sizzle is really
// playing.
void HairPerm3::endSizzle() {
    if (NQAudio::sound.isSoundPlaying(kSizzle)) NQAudio::sound.stopAllSounds();
}

// ---- Touches ----------------------------------------------------------------

void HairPerm3::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    // Curling does not go through the base class's move handling, because its progress lies in the
    // halves' opacity and not in a painted texture.
    if (stepIndex == kCurl) {
        permGradationHander(p0, p1, leftStraight, leftCurled, rightStraight, rightCurled);
        return;
    }
    StepLayer::toolMoved(p0, p1);
    // The same box the rub tests: the bangs picture's, in the model.
    if (stepIndex == kSmoothBangs && lowerPicture && worldBoxOf(lowerPicture).containsPoint(p1)) {
        NQAudio::sound.play(kCombSound);
        playParticleSystem();
    }
}

// toolRest is refreshed before the base class handles the release, so that it works with the
// current value. While curling, the iron is also set idle and the sizzle ended, as no further move
// may come to do it.
void HairPerm3::releaseTouch(const eng::Vec2& delta) {
    // Back by the tool's box as it is now: the iron's is the scaled one.
    if (tool) toolRest = restFor(tool->boundingBox().size.width);
    if (stepIndex == kCurl) {
        playIron(0);
        endSizzle();
    }
    StepLayer::releaseTouch(delta);
}

// Only the scissors' particle is stopped here; the comb's is left to run out.
void HairPerm3::onStampMissed() {
    if (toolWork == ToolWork::Erase) stopParticleSystem();
}

// The cut's particle is stopped before the base class takes the sub-step further.
void HairPerm3::pollPassed() {
    if (toolWork == ToolWork::Erase) stopParticleSystem();
    StepLayer::pollPassed();
}

// ---- Curling ------------------------------------------------------------------

void HairPerm3::permGradationHander(const eng::Vec2& from, const eng::Vec2& to, eng::Sprite* leftS,
                                    eng::Sprite* leftC, eng::Sprite* rightS, eng::Sprite* rightC) {
    // The halves are children of the model and their boxes are in its space, so the world points
    // must be converted before they are compared.
    const eng::Vec2 a = model->convertToNodeSpace(from), b = model->convertToNodeSpace(to);
    auto touches = [&](const eng::Sprite* half) {
        return half && (half->boundingBox().containsPoint(a) || half->boundingBox().containsPoint(b));
    };
    // Tested before the length of the move, so even a tiny move off both halves quiets the iron.
    if (!touches(leftS) && !touches(rightS)) {
        playIron(0);
        endSizzle();
    }
    // Ten units of movement give one point of opacity: a move of 45 gives 4.5, and one under 10 is
    // ignored. The distance is measured in world space, not the model's.
    const float amount = from.distance(to) / 10.f;
    if (amount < 1.f || halvesLeft < 1) return;
    curlHalf(leftS, leftC, leftCurlArrow, a, b, amount);
    curlHalf(rightS, rightC, rightCurlArrow, a, b, amount);
}

void HairPerm3::curlHalf(eng::Sprite* straight, eng::Sprite* curled, eng::Sprite*& arrow, const eng::Vec2& from,
                         const eng::Vec2& to, float amount) {
    // A fully curled half is skipped, which keeps it from earning a second heart.
    if (!straight || !curled || curled->getOpacity() == 255) return;
    const eng::Rect box = straight->boundingBox();
    if (!box.containsPoint(from) && !box.containsPoint(to)) return;
    // The sum is capped at 255 and its fraction dropped: 100 + 4.5 becomes 104, leaving the
    // straight half at 151, while 253 + 4.5 is capped to 255 and finishes the half.
    const int v = static_cast<int>(std::min(255.f, curled->getOpacity() + amount));
    setOpacityWithChildren(curled, v);
    setOpacityWithChildren(straight, 255 - v);
    if (v < 255) {
        playIron(1);
        playParticleSystem();
        if (!NQAudio::sound.isSoundPlaying(kSizzle)) NQAudio::sound.play(kSizzle);
        return;
    }
    // Reached once for each half, at 255. The sizzle is not ended here; that happens when the iron
    // leaves both halves, on release, or with the second heart.
    playIron(0);
    removeNode(arrow);
    // The move's end in the model's space.
    addHeartAction(to, 1.f);
}

// ---- Decorations ----------------------------------------------------------------

StagepropOption* HairPerm3::makePanel() {
    // A panel that fails init is released at once. One that succeeds is autoreleased, so the
    // caller must add it to the tree to keep it.
    auto* options = new StagepropOption();
    if (!options->init()) {
        options->release();
        return nullptr;
    }
    options->autorelease();
    return options;
}

void HairPerm3::buildDecorations() {
    // One target for each tip; the hearts from fillSlot count them down in addHeartOverHander.
    targetsLeft = 2;
    hiddenSlot = 0;
    bigTip = createTip(1.f, false);
    bigTip->setPosition(256.f, 844.f);
    // The slot number is attached to the tip itself, which is how fittingSlot recognises it among
    // the model's children.
    bigTip->setUserObject(eng::Integer::create(kBigSlot));
    model->addChild(bigTip, kTipZ);
    smallTip = createTip(0.8f, false);
    smallTip->setPosition(431.f, 517.f);
    smallTip->setUserObject(eng::Integer::create(kSmallSlot));
    model->addChild(smallTip, kTipZ);
    panel = makePanel();
    if (!panel) {
        // The child can still go on to the success show, without the two hearts.
        eng::engineLog("HairPerm3: the decorations' panel could not be made; the next-step button shows at once");
        // With no panel nothing could ever fill the tips, so they are taken away and the button is
        // the way on.
        removeNode(bigTip);
        removeNode(smallTip);
        setManualNextStepVisible(true, true);
        return;
    }
    panel->setup(kStagePermDecorations, this);
    addChild(panel, kToolZ);
}

// Creates the item just to measure its picture. A width of exactly 150 counts as wide; an item
// that cannot be made counts as narrow.
bool HairPerm3::isWide(StagepropType kind, int index) {
    const StagepropSprite* item = StagepropSprite::createStagepropSprite(kind, index);
    return item && item->boundingBox().size.width >= kWideItem;
}

// A slot is free for as long as its tip is on the model, since fillSlot removes the tip. So 0
// means either that the slot is taken or that the rectangle misses its tip.
int HairPerm3::fittingSlot(bool wide, const eng::Rect* meeting) const {
    for (eng::Node* child : model->getChildren()) {
        const int slot = dynamic_cast<eng::Sprite*>(child) ? slotOf(child) : 0;
        if (slot != (wide ? kBigSlot : kSmallSlot)) continue;
        if (!meeting || worldBoxOf(child).intersectsRect(*meeting)) return slot;
    }
    return 0;
}

// Matches kind and width class but not index, so a new choice can replace the picture of an item
// already placed.
StagepropSprite* HairPerm3::placedItem(StagepropType kind, bool wide, const eng::Rect* meeting) const {
    for (eng::Node* child : model->getChildren()) {
        auto* item = dynamic_cast<StagepropSprite*>(child);
        if (!item || item->kind != kind || (item->boundingBox().size.width >= kWideItem) != wide) continue;
        if (!meeting || worldBoxOf(item).intersectsRect(*meeting)) return item;
    }
    return nullptr;
}

// Each search walks the model's children to the first match and stops;
// the model changes only after the walk.
void HairPerm3::stageproSelected(StagepropType kind, int index) {
    if (stepIndex != kDecorate) return;
    const bool wide = isWide(kind, index);
    // A free slot comes before a swap: the first wide item tapped takes the big slot and its tip,
    // and a later wide one of the same kind finds no tip and changes the placed item.
    if (const int slot = fittingSlot(wide, nullptr)) {
        fillSlot(slot, kind, index, true);
        return;
    }
    if (StagepropSprite* item = placedItem(kind, wide, nullptr)) changeItem(item, index);
}

void HairPerm3::stageproDragStart(StagepropType kind, int index) {
    if (stepIndex != kDecorate) return;
    // The tip hidden is the one the dragged item does not fit, leaving the matching one as the
    // target. hiddenSlot is set only if that tip still exists.
    const int other = isWide(kind, index) ? kSmallSlot : kBigSlot;
    if (eng::Sprite* tip = tipOf(other)) {
        tip->setVisible(false);
        hiddenSlot = other;
    }
}

void HairPerm3::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    if (stepIndex != kDecorate) return;
    // The hidden tip is shown again wherever the item was dropped, even if it meets nothing.
    if (hiddenSlot) {
        if (eng::Sprite* tip = tipOf(hiddenSlot)) tip->setVisible(true);
        hiddenSlot = 0;
    }
    const bool wide = isWide(kind, index);
    // The drop rectangle is compared with world boxes, so it has to be in world space. The
    // position within the slot does not matter; meeting the tip is enough.
    if (const int slot = fittingSlot(wide, &dropRect)) {
        fillSlot(slot, kind, index, false);
        return;
    }
    if (StagepropSprite* item = placedItem(kind, wide, &dropRect)) changeItem(item, index);
}

void HairPerm3::fillSlot(int slot, StagepropType kind, int index, bool tapped) {
    StagepropSprite* item = StagepropSprite::createStagepropSprite(kind, index);
    // Taken by reference, so that removing the tip below clears bigTip or smallTip itself.
    eng::Sprite*& tip = tipOf(slot);
    if (!item || !tip) return;
    item->setTag(slot == kBigSlot ? kBigItemTag : kSmallItemTag);
    // A tap puts the item on the tip first, where its heart starts.
    item->setPosition(tapped ? tip->getPosition() : getDecorationPosition(index));
    model->addChild(item, kItemZ);
    removeNode(tip);
    // The heart starts in world space, from the tip's place after a tap or the final place after a
    // drop. Only afterwards is the item moved to its final place, so the order of these lines
    // matters.
    addHeartAction(model->convertToWorldSpace(item->getPosition()), 1.f);
    item->setPosition(getDecorationPosition(index));
    playStageproChangeEffect(item);
}

// Gives no heart, so swapping items never counts toward the two targets.
void HairPerm3::changeItem(StagepropSprite* item, int index) {
    item->setPosition(getDecorationPosition(index));
    item->updateStagepropTexture(index);
    playStageproChangeEffect(item);
}

// Even indices sit around the big tip and odd ones around the small tip. The slot itself is chosen
// by picture width, so the pictures must keep to the same split. An index outside 0 to 15 lands at
// the model's origin.
eng::Vec2 HairPerm3::getDecorationPosition(int index) {
    switch (index) {
        case 0: return {139.f, 816.f};
        case 2: return {246.f, 773.f};
        case 4:
        case 6:
        case 12: return {262.f, 860.f};
        case 8: return {158.f, 823.f};
        case 10: return {270.f, 821.f};
        case 14: return {257.f, 841.f};
        case 1:
        case 3: return {433.f, 500.f};
        case 5:
        case 7:
        case 9:
        case 11:
        case 13:
        case 15: return {432.f, 517.f};
        default: return {0.f, 0.f};
    }
}

void HairPerm3::playStageproChangeEffect(StagepropSprite* item) {
    if (!item) return;
    auto* old = dynamic_cast<eng::ParticleSystem*>(item->getChildByTag(kSparkleTag));
    // A sparkle that is still active is left alone, so quick changes do not pile up; the sound
    // below plays each time regardless.
    if (!old || !old->isActive()) {
        // A finished sparkle may still hold the tag while its last particles fade.
        if (old) old->removeFromParent();
        if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("drawshort.plist")) {
            const eng::Size box = item->boundingBox().size;
            sparkle->setAutoRemoveOnFinish(true);
            sparkle->setPosition(box.width / 2.f, box.height / 2.f);
            item->addChild(sparkle, kSparkleTag, kSparkleTag);
        }
    }
    NQAudio::sound.play("Common:common_009");
}

// ---- Success ------------------------------------------------------------------

void HairPerm3::showSuccessShow() {
    setSuccessOver();
    // The panel was set up with this layer as its delegate; once it is gone, the field is cleared
    // so that nothing uses it afterwards.
    if (panel) panel->removeFromParentAndCleanup(true);
    panel = nullptr;
    removeNode(bigTip);
    removeNode(smallTip);
    const minigame::Visible v = minigame::visible();
    const float h = model->boundingBox().size.height;
    SuccessShow show;
    show.model = model;
    // With its centre at -h / 2 the model is just below the bottom edge, and at h / 2 it stands on
    // it: a height of 800 slides from -400 to 400.
    show.modelFrom = {v.centreX(), -h / 2.f};
    show.modelTo = {v.centreX(), h / 2.f};
    show.effectZ = 1;
    show.pulseUp = 1.01f;
    show.pulseDown = 0.99f;
    showSuccess(show);
}

// ---- Heart flow -------------------------------------------------------------

void HairPerm3::playStepOverSound() {
    if (stepIndex == kCombBangs || stepIndex == kCutBangs || stepIndex == kDecorate) playPraise();
}

// Runs as a heart lands, and the sub-step decides whether one is enough.
void HairPerm3::addHeartOverHander() {
    switch (stepIndex) {
        case kCutFront:
            startNextStep(true);
            return;
        case kCurl:
            // The first half's heart brings the count from 2 to 1 and returns; the second brings
            // it to 0 and goes on.
            if (--halvesLeft > 0) return;
            endSizzle();
            startNextStep(true);
            return;
        case kDecorate:
            // The second decoration only brings up the button. The sub-step stays kDecorate until
            // the next one starts, so placed items can still be swapped.
            if (countTargetDown()) setManualNextStepVisible(true, true);
            return;
        default:
            startNextStep(false);
    }
}

// The sounds for cutting the bangs and for curling are not here, because buildSubStep plays them
// as it sets those sub-steps up.
void HairPerm3::transitionInActionOver() {
    switch (stepIndex) {
        case kCutFront:
            NQAudio::sound.play("Game7:game7_013");
            return;
        case kCombBangs:
            NQAudio::sound.play("Game7:game7_012");
            return;
        case kDecorate:
            // The panel is null if it could not be made; the button is already showing in that
            // case.
            if (panel) panel->showWithAction();
            NQAudio::sound.play("Game7:game7_015");
            return;
        case kSuccess:
            NQAudio::sound.play("Game7:game7_008");
            return;
        default:
            return;
    }
}
