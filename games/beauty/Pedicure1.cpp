/*
 * Runs the foot scrub as four sub-steps in two styles. The first two paint a shape with soap or
 * foam and poll it; the last two drag a tool whose moves go from toolMoved to gradation, which
 * fades a patch until it is gone and sends a heart. addHeartOverHander then moves on, after two
 * patches in the wiping sub-steps. The body sprite is reused, first as the hand and then as the
 * feet, and the dead skin hung on it early is wiped only in the fourth, so the order is fixed.
 * Pedicure2 follows.
 */
#include "games/beauty/Pedicure1.h"

#include <algorithm>
#include <cstdint>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameLayout.h"
#include "games/beauty/Pedicure2.h"
#include "games/common/HandOver.h"

namespace {

constexpr const char* kShowerWater = "Game3:game3_007";

// A sprite shows the whole of another picture; nothing when it is missing.
void retexture(eng::Sprite* sprite, const char* picture) {
    eng::Texture* texture = eng::TextureCache::getInstance().addImage(picture);
    if (!sprite || !texture) return;
    sprite->setTexture(texture);
    // The rectangle must follow the texture, or the sprite would keep the old picture's size;
    // callers measure the sprite right afterwards.
    sprite->setTextureRect(eng::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                     static_cast<float>(texture->getPixelsHigh())));
}

}  // namespace

