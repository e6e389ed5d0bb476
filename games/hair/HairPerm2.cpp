/*
 * Parts, pins, combs and cuts the back hair in eight sub-steps, swapping pictures on the model and
 * changing the tool's work between rubbing, erasing and painting. buildSubStep sets up each
 * sub-step's hair and tool. The touch overrides handle the clip and the unclipping themselves and
 * leave the comb and scissors to StepLayer. After a heart, addHeartOverHander starts the next
 * sub-step. The sub-steps must run in order: the two halves made at the parting are used up to the
 * last cut, and the comb hidden for the pinning is shown again afterwards.
 */
#include "games/hair/HairPerm2.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/hair/HairModel.h"
#include "games/hair/HairPerm3.h"

namespace {

constexpr const char* kCombSound = "Game7:game7_003";
constexpr const char* kCutSound = "Game7:game7_002";
constexpr const char* kPinSound = "Game7:game7_023";

}  // namespace

bool HairPerm2::init() {
    if (!initStep(false, "hc_bg.jpg")) return false;
    model = HairModel::add(this, armatures, "hp_model.png", "culthaireye", {259.f, 603.f}, 1);
    const eng::Size m = model->boundingBox().size;
    blowedHair = GamePictures::sprite("hp_blowedHair.png");
    blowedHair->setPosition(m.width / 2.f + 31.5f, m.height * 72.5f / 100.f + 1.5f);
    model->addChild(blowedHair, 1);
    startNextStep(true);
    takeTouches();
    return true;
}

