/*
 * Cuts the wet hair in eight sub-steps that alternate combing with cutting or clipping. Combing
 * rubs from outgoingHair to incomingHair; cutting erases the lower part drawn onto incomingHair,
 * and replaceOutgoing then turns the result into the next outgoing picture. Because each sub-step
 * relies on the pictures left by the one before, they have to run in order. Each heart starts the
 * next one through addHeartOverHander, and after the eighth the default case hands over to
 * HairDye3.
 */
#include "games/hair/HairDye2.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "games/common/HandOver.h"
#include "games/hair/HairDye3.h"
#include "games/hair/HairModel.h"

namespace {

// The sub-steps that call rubWithComb. toolMoved depends on this list for its sound and particles,
// so it must change together with the cases in buildSubStep.
constexpr int kRubs[] = {1, 3, 5, 8};
constexpr const char* kBuzz = "Game8:game8_008";

bool isRub(int n) {
    for (int r : kRubs)
        if (r == n) return true;
    return false;
}

}  // namespace

bool HairDye2::init() {
    if (!initStep(false, "hc_bg.jpg")) return false;
    model = HairModel::add(this, armatures, "hd_model.png", "colorhaireye", {261.f, 590.f}, 1);
    const eng::Rect box = model->boundingBox();
    outgoingHair = GamePictures::sprite("hd_spraiedHair.png");
    // The drop from the model's top is taken from the hair's width: a width of 400 gives 190.8 -
    // 0.5 = 190.3.
    outgoingHair->setPosition(box.getMidX() + 0.25f,
                              box.getMaxY() - (outgoingHair->boundingBox().size.width * 47.7f / 100.f - 0.5f));
    addChild(outgoingHair, 5);
    startNextStep(true);
    takeTouches();
    return true;
}

