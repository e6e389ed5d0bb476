/*
 * Cuts the customer's hair in six sub-steps and ends with a success show. init puts up the model
 * and the blow-dried hair and starts the first sub-step; buildSubStep then sets the scene for each
 * one, and addHeartOverHander asks for the next until the default case starts the show, which
 * calls gotoNextStep. The sub-steps hand their pictures on through hairPicture, cutHair,
 * lowerCutHair and bangs, so they work only in ascending order. Touch moves arrive in toolMoved,
 * which fades the water in itself while spraying and leaves the other sub-steps to StepLayer.
 */
#include "games/hair/HairCut2.h"

#include <algorithm>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/HandOver.h"
#include "games/hair/HairCut3.h"
#include "games/hair/HairModel.h"

bool HairCut2::init() {
    if (!initStep(false, "hc_bg.jpg")) return false;
    model = HairModel::add(this, armatures, "hc_model.png", "cuthaireye", {310.f, 622.f}, 0);
    const eng::Rect box = model->boundingBox();
    hairPicture = GamePictures::sprite("hc_blowedHair.png");
    // The hair is placed from the top middle of the model's box: with a box whose middle is x 320
    // and top is y 900, it goes to (333.5, 650.5).
    hairPicture->setPosition(box.getMidX() + 13.5f, box.getMaxY() - 249.5f);
    addChild(hairPicture, 5);
    startNextStep(true);
    takeTouches();
    return true;
}

// Goes by the tool held at the moment of the call, so it has to be called after a new tool is
// made, or before a change when the old width is wanted. Without a tool the width is 0 and the
// rest lies on the right edge.
eng::Vec2 HairCut2::rest() const { return restFor(tool ? tool->getContentSize().width : 0.f); }