void HairPerm2::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    const eng::Size m = model->boundingBox().size;
    // The comb and the scissors may be taken again on their way back.
    returnLeavesToolFree = true;
    switch (n) {
        case kComb:
            combedHair = GamePictures::sprite("hp_01combed_Hair.png");
            combedHair->setPosition(m.width / 2.f + 16.5f, m.height * 67.5f / 100.f - 1.25f);
            combedHair->setOpacity(0);
            model->addChild(combedHair, 3);
            combedLowerHair = GamePictures::sprite("hp_01combed_HairDown.png");
            // This point is in combedHair's coordinates, since the lower hair is its child and not
            // the model's.
            combedLowerHair->setPosition(220.f, 19.f);
            combedLowerHair->setOpacity(0);
            combedHair->addChild(combedLowerHair, 1);
            makeTool("ct_comb.png", kToolZ);
            bringComb(false);
            addToolParticle("gensui.plist");
            useToolToRub(blowedHair, combedHair);
            break;
        case kParting: {
            removeNode(blowedHair);
            // The lower hair goes with its parent combedHair, so its pointer is cleared and not
            // left on a removed sprite.
            combedLowerHair = nullptr;
            removeNode(combedHair);
            eng::Sprite* chair = GamePictures::sprite("hp_chair.png");
            const eng::Rect bg = background->boundingBox();
            // The point is measured on the background, 200 above its lower edge, and converted
            // because the chair hangs on the model.
            chair->setPosition(model->convertToNodeSpace({bg.getMidX(), bg.getMinY() + 200.f}));
            model->addChild(chair, 1);
            // The halves lie at z 2, under the erase texture at z 3, so erasing the mask lays them
            // bare.
            buildHalves();
            eng::Sprite* mask = GamePictures::sprite("hp_02comb_MaskHair.png", kStandIn);
            const eng::Size size = mask->boundingBox().size;
            // The texture is as large as the mask, so a mask of 400 by 300 is centred at (200,
            // 150) and fills it. With the texture's centre half the mask's height below the
            // model's top, at y 750 on a model 900 high, their top edges meet.
            mask->setPosition(size.width / 2.f, size.height / 2.f);
            if (!eraseFrom({mask}, static_cast<int>(size.width), static_cast<int>(size.height), model,
                           {m.width / 2.f, m.height - size.height / 2.f}, 3)) {
                goHomeUnfinished();
                break;
            }
            bringComb(true);
            useToolToErase(kCombSound, true);
            pollErase(0.1f);
            break;
        }
        case kPinLeft:
            removeEraseTexture();
            removeParticleSystem();
            if (tool) {
                // The comb may still be on its way back, so its move is stopped. It is hidden and
                // not removed, because the combing of the middle hair shows it again.
                tool->stopAllActions();
                tool->setVisible(false);
            }
            hintArrow = pulsingArrow(-45.f);
            // The left half's anchor is its top right corner, so a half 300 wide gets the arrow
            // 180 to the left of the parting.
            hintArrow->setPosition(leftHalf->getPosition() + eng::Vec2(-0.6f * leftHalf->boundingBox().size.width, 0.f));
            if (!makeClip(false)) goHomeUnfinished();
            break;
        case kPinRight: {
            hintArrow = pulsingArrow(45.f);
            const float w = rightHalf->boundingBox().size.width;
            hintArrow->setPosition(rightHalf->getPosition() + eng::Vec2(0.6f * w + w, 0.f));
            if (!makeClip(true)) goHomeUnfinished();
            break;
        }
        case kCombMiddle: {
            removeParticleSystem();
            const eng::Vec2 upperAt(m.width / 2.f + 5.5f, m.height * 46.5f / 100.f + 1.f);
            // These two sprites are made just to read their heights, which the lower hair's
            // position needs before middle.prepare is called.
            const float upperH = GamePictures::sprite("hp_middleHairUp_viewFromBack.png", kStandIn)->boundingBox().size.height;
            const float lowerH = GamePictures::sprite("hp_middleHairDown_viewFromBack.png", kStandIn)->boundingBox().size.height;
            // Half of both heights is the distance at which the two pictures would just touch.
            // With heights of 300 and 200 that is 250; the 79 added back makes them overlap,
            // leaving the lower centre 171 below the upper one.
            const eng::Vec2 lowerAt = upperAt - eng::Vec2(0.f, (lowerH + upperH) / 2.f) + eng::Vec2(5.f, 79.f);
            if (!middle.prepare("hp_middleHairUp_viewFromBack.png", "hp_middleHairDown_viewFromBack.png", model,
                                upperAt, 4, lowerAt, 5, kStandIn)) {
                goHomeUnfinished();
                break;
            }
            hintArrow = pulsingArrow(0.f);
            const eng::Rect box = model->boundingBox();
            hintArrow->setPosition(eng::Vec2(box.getMidX(), box.getMaxY()) + eng::Vec2(7.f, -250.f));
            if (tool) {
                tool->setPosition(startPoint(tool));
                tool->setVisible(true);
            }
            // The rest is taken by the comb's box as it is now.
            changeToolWith(eng::callFuncSelector(&HairPerm2::changeToComb), startPoint(tool),
                           restFor(tool ? tool->boundingBox().size.width : 0.f));
            if (brush) {
                // The parting left the brush on the erase blend; painting has to add hair, so the
                // blend is set back.
                brush->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
                brush->setVisible(false);
            }
            addToolParticle("gensui.plist");
            useToolToPaint(kCombSound, true);
            releaseStopsParticle = false;
            // The upper and the lower hair are painted into separate textures, so each is polled
            // against its own reference. The lower one's eraseTexture is kept for the cut that
            // follows and is removed at the unclipping.
            pollShape(shapeTexture, paintTexture, 0.05f);
            pollShape(middle.lowerReference, eraseTexture, 0.05f);
            NQAudio::sound.play("Game7:game7_012");
            break;
        }
        case kCutMiddle: {
            removeParticleSystem();
            // Without a lower shape the size is zero. Otherwise the line is placed 38 below the
            // shape's top edge, so at y 162 for a height of 200.
            const eng::Size lower = middle.lowerShape ? middle.lowerShape->boundingBox().size : eng::Size();
            middle.cutLower("hp_backHairDownLine.png", {lower.width / 2.f, lower.height - 38.f});
            if (!bringScissors(4.f)) {
                goHomeUnfinished();
                break;
            }
            pollErase(0.1f);
            NQAudio::sound.play("Game7:game7_014");
            break;
        }
        case kUnclip: {
            removeEraseTexture();
            // Two counters follow the two unclippings: targetsLeft goes down as hearts finish and
            // decides when to move on, while unclipsLanded goes up and decides when to praise.
            targetsLeft = 2;
            unclipsLanded = 0;
            const float rw = rightHalf->boundingBox().size.width;
            rightUnclipArrow = pulsingArrow(45.f);
            rightUnclipArrow->setPosition(rightHalf->getPosition() + eng::Vec2(0.25f * rw + rw, 0.f));
            leftUnclipArrow = pulsingArrow(-45.f);
            leftUnclipArrow->setPosition(leftHalf->getPosition() +
                                         eng::Vec2(-0.35f * leftHalf->boundingBox().size.width, 0.f));
            leftUnclipped = rightUnclipped = false;
            if (tool) tool->setVisible(false);
            noActionRunning();
            break;
        }
        case kCutBack: {
            // The left half is read before it goes.
            const eng::Vec2 p = model->convertToWorldSpace(leftHalf->getPosition());
            const float leftW = leftHalf->boundingBox().size.width;
            removeNode(leftHalf);
            removeNode(rightHalf);
            removePaintTexture();
            wholeBackHair = GamePictures::sprite("hp_wholeHairUp_viewFromBack.png");
            wholeBackHair->setAnchorPoint({0.5f, 1.f});
            // This lines up the left edges of the old half and the whole hair. With the parting at
            // x 500, a half 300 wide and a whole hair 620 wide, the centre is 500 + 310 - 300 =
            // 510, and both left edges lie at x 200.
            wholeBackHair->setPosition(p + eng::Vec2(wholeBackHair->boundingBox().size.width / 2.f - leftW, 0.f));
            addChild(wholeBackHair, 1);
            eng::Sprite* lower = GamePictures::sprite("hp_wholeHairDown_viewFromBack.png", kStandIn);
            eng::Sprite* line = GamePictures::sprite("hp_backHairDownLine.png");
            const eng::Size size = lower->boundingBox().size;
            lower->setPosition(size.width / 2.f, size.height / 2.f);
            line->setPosition(eng::Vec2(size.width / 2.f, size.height / 2.f) + eng::Vec2(4.f, 25.f));
            // Hair and cut line are drawn into one texture, so the scissors erase them together.
            if (!eraseFrom({lower, line}, static_cast<int>(size.width), static_cast<int>(size.height), wholeBackHair,
                           {220.f, 70.f}, 2)) {
                goHomeUnfinished();
                break;
            }
            // The old scissors go at once; new ones come from the right.
            removeTool();
            if (!bringScissors(3.5f)) {
                goHomeUnfinished();
                break;
            }
            // This replaces the start that bringScissors chose. In a view 1000 high with its
            // middle at y 500, the scissors start at y 750 instead of 200.
            tool->setPosition(v.right() + tool->boundingBox().size.width, v.middle() + v.size.height / 4.f);
            pollErase(0.1f);
            NQAudio::sound.play("Game7:game7_013");
            break;
        }
        default:
            HandOver::to<HairPerm3>(this);
            break;
    }
}