void HairDye2::buildSubStep(int n) {
    // A touch end leaves the tool's particle running.
    releaseStopsParticle = false;
    switch (n) {
        case 1:  // comb
            // The incoming hair must exist first, since the lower hair is hung on it below.
            revealNext("hd_cut1Hair.png", {253.5f, 528.f});
            lowerHair = GamePictures::sprite("hd_cut1HairDown.png");
            lowerHair->setPosition(235.f, -8.f);
            lowerHair->setOpacity(0);
            incomingHair->addChild(lowerHair, 1);
            bringComb(1.f, 0.5f, 3.5f, eng::BlendFunc::alphaPremultiplied());
            rubWithComb(incomingHair);
            break;
        case 2: {  // cut the lower hair
            removeOutgoing();
            const eng::Size lower = lowerHair->boundingBox().size;
            // The erasable hair is made first; if that fails, the scissors are not brought at all.
            if (!eraseLower("hd_cut1HairDownLine.png", {lower.width / 2.f - 7.f, lower.height - 35.f}, 0) ||
                !bringScissors()) {
                goHomeUnfinished();
                break;
            }
            NQAudio::sound.play("Game8:game8_019");
            pollErase(0.1f);
            break;
        }
        case 3: {  // comb
            // The first cut becomes the outgoing hair as a plain picture, without the lower part.
            // This has to come before revealNext, because replaceOutgoing reads and then clears
            // incomingHair.
            replaceOutgoing("hd_cut1Hair.png", 5);
            revealNext("hd_cut2Hair.png", {260.f, 560.5f});
            lowerHair = GamePictures::sprite("hd_cut2HairDown.png");
            lowerHair->setPosition(271.f, 27.f);
            lowerHair->setOpacity(0);
            incomingHair->addChild(lowerHair, 4);
            // The scissors are sent off while they are still the tool, before bringComb puts the
            // comb in their place.
            sendToolToStart();
            bringComb(0.f, 1.f, 3.f, StepLayer::kEraseBlend);
            rubWithComb(incomingHair);
            NQAudio::sound.play("Game8:game8_011");
            break;
        }
        case 4: {  // clip the lower hair
            removeOutgoing();
            const eng::Size lower = lowerHair->boundingBox().size;
            if (!eraseLower("hd_cut2HairDownLine.png", {lower.width / 2.f, lower.height / 2.f + 25.f}, 6)) {
                goHomeUnfinished();
                break;
            }
            // The rest is taken by the comb's size, before it changes.
            changeToolWith(eng::callFuncSelector(&HairDye2::changeToCutter), startPoint(tool),
                           restFor(tool ? tool->boundingBox().size.width : 0.f));
            // The brush is measured before the tool changes. For a brush of 60 by 30 the particles
            // are offset by (-40, -30).
            const eng::Size b = brush ? brush->boundingBox().size : eng::Size();
            addToolParticle("cut_hair02.plist", {-b.width * 2.f / 3.f, -b.height}, "hair4Dye.png");
            useToolToErase(kBuzz);
            // The buzz loops while the clipper cuts, and onStampMissed is where it is silenced.
            stampSoundLoops = true;
            pollErase(0.1f);
            break;
        }
        case 5:  // comb
            replaceOutgoing("hd_cut2Hair.png", 5);
            removeEraseTexture();
            removeParticleSystem();
            revealNext("hd_combed3times.png", {253.25f, 497.f});
            // The clipper goes out and the comb comes back: changeToComb swaps the picture on the
            // way, while the rest is still measured from the clipper.
            changeToolWith(eng::callFuncSelector(&HairDye2::changeToComb), startPoint(tool),
                           restFor(tool ? tool->boundingBox().size.width : 0.f));
            addToolParticle("gensui.plist");
            rubWithComb(incomingHair);
            NQAudio::sound.play("Game8:game8_011");
            break;
        case 6:  // comb the bangs
            removeOutgoing();
            // The upper and lower bangs both go onto the incoming hair, the lower ones 55 below
            // the upper.
            if (!bangs.prepare("hd_bangsHair.png", "hd_bangsHairDown.png", incomingHair, {252.f, 555.f}, 2,
                               {252.f, 500.f}, 3)) {
                goHomeUnfinished();
                break;
            }
            changeToolWith(eng::callFuncSelector(&HairDye2::changeToComb), startPoint(tool),
                           restFor(tool ? tool->boundingBox().size.width : 0.f));
            if (brush) brush->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
            useToolToPaint("Game8:game8_006", true);
            // The two polls watch the upper and the lower bangs, each with its own reference and
            // texture.
            pollShape(shapeTexture, paintTexture, 0.1f);
            pollShape(bangs.lowerReference, eraseTexture, 0.1f);
            break;
        case 7: {  // cut the bangs
            // A missing lower shape counts as size 0, which puts the cut line at (0, 5).
            const eng::Size lower = bangs.lowerShape ? bangs.lowerShape->boundingBox().size : eng::Size();
            bangs.cutLower("hd_bangsHairDownLine.png", {lower.width / 2.f, lower.height / 2.f + 5.f});
            if (!bringScissors()) {
                goHomeUnfinished();
                break;
            }
            pollErase(0.1f);
            break;
        }
        case 8: {  // comb
            // The position is kept now, because replaceOutgoing clears incomingHair and the final
            // hair still needs it.
            const eng::Vec2 at = incomingHair->getPosition();
            // This time the old hair goes to z 2, under the final hair at z 3, so the finished
            // hair appears over it and not from behind.
            replaceOutgoing("hd_combed3times.png", 2);
            eng::Sprite* plainBangs = GamePictures::sprite("hd_bangsHair.png");
            // The bangs drawn in the earlier sub-steps went with the old incoming hair. The plain
            // upper bangs are put back at the place they had there.
            plainBangs->setPosition(252.f, 555.f);
            outgoingHair->addChild(plainBangs, 0);
            finalHair = GamePictures::sprite("hd_finishHairNoColor.png");
            finalHair->setPosition(at - eng::Vec2(0.25f, 0.f));
            finalHair->setOpacity(0);
            addChild(finalHair, 3);
            sendToolToStart();
            bringComb(1.f, 0.5f, 3.5f, eng::BlendFunc::alphaPremultiplied());
            rubWithComb(finalHair);
            break;
        }
        default:
            HandOver::to<HairDye3>(this);
            break;
    }
}

// The position is given in the model's space and the picture starts invisible at z 3. The field is
// simply overwritten, so a former incoming hair has to be gone already, as it is after
// replaceOutgoing.
void HairDye2::revealNext(const std::string& picture, const eng::Vec2& onModel) {
    incomingHair = GamePictures::sprite(picture);
    incomingHair->setPosition(model->convertToWorldSpace(onModel));
    incomingHair->setOpacity(0);
    addChild(incomingHair, 3);
}

// Needs an incoming hair, whose position the new outgoing picture takes over. Afterwards
// incomingHair is null until revealNext sets it again.
void HairDye2::replaceOutgoing(const std::string& picture, int z) {
    removeOutgoing();
    outgoingHair = GamePictures::sprite(picture);
    outgoingHair->setPosition(incomingHair->getPosition());
    addChild(outgoingHair, z);
    // The old incoming hair goes, with what was drawn on it.
    eraseTexture = nullptr;
    paintTexture = nullptr;
    incomingHair->removeFromParentAndCleanup(true);
    incomingHair = nullptr;
}

// Does nothing to the tree when there is no outgoing hair, so it may be called twice in a row.
void HairDye2::removeOutgoing() {
    if (outgoingHair) outgoingHair->removeFromParentAndCleanup(true);
    outgoingHair = nullptr;
}