// Each case takes over what the one before left behind: kCut needs the cutHair and lowerCutHair of
// kComb, and kSpray and kCombBangs hang their pictures on cutHair. When something needed cannot be
// made, the case goes home and breaks at once, so that the tool and the polling are not set up on
// a missing texture.
void HairCut2::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    switch (n) {
        case kClip: {
            eng::Sprite* lower = GamePictures::sprite("hc_blowedHairDown.png");
            eng::Sprite* line = GamePictures::sprite("hc_blowedHairDownLine.png");
            const eng::Size size = lower->boundingBox().size;
            // Both pictures are centred on a canvas of the lower hair's own size: for a picture of
            // 200 by 100 that is (100, 50).
            lower->setPosition(size.width / 2.f, size.height / 2.f);
            line->setPosition(size.width / 2.f, size.height / 2.f);
            const eng::Vec2 at(hairPicture->boundingBox().size.width / 2.f + 1.f, 103.f);
            if (!eraseFrom({lower, line}, static_cast<int>(size.width), static_cast<int>(size.height), hairPicture,
                           at, 1)) {
                goHomeUnfinished();
                break;
            }
            makeTool("ct_cutter.png", kToolZ);
            setBrush({18.f, 36.f}, 3.5f);
            // The clipper is put beyond the right edge before it moves; rest() already measures
            // the clipper here, since makeTool came first.
            tool->setPosition(startPoint(tool));
            moveToolTo(rest(), 1.f);
            addToolParticle("cut_hair.plist", {}, "cutedHair02.png");
            useToolToErase("Game4:game4_004");
            stampSoundLoops = true;
            pollErase(0.1f);
            break;
        }
        case kComb: {
            removeEraseTexture();
            cutHair = GamePictures::sprite("hc_cut1Hair.png");
            // The new hair starts invisible at z 3, behind the old hair at z 5, ready for the rub
            // that takes both pictures.
            cutHair->setPosition(hairPicture->getPosition() + eng::Vec2(4.f, 60.f));
            cutHair->setOpacity(0);
            addChild(cutHair, 3);
            lowerCutHair = GamePictures::sprite("hc_cut1HairDown.png");
            // The lower part is a child of the new hair, so its position counts from that
            // picture's lower left corner. kCut reads it back to put the erasable picture in the
            // same place.
            lowerCutHair->setPosition(cutHair->boundingBox().size.width / 2.f,
                                      lowerCutHair->boundingBox().size.height / 2.f - 20.f);
            lowerCutHair->setOpacity(0);
            cutHair->addChild(lowerCutHair, 1);
            // The rest is taken by the clipper's width, before it changes.
            changeToolWith(eng::callFuncSelector(&HairCut2::changeToComb), startPoint(tool), rest());
            addToolParticle("gensui.plist");
            useToolToRub(hairPicture, cutHair);
            NQAudio::sound.play("Game4:game4_010");
            break;
        }
        case kCut: {
            // The field is cleared along with the picture, because kSpray uses it again for the
            // water and toolMoved tests it for null.
            hairPicture->removeFromParentAndCleanup(true);
            hairPicture = nullptr;
            const eng::Size size = lowerCutHair->boundingBox().size;
            // The place on cutHair has to be read before the next line moves the lower hair to the
            // middle of the canvas it is drawn on.
            const eng::Vec2 at = lowerCutHair->getPosition();
            lowerCutHair->setPosition(size.width / 2.f, size.height / 2.f);
            eng::Sprite* line = GamePictures::sprite("hc_cut1HairDownLine.png");
            line->setPosition(size.width / 2.f - 5.f, size.height / 2.f - 35.f);
            const bool made = eraseFrom({lowerCutHair, line}, static_cast<int>(size.width),
                                        static_cast<int>(size.height), cutHair, at, 1);
            // The lower hair has been drawn by now, so the sprite goes whether or not the texture
            // was made; left in the tree, it would still be seen behind the parts cut away.
            lowerCutHair->removeFromParentAndCleanup(true);
            lowerCutHair = nullptr;
            if (!made) {
                goHomeUnfinished();
                break;
            }
            bringScissors();
            pollErase(0.05f);
            NQAudio::sound.play("Game4:game4_012");
            break;
        }
        case kSpray: {
            removeEraseTexture();
            // From here on hairPicture is the water, a child of cutHair that starts invisible and
            // is faded in by spray().
            hairPicture = GamePictures::sprite("hc_hairwater.png");
            const eng::Size cut = cutHair->boundingBox().size;
            // The water's top edge lies 15 below the top of the hair: with a hair height of 400
            // and a water height of 200, its centre is at 285 and its top at 385.
            hairPicture->setPosition(cut.width / 2.f, cut.height - hairPicture->boundingBox().size.height / 2.f - 15.f);
            hairPicture->setOpacity(0);
            cutHair->addChild(hairPicture, 1);
            // The animation -1 plays nothing at first; spray() starts animation 1 when the player
            // sprays.
            eng::Armature* spray = makeArmatureTool("toolpenhu", -1);
            if (!spray) {
                goHomeUnfinished();
                break;
            }
            spray->setScale(0.7f);
            setBrush({-70.f, 5.f}, 3.f);
            enterTool(rest(), 0.5f);
            useToolToDrag();
            NQAudio::sound.play("Game4:game4_009");
            break;
        }
        case kCombBangs: {
            // The hair water dries off and goes by itself.
            hairPicture->stopAllActions();
            hairPicture->runAction(eng::Sequence::create(eng::FadeOut::create(3.f), eng::RemoveSelf::create()));
            // The fading picture removes itself, so the field must let go of it now; a kept
            // pointer would outlive the sprite.
            hairPicture = nullptr;
            const eng::Vec2 upperAt(cutHair->boundingBox().size.width / 2.f, 242.f);
            // This sprite is made for its height alone and is not added to the tree.
            const float upperHeight = GamePictures::sprite("hc_bangsHair.png")->boundingBox().size.height;
            // The lower bangs sit below the upper ones with an overlap: for an upper height of 120
            // the offset is 120 / 2 - 40 = 20, which puts them at y 222 under the upper y 242.
            if (!bangs.prepare("hc_bangsHair.png", "hc_bangsHairDown.png", cutHair, upperAt, 2,
                               upperAt - eng::Vec2(0.f, upperHeight / 2.f - 40.f), 3)) {
                goHomeUnfinished();
                break;
            }
            // The spray has to be sent off while it is still the tool; once makeTool has run, the
            // call would send the comb away.
            sendToolToStart();
            makeTool("ct_comb.png", kToolZ);
            setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, 3.5f);
            brush->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
            // The comb waits 3 s, as long as the water takes to fade out.
            enterTool(rest(), 3.f);
            addToolParticle("gensui.plist");
            useToolToPaint("Game4:game4_005", true);
            // The upper and the lower bangs are polled separately, each against its own reference.
            // The lower ones are painted into eraseTexture, the texture that kCutBangs then polls
            // for erasing.
            pollShape(shapeTexture, paintTexture, 0.05f);
            pollShape(bangs.lowerReference, eraseTexture, 0.05f);
            NQAudio::sound.play("Game4:game4_018");
            break;
        }
        case kCutBangs: {
            const eng::Size lower = bangs.lowerShape ? bangs.lowerShape->boundingBox().size : eng::Size();
            const float lineHeight = GamePictures::sprite("hc_bangsHairDownLine.png")->boundingBox().size.height;
            // The cut line is placed from the lower bangs' width and its own height: a width of
            // 200 and a line height of 50 give (82, 50). Without a lower shape the width counts as
            // 0.
            bangs.cutLower("hc_bangsHairDownLine.png", {lower.width / 2.f - 18.f, lineHeight / 2.f + 25.f});
            bringScissors();
            pollErase(0.1f);
            NQAudio::sound.play("Game4:game4_012");
            break;
        }
        default: {  // the success show
            removeEraseTexture();
            removeTool();
            NQAudio::sound.play("Game4:game4_014");
            const float h = model->boundingBox().size.height;
            SuccessShow show;
            show.model = model;
            cutHair->setZOrder(1);
            show.pictures = {cutHair};
            // The model rises from below the screen: with a height of 800 its centre goes from y
            // -800 to y 400, where its lower edge is at 0.
            show.modelFrom = {v.centreX(), -h};
            show.modelTo = {v.centreX(), h / 2.f};
            show.effectZ = 0;
            show.then = eng::callFuncSelector(&HairCut2::gotoNextStep);
            showSuccess(show);
            break;
        }
    }
}