void HairPerm2::buildHalves() {
    leftHalf = replaceHalf(true, "hp_leftHair_viewFromBack.png", "hp_leftHair_down_viewFromBack.png", {112.f, 85.f},
                           {}, 2);
    rightHalf = replaceHalf(false, "hp_rightHair_viewFromBack.png", "hp_rightHair_down_viewFromBack.png",
                            {110.f, 75.f}, {}, 2);
}

eng::Sprite* HairPerm2::replaceHalf(bool left, const std::string& picture, const std::string& lower,
                                    const eng::Vec2& lowerAt, const eng::Vec2& offset, int z) {
    // A reference to the field lets one body serve both sides: the old sprite is removed and the
    // new one stored under the same name, so leftHalf and rightHalf stay current after each swap.
    eng::Sprite*& field = left ? leftHalf : rightHalf;
    removeNode(field);
    const eng::Size m = model->boundingBox().size;
    field = GamePictures::sprite(picture);
    if (!lower.empty()) {
        eng::Sprite* down = GamePictures::sprite(lower);
        down->setPosition(lowerAt);
        field->addChild(down, 1);
    }
    // The left half is anchored at its top right corner and the right half at its top left, so
    // both share one point. On a model 600 wide they meet at x 300 and spread outwards from there;
    // code that needs a half's centre has to allow for this.
    field->setAnchorPoint({left ? 1.f : 0.f, 1.f});
    field->setPosition(eng::Vec2(m.width / 2.f, m.height) + offset);
    model->addChild(field, z);
    return field;
}