// Turns the lower hair and its cut line into an erasable picture on the incoming hair. The lower
// hair's old position is saved first, as the sprite is then moved to the middle of the canvas;
// lineAt counts from that canvas's lower left corner. The sprite is used up even on failure, so a
// second call needs a new lowerHair.
bool HairDye2::eraseLower(const std::string& cutLine, const eng::Vec2& lineAt, int z) {
    const eng::Size size = lowerHair->boundingBox().size;
    const eng::Vec2 at = lowerHair->getPosition();
    lowerHair->setPosition(size.width / 2.f, size.height / 2.f);
    eng::Sprite* line = GamePictures::sprite(cutLine);
    line->setPosition(lineAt);
    const bool made = eraseFrom({lowerHair, line}, static_cast<int>(size.width), static_cast<int>(size.height),
                                incomingHair, at, z);
    lowerHair->removeFromParentAndCleanup(true);
    lowerHair = nullptr;
    return made;
}

// The tool comes first, since the brush and the rest are measured from the comb. Whoever holds
// another tool sends it off before calling this.
void HairDye2::bringComb(float wait, float duration, float brushScale, const eng::BlendFunc& blend) {
    makeTool("ct_comb.png", kToolZ);
    setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, brushScale);
    brush->setBlendFunc(blend);
    enterTool(restFor(tool->boundingBox().size.width), wait, duration);
    addToolParticle("gensui.plist");
}

// Returns false before touching the brush when the scissors cannot be made, and leaves going home
// to the caller.
bool HairDye2::bringScissors() {
    if (!makeArmatureTool("tooljiandao", 1)) return false;
    setBrush({35.f, -tool->boundingBox().size.height / 2.f}, 3.5f);
    enterTool(restFor(tool->boundingBox().size.width), 0.5f);
    // Read after setBrush, so the particles are offset by the height of the brush already scaled
    // to 3.5.
    const float h = brush->boundingBox().size.height;
    addToolParticle("cut_hair02.plist", {0.f, -h}, "hair4Dye.png");
    useToolToErase("Game8:game8_007", true);
    return true;
}

void HairDye2::rubWithComb(eng::Sprite* revealed) { useToolToRub(outgoingHair, revealed); }

// Runs in the middle of a tool change. Scale and turn are reset so that nothing set for the former
// tool carries over to the comb, and the brush is hidden again after it is set.
void HairDye2::changeToComb() {
    setToolPicture("ct_comb.png");
    if (!tool) return;
    setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, 3.f);
    tool->setScale(1.f);
    tool->setRotation(0.f);
    if (brush) brush->setVisible(false);
}

void HairDye2::changeToCutter() {
    setToolPicture("ct_cutter.png");
    if (!tool || !brush) return;
    // The brush's height before its new scale.
    const float h = brush->boundingBox().size.height;
    // The brush's top edge meets the cutter's top: a brush 60 high on a cutter 200 high is centred
    // at y 170. The scale of 5 set below then enlarges it around that point.
    brush->setPosition(tool->getContentSize().width / 2.f, tool->getContentSize().height - h / 2.f);
    tool->setScale(1.f);
    brush->setVisible(false);
    brush->setScale(5.f);
}

// The base class does the rubbing first; the comb's sound and particles are added only when the
// move ends on the outgoing hair.
void HairDye2::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    StepLayer::toolMoved(p0, p1);
    if (isRub(stepIndex) && outgoingHair && outgoingHair->boundingBox().containsPoint(p1)) {
        playParticleSystem();
        NQAudio::sound.play("Game8:game8_006");
    }
}

// Particles stop as soon as the blade is off the hair. The looping buzz is ended by stopping all
// sounds, so it is checked first that it is playing; otherwise a miss would cut off other sounds
// for nothing.
void HairDye2::onStampMissed() {
    if (toolWork != ToolWork::Erase) return;
    stopParticleSystem();
    if (stepIndex == 4 && NQAudio::sound.isSoundPlaying(kBuzz)) NQAudio::sound.stopAllSounds();
}

// Not a plain query: when an erasing sub-step turns out finished, it also stops the particles,
// which a touch end leaves running here.
bool HairDye2::isStepFinished() {
    if (!StepLayer::isStepFinished()) return false;
    if (toolWork == ToolWork::Erase) stopParticleSystem();
    return true;
}

void HairDye2::playStepOverSound() {
    if (stepIndex == 3 || stepIndex == 5 || stepIndex == 6 || stepIndex == 7) playPraise();
}

// Runs while stepIndex is still the finished sub-step; the flag is true after the second combing
// and after the combing of the bangs.
void HairDye2::addHeartOverHander() { startNextStep(stepIndex == 3 || stepIndex == 6); }

void HairDye2::transitionInActionOver() {
    if (stepIndex == 1) NQAudio::sound.play("Game8:game8_010");
    else if (stepIndex == 7) NQAudio::sound.play("Game8:game8_011");
}
