/*
 * Runs the toenail care as numbered sub-steps on one sole sprite. buildSubStep maps a number to
 * one of four tasks or to the closing show, and addHeartOverHander, going by stepIndex, decides
 * what a heart leads to. Each task after the first begins by clearing what the one before it left
 * behind, then brings its own tool in from the left. Nail pictures are placed in the sole's own
 * space, flush or nearly flush with its top edge. A task whose picture, panel or clipper cannot be
 * made calls passOver and returns.
 */
#include "games/beauty/Pedicure2.h"

#include <vector>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/common/ShapePaint.h"

namespace {

eng::Size sizeOf(const eng::Node* node) { return node->boundingBox().size; }

}  // namespace

bool Pedicure2::init() {
    if (!initStep(false, "pe_bg2.jpg")) return false;
    const minigame::Visible v = minigame::visible();
    sole = GamePictures::sprite("pe_sole.png");
    const eng::Size s = sizeOf(sole);
    // With a centred anchor, half the height alone would rest the bottom edge on y = 0; the extra
    // 92 push that much of the picture below it.
    sole->setPosition(v.centreX(), s.height / 2.f - 92.f);
    addChild(sole, kSoleZ);
    leftShine = GamePictures::sprite("pe_lfnshine.png");
    rightShine = GamePictures::sprite("pe_rfnshine.png");
    const eng::Size l = sizeOf(leftShine);
    const eng::Size r = sizeOf(rightShine);
    // The two shines meet at the sole's centre line with their tops on its top edge. For a sole
    // 600 wide and a left shine 200 wide, x is 300 - 100 = 200, so the shine's right edge falls on
    // 300.
    leftShine->setPosition(s.width / 2.f - l.width / 2.f, s.height - l.height / 2.f);
    rightShine->setPosition(s.width / 2.f + r.width / 2.f, s.height - r.height / 2.f);
    for (eng::Sprite* shine : {leftShine, rightShine}) {
        // Both start invisible, yet their positions matter from the start: clip() lays the rough
        // nails by them.
        shine->setOpacity(0);
        sole->addChild(shine, kShineZ);
    }
    // The sole and both shines must exist before this, since clip() reads their sizes and
    // positions.
    startNextStep(true);
    takeTouches(kPanelHostTouchPriority);
    return true;
}

eng::Node* Pedicure2::nails() const { return sole; }

void Pedicure2::buildSubStep(int n) {
    switch (n) {
        case 1: clip(); break;
        case 2: buffNails(); break;
        case 3: colourNails(); break;
        case 4: patternNails(); break;
        // Any number outside 1 to 4 ends the game, so the step after the pattern lands here.
        default: end(); break;
    }
}

void Pedicure2::clip() {
    const minigame::Visible v = minigame::visible();
    const eng::Size s = sizeOf(sole);
    // One target for each foot. Clipping itself does not count them down; addHeartOverHander calls
    // countTargetDown only in sub-step 2, the buffing.
    targetsLeft = 2;
    // The rough nails lie where the polished ones will shine, left first.
    addRoughNail("pe_lfootnail1.png", leftShine->getPosition(), leftShine);
    addRoughNail("pe_rfootnail1.png", rightShine->getPosition(), rightShine);
    const eng::Size p = pictureSize("pe_footnail2.png");
    const eng::Vec2 tips(s.width / 2.f, s.height - p.height / 2.f);
    // The rough nails were added before this check, so they are on the sole for the buffing even
    // when the clipping is passed over.
    if (!eraseOnModel(sole, "pe_footnail2.png", tips, kLongNailZ))
        return passOver("the long toenails");
    if (!makeClipper()) return passOver("the clipper");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.7f);
    clipWith(0.03f, "Game3:game3_009");
}

void Pedicure2::buffNails() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    removeEraseTexture();
    sendToolBack();
    // The buffer must be made before toolWidth() is asked, so that the slide is worked out for the
    // new tool and not for the clipper.
    makeBuffer();
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.5f, 0.5f);
    Buffing rule;
    rule.fadePerStep = 1.f;
    rule.bufferOverNail = false;
    rule.sound = "Game3:game3_010";
    // The nails stay on the sole after buffing; colourNails() releases them when it starts.
    rule.nailLeaves = false;
    buffWith(rule);
}

void Pedicure2::colourNails() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    releaseRoughNails(true);
    removeTool();
    const eng::Size s = sizeOf(sole);
    const eng::Size p = pictureSize("pe_footnailClip.png");
    const eng::Vec2 nailsAt(s.width / 2.f, s.height - p.height / 2.f);
    if (!paintOnModel(sole, "pe_footnailClip.png", ShapePaint::kColourMask, nailsAt, 4))
        return passOver("the toenail mask");
    if (!openColorPanel()) return passOver("the colour panel");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.75f);
    colourWith(0.03f, "Game3:game3_011");
}

void Pedicure2::patternNails() {
    const minigame::Visible v = minigame::visible();
    releaseShapeSet();
    removeColourPanel();
    NQAudio::sound.play("Game3:game3_023");
    if (!openPatternPanel(kPatternToenail)) return passOver("the pattern panel");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.75f);
    const eng::Size s = sizeOf(sole);
    // patternPanel is read here, so this line has to stay behind the successful openPatternPanel
    // above.
    eng::Sprite* pattern = GamePictures::sprite(patternPanel->getDeafultPatternFile());
    const eng::Size p = sizeOf(pattern);
    // The pattern sits half a unit left of the centre line and 4 below the top edge: on a sole of
    // 600 by 800, a pattern 100 high goes to (299.5, 746).
    if (!patternSetUp(pattern, {s.width / 2.f - 0.5f, s.height - p.height / 2.f - 4.f}, 9))
        return passOver("the toenail pattern");
    patternWith(0.04f, "Game3:game3_011", 13);
}

void Pedicure2::end() {
    removePatternPanel();
    releaseShapeSet();
    NQAudio::sound.play("Game3:game3_017");
    setTouchEnabled(false);
    setSuccessOver();
    // The actions run strictly in turn: the success effect, five pulses of 0.75 seconds each, 3.75
    // in all, and only then the way back to the main screen.
    std::vector<eng::TimedAction*> show = {eng::CallFunc::create(this, &Pedicure2::playSuccessEffect)};
    for (int i = 0; i < 5; ++i) {
        show.push_back(eng::ScaleTo::create(0.25f, 1.05f));
        show.push_back(eng::ScaleTo::create(0.5f, 0.95f));
    }
    // The cast picks the overload of gobackMain that takes no argument.
    show.push_back(eng::CallFunc::create(this, static_cast<void (MiniGameBase::*)()>(&MiniGameBase::gobackMain)));
    sole->runAction(eng::Sequence::create(show));
}

void Pedicure2::playStepOverSound() {
    if (stepIndex == 1 || stepIndex == 3) playPraise();
}

// Clipping and buffing move on by themselves, the buffing only once countTargetDown reports true.
// Colouring and patterning instead show the manual next control, so the player decides when they
// are done.
void Pedicure2::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
            stopParticleSystem();
            startNextStep(false);
            break;
        case 2:
            if (countTargetDown()) startNextStep(true);
            break;
        case 3:
            setManualNextStepVisible(true, false);
            break;
        case 4:
            setManualNextStepVisible(true, true);
            break;
        default:
            break;
    }
}

void Pedicure2::transitionInActionOver() {
    if (stepIndex == 3) NQAudio::sound.play("Game3:game3_016");
}