void HairPerm2::bringComb(bool erase) {
    if (!tool) return;
    tool->setVisible(true);
    setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, 3.5f);
    if (brush) {
        // The same comb serves both kinds of work: the erase blend takes the mask away at the
        // parting, and the plain blend is used for the first combing.
        brush->setBlendFunc(erase ? kEraseBlend : eng::BlendFunc::alphaPremultiplied());
        brush->setVisible(false);
    }
    enterTool(restFor(tool->boundingBox().size.width), 1.f);
    releaseStopsParticle = false;
}

void HairPerm2::changeToComb() {
    setToolPicture("ct_comb.png");
    if (!tool) return;
    // The brush comes after the picture change, since its point is half the new picture's size.
    setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, 3.f);
    tool->setScale(1.f);
    tool->setRotation(0.f);
}

eng::Vec2 HairPerm2::scissorsRest() const {
    const minigame::Visible v = minigame::visible();
    // Without a tool the width counts as zero, which gives a point on the right edge itself. With
    // a tool 200 wide, the right edge at 1000 and a view 800 high with its middle at 400, the rest
    // is (900, 160).
    const float w = tool ? tool->boundingBox().size.width : 0.f;
    return {v.right() - w / 2.f, v.middle() - v.size.height * 30.f / 100.f};
}

bool HairPerm2::bringScissors(float brushScale) {
    // This comes first because the lines below use the tool and its brush without a test; on false
    // the callers leave the game.
    if (!makeArmatureTool("tooljiandao", 1)) return false;
    const minigame::Visible v = minigame::visible();
    setBrush({35.f, -tool->boundingBox().size.height / 2.f}, brushScale);
    brush->setBlendFunc(kEraseBlend);
    // The start is a full tool width beyond the right edge and at the height of the rest, so the
    // scissors slide in level.
    tool->setPosition(v.right() + tool->boundingBox().size.width, v.middle() - v.size.height * 30.f / 100.f);
    moveToolTo(scissorsRest(), 0.5f, 0.5f);
    addToolParticle("cut_hair.plist", {}, "cutedHair01.png");
    useToolToErase(kCutSound, true);
    return true;
}

bool HairPerm2::makeClip(bool mirrored) {
    eng::Armature* made = armatures.createOnce("toolfajia", 1);
    if (!made) return false;
    const minigame::Visible v = minigame::visible();
    clip = made;
    clip->setAnchorPoint({0.5f, 0.5f});
    // The negative x scale mirrors the clip for the right half; its size on screen stays the same.
    clip->setScaleX(mirrored ? -0.6f : 0.6f);
    clip->setScaleY(0.6f);
    clipReady = true;
    const eng::Size size = clip->boundingBox().size;
    addChild(clip, kToolZ);
    eng::TimedAction* move;
    if (mirrored) {
        // The clip starts on the bottom edge and rises by its own height: one of 200 by 100 goes
        // from y 50 to y 150 and moves 100 towards the edge. clipRest is stored because a failed
        // drop sends the clip back there.
        clip->setPosition(v.right() - size.width, v.origin.y + size.height / 2.f);
        clipRest = {v.right() - size.width / 2.f, v.origin.y + 1.5f * size.height};
        move = eng::EaseBackOut::create(eng::MoveTo::create(0.5f, clipRest));
    } else {
        clip->setPosition(v.origin.x + size.width, v.origin.y + size.height / 2.f);
        clipRest = {v.origin.x + size.width / 2.f, v.origin.y + 1.5f * size.height};
        // The left clip waits half a second before it moves; the right one sets off at once.
        move = eng::Sequence::create(eng::DelayTime::create(0.5f),
                                     eng::EaseBackOut::create(eng::MoveTo::create(0.5f, clipRest)));
    }
    runToolMove(clip, move);
    return true;
}

