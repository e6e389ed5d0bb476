/*
 * Washes, dries and sprays the hair in five sub-steps built one after another by buildSubStep,
 * with the washing itself done by HairWashStep's helpers. The model from the shampoo stays to the
 * end, while hair and washedHair pass from one sub-step to the next, so the order cannot change.
 * The default case hands over to HairDye2. Touches go through HairWashStep, and the spraying
 * sub-step adds the nozzle's animation to them.
 */
#include "games/hair/HairDye1.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/hair/HairDye2.h"
#include "games/hair/HairModel.h"

namespace {

// The nozzle's two animations by index: resting while it is not held, spraying from a claimed
// touch until its release.
constexpr int kSprayResting = 0;
constexpr int kSpraying = 1;

}  // namespace

bool HairDye1::init() {
    if (!initStep(false, "comm_bg_fuzzy1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

void HairDye1::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    switch (n) {
        case kShampoo:
            model = shampooOnHand({31.f, 12.f}, 2.f, "Game8:game8_001");
            if (!model) goHomeUnfinished();
            break;
        case kLather: {
            // The shampoo's shapes and paint are released before lather makes its own.
            releaseShapeSet();
            removePaintTexture();
            // The same sprite turns from the hand into the whole customer, so its position and box
            // have to be set and read anew after the change.
            GamePictures::setWhole(model, "hd_model.png");
            model->setPosition(v.centreX(), model->boundingBox().size.height / 2.f);
            const eng::Rect box = model->boundingBox();
            hair = GamePictures::sprite("hd_hair.png");
            // The hair's centre lies 0.51 of its height below the model's top: 204 for a hair 400
            // high.
            hair->setPosition(box.getMidX() + 1.f, box.getMaxY() - 0.51f * hair->boundingBox().size.height);
            addChild(hair, 6);
            HairModel::addEyes(model, armatures, "colorhaireye", {261.f, 590.f}, 1);
            changeToSmallHand();
            const eng::Size hand = tool ? tool->boundingBox().size : eng::Size();
            // The brush is set from the small hand's size, after the change of hand: for a hand of
            // 300 by 200 it goes to (100, 140).
            setBrush({hand.width / 3.f, hand.height * 0.7f}, 4.f);
            if (!lather("hd_shampooFroth.png", this, hair->getPosition() + eng::Vec2(20.f, 10.f), 8, "Game8:game8_002"))
                goHomeUnfinished();
            break;
        }
        case kRinse: {
            releaseShapeSet();
            removePaintTexture();
            eng::Sprite* froth = GamePictures::sprite("hd_shampooFroth.png");
            const eng::Size size = hair->boundingBox().size;
            // A plain picture of the froth stands in for the painted one just removed. As a child
            // of the hair it counts from the hair's corner, so half the size plus (20, 10) matches
            // the place the lather had on the layer.
            froth->setPosition(size.width / 2.f + 20.f, size.height / 2.f + 10.f);
            hair->addChild(froth, 1);
            washedHair = GamePictures::sprite("hd_washedHair.png");
            washedHair->setPosition(hair->getPosition() + eng::Vec2(14.9f, -10.f));
            washedHair->setOpacity(0);
            // The washed hair lies at z 5, behind the frothy hair at z 6, and starts invisible.
            addChild(washedHair, 5);
            rinseUnderCock(v.top() - 100.f, {10.f, -210.f}, hair, washedHair, "Game8:game8_003");
            NQAudio::sound.play("Game8:game8_016");
            break;
        }
        case kBlowDry:
            // The old hair takes its froth along, being the froth's parent. The field then holds
            // the blow-dried hair, invisible at z 3 behind the washed hair.
            hair->removeFromParentAndCleanup(true);
            hair = GamePictures::sprite("hd_blowedHair.png");
            hair->setPosition(model->convertToWorldSpace({253.f, 557.f}));
            hair->setOpacity(0);
            addChild(hair, 3);
            newBlower();
            particlePerBlowMove = false;
            useToolToRub(washedHair, hair);
            holdSound("Game8:game8_004");
            NQAudio::sound.play("Game8:game8_017");
            break;
        case kSpray: {
            // The blower leaves to the right at its own height, half its width past the edge so
            // that it is out of sight. This must come before useAsTool makes the nozzle the tool.
            if (tool) sendToolAway({v.right() + tool->boundingBox().size.width / 2.f, tool->getPositionY()}, 0.5f);
            // The wet hair is painted at the same point on the model as the blow-dried hair, and
            // at z 8 it lies above it.
            if (!paintToShape("hd_spraiedHair.png", this, model->convertToWorldSpace({253.f, 557.f}), 8)) {
                goHomeUnfinished();
                break;
            }
            sprayTool = armatures.create("toolpenping", kSprayResting);
            if (!sprayTool) {
                goHomeUnfinished();
                break;
            }
            sprayTool->setAnchorPoint({0.5f, 0.5f});
            // The height is read before the scaling to 0.6, so the nozzle starts a full unscaled
            // height below the lower edge and nothing of it shows.
            const float h = sprayTool->boundingBox().size.height;
            sprayTool->setPosition(v.centreX() + v.size.width / 4.f, v.origin.y - h);
            sprayTool->setScale(0.6f);
            addChild(sprayTool, kToolZ);
            useAsTool(sprayTool);
            setBrush({50.f, -145.f}, 5.f);
            moveToolTo({v.centreX() + v.size.width / 4.f, v.origin.y + v.size.height / 4.f}, 0.5f, 0.5f);
            useToolToPaint("Game8:game8_005", true);
            particlePerStamp = false;
            pollShape(0.05f);
            NQAudio::sound.play("Game8:game8_018");
            break;
        }
        default:
            HandOver::to<HairDye2>(this);
            break;
    }
}

// The base class decides first; a touch it refuses leaves the nozzle resting.
bool HairDye1::claimTouch(const eng::Vec2& at) {
    if (!HairWashStep::claimTouch(at)) return false;
    if (stepIndex == kSpray && sprayTool) sprayTool->getAnimation()->playByIndex(kSpraying);
    return true;
}

// The nozzle goes back to rest before the base class handles the release.
void HairDye1::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex == kSpray && sprayTool) sprayTool->getAnimation()->playByIndex(kSprayResting);
    HairWashStep::releaseTouch(delta);
}

void HairDye1::playStepOverSound() {
    if (stepIndex == kBlowDry) playPraise();
}

void HairDye1::transitionInActionOver() {
    if (stepIndex == kShampoo) NQAudio::sound.play("Game8:game8_014");
    else if (stepIndex == kLather) NQAudio::sound.play("Game8:game8_015");
}