bool Pedicure1::init() {
    if (!initStep(false, "comm_bg_fuzzy1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

eng::Vec2 Pedicure1::restPoint() const {
    const minigame::Visible v = minigame::visible();
    // Without a tool the width counts as 0 and the point lies on the right edge itself.
    const float w = tool ? tool->boundingBox().size.width : 0.f;
    return {v.right() - w / 2, v.middle() + v.size.height / 4};
}

void Pedicure1::buildSubStep(int n) {
    switch (n) {
        case 1: soapTheHand(); break;
        case 2: foamTheFeet(); break;
        case 3: rinseTheFroth(); break;
        case 4: pumiceTheSkin(); break;
        default:
            removeParticleSystem();
            HandOver::to<Pedicure2>(this);
            break;
    }
}

void Pedicure1::soapTheHand() {
    const minigame::Visible v = minigame::visible();
    body = GamePictures::sprite("ct_lHand.png");
    body->setPosition(v.centreX(), body->boundingBox().size.height / 2);
    addChild(body, 1);
    const eng::Rect hand = body->boundingBox();
    // Measured from the hand's upper right corner, so the lather keeps its place on the hand.
    paintToShape("ct_fs.png", this, {hand.getMaxX() - 260, hand.getMaxY() - 135}, 2);
    makeTool("ct_fsb.png", kToolZ);
    slideToolIn(0.75f);
    setBrush({30, 0}, 1.25f);
    addToolParticle("gensui.plist");
    useToolToPaint("Game3:game3_005", true);
    pollShape(0.1f);
}

void Pedicure1::foamTheFeet() {
    const minigame::Visible v = minigame::visible();
    releaseShapeSet();
    removePaintTexture();
    NQAudio::sound.play("Game3:game3_021");
    retexture(background, "pe_bg1.jpg");
    retexture(body, "pe_foots.png");
    // Read after the change of picture, so this is the size of the feet and not of the hand.
    const eng::Size feet = body->boundingBox().size;
    body->setPosition(v.centreX(), v.origin.y + v.size.height + v.origin.y - feet.height / 2);
    leftDeadSkin = GamePictures::sprite("pe_ldeadskin.png");
    leftDeadSkin->setPosition(65, 300);
    // Skin, dirt and later the froth are children of the body at layers 1, 2 and 3: the froth
    // covers the dirt, and the dirt covers the skin.
    body->addChild(leftDeadSkin, 1);
    rightDeadSkin = GamePictures::sprite("pe_rdeadskin.png");
    rightDeadSkin->setPosition(338, 200);
    body->addChild(rightDeadSkin, 1);
    footDirt = GamePictures::sprite("pe_footDirt.png");
    footDirt->setPosition(feet.width / 2 - 25, footDirt->boundingBox().size.height / 2);
    body->addChild(footDirt, 2);
    const eng::Rect box = body->boundingBox();
    // This sprite is made only to be measured. Half its height plus 15 puts the foam's lower edge
    // 15 above that of the feet: with the feet from y 100 and foam 300 high, the centre is at 265.
    const float shapeHeight = GamePictures::sprite("pe_lrfroth.png")->boundingBox().size.height;
    paintToShape("pe_lrfroth.png", this, {box.getMidX() - 10, box.getMinY() + shapeHeight / 2 + 15}, 8);
    setToolPicture("ct_sHand.png");
    slideToolIn(0.75f);
    setBrush({84, 190}, 3.f);
    addToolParticle("shoushangdepaopao.plist");
    useToolToPaint("Game3:game3_006", true);
    pollShape(0.2f);
}

void Pedicure1::onStampMissed() {
    // The foam on the feet stops where the stroke leaves the shape.
    if (stepIndex == 2) stopParticleSystem();
}

void Pedicure1::rinseTheFroth() {
    releaseShapeSet();
    removePaintTexture();
    if (footDirt) footDirt->runAction(eng::Sequence::create(eng::FadeOut::create(1.f), eng::RemoveSelf::create()));
    // The dirt fades for a second and removes itself, so the pointer is dropped now, before it can
    // go stale.
    footDirt = nullptr;
    NQAudio::sound.play("Game3:game3_015");
    leftFroth = GamePictures::sprite("pe_lfroth.png");
    leftFroth->setPosition(139, 237);
    body->addChild(leftFroth, 3);
    rightFroth = GamePictures::sprite("pe_rfroth.png");
    rightFroth->setPosition(432, 174);
    body->addChild(rightFroth, 3);
    // One for each froth patch; both have to reach opacity 0.
    targetsLeft = 2;
    swapTool(&Pedicure1::changeToSprinkles);
    useToolToDrag();
}

void Pedicure1::pumiceTheSkin() {
    for (eng::Sprite* froth : {leftFroth, rightFroth})
        if (froth) froth->removeFromParentAndCleanup(true);
    // gradation skips a null patch, so clearing these keeps the removed sprites from being used.
    leftFroth = rightFroth = nullptr;
    NQAudio::sound.play("Game3:game3_022");
    targetsLeft = 2;
    swapTool(&Pedicure1::changeToStone);
    useToolToDrag();
}

void Pedicure1::swapTool(void (Pedicure1::*change)()) {
    const minigame::Visible v = minigame::visible();
    if (!tool) {
        // No move will run without a tool, so the end of the action is reported here.
        noActionRunning();
        return;
    }
    // Both points use the tool's width as the sub-step starts.
    const float w = tool->boundingBox().size.width;
    const float y = v.middle() + v.size.height / 4;
    toolRest = {v.right() - w / 2, y};
    tool->stopAllActions();
    // The picture changes at the far point, out of view. With a width of 100 and the right edge at
    // 960, the tool goes to x 1060, changes there and comes back to 910.
    runToolMove(tool, eng::Sequence::create(eng::MoveTo::create(0.5f, {v.right() + w, y}),
                                            eng::CallFunc::create(this, change), eng::MoveTo::create(0.5f, toolRest)));
}

void Pedicure1::changeToSprinkles() {
    setToolPicture("ct_sprinkles.png");
    // Keeps the brush size of the foam sub-step; 3 is used only when there is no brush.
    setBrush({0, 330}, brush ? brush->getScaleX() : 3.f);
    if (!tool || !brush) return;
    if (eng::ParticleSystem* shower = createParticleSystem("shower.plist", nullptr)) {
        shower->setPosition(brush->getPosition() + eng::Vec2(4, -35));
        // Layer -1 draws the water behind the shower head, and as a child it follows the drag.
        tool->addChild(shower, -1);
    }
}

void Pedicure1::changeToStone() {
    setToolPicture("ct_stone.png");
    // Checked before setBrush here, because the brush's present scale is read for the call.
    if (!tool || !brush) return;
    // The centre of the stone in its own space, where the pumice works.
    const eng::Size size = tool->getContentSize();
    setBrush({size.width / 2, size.height / 2}, brush->getScaleX());
    if (eng::ParticleSystem* grit = createParticleSystem("sipi.plist", nullptr)) {
        grit->setPosition(brush->getPosition());
        tool->addChild(grit, 8);
    }
}

// ---- Wiping -------------------------------------------------------------------------

void Pedicure1::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex == 3) {
        // Both patches are tried on every move; each tests its own box, so one stroke can fade
        // both.
        gradation(p0, p1, leftFroth);
        gradation(p0, p1, rightFroth);
    } else if (stepIndex == 4) {
        gradation(p0, p1, leftDeadSkin);
        gradation(p0, p1, rightDeadSkin);
    } else {
        StepLayer::toolMoved(p0, p1);
    }
}

void Pedicure1::gradation(const eng::Vec2& p, const eng::Vec2& q, eng::Sprite* patch) {
    if (!patch || !patch->getParent()) return;
    const eng::Node* on = patch->getParent();
    const eng::Rect box = patch->boundingBox();
    // Only the two ends of the move are tested, in the parent's space like the box. A stroke that
    // jumps right across a patch does not count.
    const bool over = box.containsPoint(on->convertToNodeSpace(p)) || box.containsPoint(on->convertToNodeSpace(q));
    if (stepIndex == 3 && over) {
        // The water runs over a froth, whatever the move's length.
        playParticleSystem();
        if (!NQAudio::sound.isSoundPlaying(kShowerWater)) NQAudio::sound.play(kShowerWater);
    }
    const float steps = p.distance(q) / kUnitsPerStep;
    // Moves under 10 units are dropped, not added up. A patch already at 0 stops here too, so it
    // gives its heart only once.
    if (steps < 1.f || patch->getOpacity() == 0 || !over) return;
    if (stepIndex == 4) {
        playParticleSystem();
        NQAudio::sound.play("Game3:game3_008");
    }
    // A byte: held to 0 before it is stored, or it would wrap.
    const int opacity = static_cast<int>(std::clamp(static_cast<float>(patch->getOpacity()) - steps, 0.f, 255.f));
    patch->setOpacity(static_cast<std::uint8_t>(opacity));
    if (opacity == 0) addHeartAction(q, 1.f);
}

void Pedicure1::releaseTouch(const eng::Vec2&) {
    stopParticleSystem();
    if (stepIndex == 3 && NQAudio::sound.isSoundPlaying(kShowerWater)) NQAudio::sound.stopAllSounds();
    // Back with the width the tool has now.
    toolRest = restPoint();
    returnTool();
}

// ---- Heart flow ------------------------------------------------------------------------

void Pedicure1::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
            startNextStep(true);
            break;
        case 2:
            stopParticleSystem();
            startNextStep(false);
            break;
        case 3:
            // Also runs after the first of the two patches; the next move over froth starts the
            // water and its sound again.
            if (NQAudio::sound.isSoundPlaying(kShowerWater)) NQAudio::sound.stopAllSounds();
            [[fallthrough]];
        case 4:
            stopParticleSystem();
            // The first patch only lowers the count; the second one ends the sub-step.
            if (countTargetDown()) startNextStep(false);
            break;
        default:
            break;
    }
}