// ---- Touches ----------------------------------------------------------------

bool HairPerm2::claimTouch(const eng::Vec2& at) {
    switch (stepIndex) {
        case kPinLeft:
        case kPinRight:
            // Tested before the clip is touched: a pinned clip is gone.
            if (!clipReady || !clip || !worldBoxOf(clip).containsPoint(at)) return false;
            NQAudio::sound.play("Common:common_005");
            // Taken on its way back, it stays with the finger.
            clip->stopAllActions();
            return true;
        case kCutMiddle:
            if (StepLayer::claimTouch(at)) return true;
            // A touch that misses the scissors also ends the falling hair.
            stopParticleSystem();
            return false;
        case kUnclip:
            // Unclipping is a tap, done in full when the touch begins, so the drag and release
            // handlers do nothing in this sub-step.
            return unclip(at);
        default:
            return StepLayer::claimTouch(at);
    }
}

void HairPerm2::dragTouch(const eng::Vec2& delta) {
    if (stepIndex == kUnclip) return;
    if ((stepIndex == kPinLeft || stepIndex == kPinRight) && clip) clip->setPosition(clip->getPosition() + delta);
    StepLayer::dragTouch(delta);
}

void HairPerm2::releaseTouch(const eng::Vec2& delta) {
    switch (stepIndex) {
        case kPinLeft:
        case kPinRight:
            if (!clip) return;
            // The last bit of the finger's way is added before the drop is tested, so the test
            // uses the place where the finger left.
            clip->setPosition(clip->getPosition() + delta);
            clip->stopAllActions();
            dropClip();
            return;
        case kUnclip:
            return;
        default:
            StepLayer::releaseTouch(delta);
    }
}

void HairPerm2::dropClip() {
    const bool left = stepIndex == kPinLeft;
    eng::Sprite* half = left ? leftHalf : rightHalf;
    // The half's box is in the model's coordinates and the clip's position is not, hence the
    // conversion. A miss sends the clip back to its rest with clipReady still true, so it can be
    // picked up again.
    if (!half || !half->boundingBox().containsPoint(model->convertToNodeSpace(clip->getPosition()))) {
        clip->runAction(eng::MoveTo::create(0.25f, clipRest));
        return;
    }
    clip->removeFromParentAndCleanup(true);
    // The cleared pointer and flag make claimTouch refuse further touches until makeClip brings
    // the next clip.
    clip = nullptr;
    clipReady = false;
    eng::Sprite* pinned = replaceHalf(left, left ? "hp_leftHair_with_pin.png" : "hp_rightHair_with_pin.png", "", {},
                                      {0.f, 15.f}, 2);
    removeNode(hintArrow);
    const eng::Size size = pinned->boundingBox().size;
    // From the corner anchor the centre lies half a width outwards and half a height down: a left
    // half of 300 by 400 at (300, 900) has its centre at (150, 700).
    const eng::Vec2 centre = pinned->getPosition() + eng::Vec2(left ? -size.width / 2.f : size.width / 2.f,
                                                               -size.height / 2.f);
    playParticleAt("done.plist", model, centre, 8);
    NQAudio::sound.play(kPinSound);
    addHeartAction(pinned->getPosition(), 1.f);
}

