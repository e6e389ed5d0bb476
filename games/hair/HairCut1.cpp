/*
 * Takes the customer through shampoo, lather, rinse and blow-dry, one case for each sub-step, and
 * then hands over to the next layer. The cases must run in order, since each picks up sprites the
 * one before left in model, hair and washedHair. The tool lives on across them as well. What was
 * painted or emitted for the last stage is cleared before the next is built.
 */
#include "games/hair/HairCut1.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/hair/HairCut2.h"
#include "games/hair/HairModel.h"

bool HairCut1::init() {
    if (!initStep(false, "comm_bg_fuzzy1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

void HairCut1::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    switch (n) {
        case kShampoo:
            // For this stage model holds the large hand; null means the shampoo could not be set
            // up.
            model = shampooOnHand({30.f, 0.f}, 1.25f, "Game4:game4_000");
            if (!model) goHomeUnfinished();
            break;
        case kLather: {
            // The shampoo's textures go before lather makes its own, since paintToShape would
            // overwrite paintTexture and leave the old node on screen.
            releaseShapeSet();
            removePaintTexture();
            // The hand's sprite becomes the customer.
            GamePictures::setWhole(model, "hc_model.png");
            // Placed again because the new picture has another height, and the hair is set from
            // the box this gives.
            model->setPosition(v.centreX(), model->boundingBox().size.height / 2.f);
            const eng::Rect box = model->boundingBox();
            hair = GamePictures::sprite("hc_hair.png");
            hair->setPosition(box.getMidX() - 0.5f, box.getMaxY() - 307.5f);
            addChild(hair, 6);
            HairModel::addEyes(model, armatures, "cuthaireye", {310.f, 622.f}, 0);
            changeToSmallHand();
            setBrush({84.f, 190.f}, 3.f);
            if (!lather("hc_shampooFroth.png", this, hair->getPosition() + eng::Vec2(0.f, 20.f), 8, "Game4:game4_001"))
                goHomeUnfinished();
            break;
        }
        case kRinse: {
            removeParticleSystem();
            releaseShapeSet();
            removePaintTexture();
            // A whole froth picture takes the place of the painted one. As a child of the hair it
            // is placed in the hair's space, with the same offset of 20 above the centre.
            eng::Sprite* froth = GamePictures::sprite("hc_shampooFroth.png");
            const eng::Size size = hair->boundingBox().size;
            froth->setPosition(size.width / 2.f, size.height / 2.f + 20.f);
            hair->addChild(froth, 1);
            washedHair = GamePictures::sprite("hc_washedHair.png");
            washedHair->setPosition(hair->getPosition() - eng::Vec2(0.f, 5.f));
            // Starts invisible and one layer below the hair at 6; the rubbing brings it out.
            washedHair->setOpacity(0);
            addChild(washedHair, 5);
            rinseUnderCock(v.top() - 100.f, {7.f, -185.f}, hair, washedHair, "Game4:game4_002");
            NQAudio::sound.play("Game4:game4_017");
            break;
        }
        case kBlowDry: {
            removeParticleSystem();
            // Takes the froth along, as it is the hair's child. The washed hair stays and is the
            // picture rubbed away next.
            hair->removeFromParentAndCleanup(true);
            hair = GamePictures::sprite("hc_blowedHair.png");
            hair->setPosition(washedHair->getPosition() + eng::Vec2(14.f, 63.f));
            // Opacity is set on both parts, the upper hair and its lower child, so neither shows
            // before the blower is used.
            hair->setOpacity(0);
            addChild(hair, 3);
            eng::Sprite* lower = GamePictures::sprite("hc_blowedHairDown.png");
            lower->setPosition(hair->boundingBox().size.width / 2.f + 1.f, 103.f);
            lower->setOpacity(0);
            hair->addChild(lower, 1);
            // The cock becomes the blower before the rubbing pair is set for this stage.
            cockToBlower();
            useToolToRub(washedHair, hair);
            holdSound("Game4:game4_003");
            NQAudio::sound.play("Game4:game4_011");
            break;
        }
        // Reached once the sub-steps have run out, so the next layer takes over.
        default:
            HandOver::to<HairCut2>(this);
            break;
    }
}

void HairCut1::playStepOverSound() {
    // Praise comes only after the first and last sub-steps; lather and rinse end without it.
    if (stepIndex == kShampoo || stepIndex == kBlowDry) playPraise();
}

// The voice line depends on the sub-step just shown. Rinse and blow-dry play theirs while they are
// built, so they are left out here.
void HairCut1::transitionInActionOver() {
    if (stepIndex == kShampoo) NQAudio::sound.play("Game4:game4_015");
    else if (stepIndex == kLather) NQAudio::sound.play("Game4:game4_016");
}