// Shared by kCut and kCutBangs, which make their erasable picture first and start the polling
// afterwards. The tool held before is sent off by makeArmatureTool, even when the scissors cannot
// be made.
void HairCut2::bringScissors() {
    if (!makeArmatureTool("tooljiandao", 1)) {
        goHomeUnfinished();
        return;
    }
    // The brush hangs half the scissors' height below their origin: for a box 300 high it is at
    // (40, -150).
    setBrush({40.f, -tool->boundingBox().size.height / 2.f}, 2.f);
    enterTool(rest(), 0.5f);
    addToolParticle("cut_hair.plist", {}, "cutedHair02.png");
    useToolToErase("Game4:game4_006", true);
}

// The picture changes first, so the sizes read for the brush are the comb's and it lands in the
// comb's middle.
void HairCut2::changeToComb() {
    setToolPicture("ct_comb.png");
    if (tool) setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, 3.5f);
}

// Spraying skips the StepLayer handling altogether. While combing, the sound and the particles
// come only when the move ends on the old hair; the rub itself has been handled before that test.
void HairCut2::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex == kSpray) {
        spray(p0, p1);
        return;
    }
    StepLayer::toolMoved(p0, p1);
    if (stepIndex == kComb && hairPicture && hairPicture->boundingBox().containsPoint(p1)) {
        NQAudio::sound.play("Game4:game4_005");
        playParticleSystem();
    }
}

// A move adds a tenth of its length to the water's opacity, and moves shorter than 10 count for
// nothing. A move of 80 adds 8, so 32 such moves take it from 0 to 255. Once the water is full the
// method returns early, which keeps the heart from being given twice.
void HairCut2::spray(const eng::Vec2& p0, const eng::Vec2& p1) {
    eng::Sprite* water = hairPicture;
    const float a = p0.distance(p1) / 10.f;
    if (!water || a < 1.f || water->getOpacity() == 255) return;
    // The water's box is in cutHair's space, so both ends of the move are converted before the
    // test. One end inside is enough.
    const eng::Vec2 from = cutHair->convertToNodeSpace(p0), to = cutHair->convertToNodeSpace(p1);
    if (!water->boundingBox().containsPoint(from) && !water->boundingBox().containsPoint(to)) return;
    NQAudio::sound.play("Game4:game4_007");
    auto* spray = dynamic_cast<eng::Armature*>(tool);
    // The animation is started again only after it has stopped, so a run of quick moves does not
    // keep throwing it back to its first frame.
    if (spray && !spray->getAnimation()->isPlaying()) spray->getAnimation()->playByIndex(1);
    const int opacity = static_cast<int>(std::clamp(water->getOpacity() + a, 0.f, 255.f));
    water->setOpacity(static_cast<std::uint8_t>(opacity));
    // The heart starts where the move ended, in the layer's space.
    if (opacity >= 255) addHeartAction(p1, 1.f);
}

// While the bangs are combed, the particles play also where the comb's stamp misses.
void HairCut2::onStampMissed() {
    if (stepIndex == kCombBangs) playParticleSystem();
}

void HairCut2::playStepOverSound() {
    if (stepIndex == kClip || stepIndex == kCombBangs) playPraise();
}

// stepIndex is still the finished sub-step here, so its particles are taken away before
// startNextStep builds the next one. The flag is true only after kCutBangs, when the success show
// follows.
void HairCut2::addHeartOverHander() {
    if (stepIndex == kClip || stepIndex == kComb || stepIndex == kCut || stepIndex == kCutBangs)
        removeParticleSystem();
    startNextStep(stepIndex == kCutBangs);
}

void HairCut2::transitionInActionOver() {
    if (stepIndex == kClip) NQAudio::sound.play("Game4:game4_018");
}

void HairCut2::gotoNextStep() {
    if (isLeaving) return;
    HandOver::to<HairCut3>(this);
}