bool HairPerm2::unclip(const eng::Vec2& at) {
    const eng::Vec2 p = model->convertToNodeSpace(at);
    // A half already unclipped is left out, so tapping it again earns no second heart. The left is
    // tested first and rules out the right, so one tap opens one half.
    const bool left = !leftUnclipped && leftHalf && leftHalf->boundingBox().containsPoint(p);
    const bool right = !left && !rightUnclipped && rightHalf && rightHalf->boundingBox().containsPoint(p);
    if (!left && !right) return false;
    // The loosened half returns at z 5, in front of the middle's upper hair at z 4; at its former
    // z 2 it would be hidden behind it.
    eng::Sprite* half = left ? replaceHalf(true, "hp_leftHair_viewFromBack.png", "hp_leftHair_down_viewFromBack.png",
                                           {112.f, 85.f}, {}, 5)
                             : replaceHalf(false, "hp_rightHair_viewFromBack.png",
                                           "hp_rightHair_down_viewFromBack.png", {110.f, 75.f}, {}, 5);
    const eng::Size size = half->boundingBox().size;
    const eng::Vec2 centre =
        half->getPosition() + eng::Vec2(left ? -size.width / 2.f : size.width / 2.f, -size.height / 2.f);
    playParticleAt("done.plist", model, centre, 100);
    NQAudio::sound.play(kPinSound);
    removeNode(left ? leftUnclipArrow : rightUnclipArrow);
    (left ? leftUnclipped : rightUnclipped) = true;
    addHeartAction(at, 1.f);
    return true;
}

void HairPerm2::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    // StepLayer does the rubbing; what follows adds the comb's sound and particle for the first
    // combing, whose useToolToRub call is given no sound.
    StepLayer::toolMoved(p0, p1);
    // The same box the rub tests: the blow-dried hair's, in the model.
    if (stepIndex == kComb && blowedHair && worldBoxOf(blowedHair).containsPoint(p1)) {
        NQAudio::sound.play(kCombSound);
        playParticleSystem();
    }
}

void HairPerm2::onStampMissed() {
    // Falling hair belongs to a stamp that hits the texture, so it ends when the tool misses while
    // erasing.
    if (toolWork == ToolWork::Erase) stopParticleSystem();
}

void HairPerm2::pollPassed() {
    if (stepIndex == kCutMiddle || stepIndex == kCutBack) stopParticleSystem();
    // The pin sub-steps remove their arrow when the clip lands; this one has no clip, so its arrow
    // goes when the poll passes.
    if (stepIndex == kCombMiddle) removeNode(hintArrow);
    StepLayer::pollPassed();
}

// ---- Heart flow -------------------------------------------------------------

void HairPerm2::playStepOverSound() {
    switch (stepIndex) {
        case kPinLeft:
        case kCombMiddle:
            return;
        case kUnclip:
            // Counted here: two quick taps land both hearts before either
            // lowers targetsLeft.
            if (++unclipsLanded == 2) playPraise();
            return;
        default:
            playPraise();
    }
}

void HairPerm2::addHeartOverHander() {
    switch (stepIndex) {
        case kComb:
        case kCutMiddle:
        case kCutBack:
            startNextStep(true);
            return;
        case kUnclip:
            // The first heart takes targetsLeft from 2 to 1 and starts nothing; the second brings
            // it to 0 and the last cut begins.
            if (countTargetDown()) startNextStep(false);
            return;
        default:
            startNextStep(false);
    }
}

void HairPerm2::transitionInActionOver() {
    // These three sub-steps are the ones started with startNextStep(true), and their sound waits
    // for the transition to end. The combing and cutting of the middle hair and the last cut are
    // started with false and play theirs in buildSubStep.
    if (stepIndex == kComb) NQAudio::sound.play("Game7:game7_012");
    else if (stepIndex == kParting) NQAudio::sound.play("Game7:game7_013");
    else if (stepIndex == kUnclip) NQAudio::sound.play("Game7:game7_006");
}
