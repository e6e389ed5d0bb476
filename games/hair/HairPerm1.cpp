/*
 * Washes the hair in four sub-steps that pass sprites on to each other: the lathered hair hangs on
 * the model, the rinse brings out washed hair on the layer, and the blow-dry rubs that one to
 * bring out new hair on the model. init makes no customer, since the first sub-step shows only her
 * hand. The order is fixed, because each later sub-step uses sprites the one before it made.
 */
#include "games/hair/HairPerm1.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/hair/HairModel.h"
#include "games/hair/HairPerm2.h"

bool HairPerm1::init() {
    if (!initStep(false, "comm_bg_fuzzy1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

void HairPerm1::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    switch (n) {
        case kShampoo:
            hand = shampooOnHand({37.f, 12.f}, 2.f, "Game7:game7_017");
            if (!hand) goHomeUnfinished();
            break;
        case kLather: {
            // The shampoo's shapes and paint texture are released before lather sets up its own.
            releaseShapeSet();
            removePaintTexture();
            hand->removeFromParentAndCleanup(true);
            hand = nullptr;
            removeParticleSystem();
            model = HairModel::add(this, armatures, "hp_model.png", "culthaireye", {259.f, 603.f}, 1);
            const eng::Size size = model->boundingBox().size;
            hair = GamePictures::sprite("hp_washedHair.png");
            hair->setPosition(size.width / 2.f + 5.f, size.height * 0.635f - 3.f);
            model->addChild(hair, 1);
            changeToSmallHand();
            setBrush({80.f, 190.f}, 2.5f);
            // The froth is painted on this layer while the hair's position is in the model's
            // coordinates, so the point, raised by 10, is converted first.
            if (!lather("hp_shampooFroth.png", this, model->convertToWorldSpace(hair->getPosition() + eng::Vec2(0.f, 10.f)),
                        8, "Game7:game7_018"))
                goHomeUnfinished();
            break;
        }
        case kRinse: {
            releaseShapeSet();
            removePaintTexture();
            // The painted froth goes with its texture, so a whole froth picture on the hair takes
            // its place.
            eng::Sprite* froth = GamePictures::sprite("hp_shampooFroth.png");
            const eng::Size size = hair->boundingBox().size;
            froth->setPosition(size.width / 2.f, size.height / 2.f + 10.f);
            hair->addChild(froth, 1);
            washedHair2 = GamePictures::sprite("hp_washedHair2.png");
            // This hair hangs on the layer, not on the model, hence the conversion from the
            // model's coordinates.
            washedHair2->setPosition(model->convertToWorldSpace(hair->getPosition()));
            washedHair2->setOpacity(0);
            addChild(washedHair2, 5);
            // The hair is the model's: its box is taken in the model's space.
            rinseUnderCock(v.top() - 100.f, {7.f, -185.f}, hair, washedHair2, "Game7:game7_016");
            NQAudio::sound.play("Game7:game7_009");
            break;
        }
        case kBlowDry: {
            // The froth is a child of this hair and goes with it; washedHair2 stays in view as the
            // hair to be dried.
            hair->removeFromParentAndCleanup(true);
            const eng::Size size = model->boundingBox().size;
            hair = GamePictures::sprite("hp_blowedHair.png");
            hair->setPosition(size.width / 2.f + 31.f, size.height * 0.725f + 1.5f);
            // The dried hair starts invisible, and the rubbing brings it out.
            hair->setOpacity(0);
            model->addChild(hair, 5);
            newBlower();
            useToolToRub(washedHair2, hair);
            holdSound("Game7:game7_019");
            NQAudio::sound.play("Game7:game7_011");
            break;
        }
        default:
            HandOver::to<HairPerm2>(this);
            break;
    }
}

void HairPerm1::playStepOverSound() {
    if (stepIndex == kShampoo || stepIndex == kBlowDry) playPraise();
}

void HairPerm1::transitionInActionOver() {
    if (stepIndex == kShampoo) NQAudio::sound.play("Game7:game7_010");
    else if (stepIndex == kLather) NQAudio::sound.play("Game7:game7_005");
}
