/*
 * Runs the blow-dry of the hair washing steps on top of the base class's washing. It is entered
 * with a new blower or with the cock given a new picture, and both ways end in one helper that
 * sets the brush and particles. From then on the touch handlers switch the air stream on when a
 * touch is taken and off when it is let go, until the heart takes the stream away.
 */
#include "games/hair/HairWashStep.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

namespace {

constexpr int kToolParticleZ = 8;

}  // namespace

void HairWashStep::addHeartOverHander() {
    if (stepIndex == kBlowDry && blowerParticle) {
        // Taken away with its heart, so no field names it once the blower
        // has gone.
        blowerParticle->stopSystem();
        blowerParticle->removeFromParentAndCleanup(true);
        blowerParticle = nullptr;
    }
    startNextStep(stepIndex == kShampoo);
}

void HairWashStep::cockToBlower() {
    if (!tool) {
        noActionRunning();
        return;
    }
    const minigame::Visible v = minigame::visible();
    const eng::Size cock = tool->boundingBox().size;
    // The cock is measured before its picture changes, so both ends of the move go by the cock's
    // width: at 100 wide it rises 50 + 50 = 100 from the left edge.
    changeToolWith(eng::callFuncSelector(&HairWashStep::changeToBlower),
                   {v.origin.x + cock.width / 2.f + 50.f, v.top() + cock.height},
                   {v.right() - cock.width / 2.f, v.middle() + v.size.height / 4.f});
}

void HairWashStep::changeToBlower() {
    if (!tool) return;
    setToolPicture("ct_blower.png");
    const minigame::Visible v = minigame::visible();
    // Measured after the picture is set, so the distance past the right edge is the blower's own
    // width.
    tool->setPosition(v.right() + tool->boundingBox().size.width, v.middle() + v.size.height / 4.f);
    addBlowerParticles();
}

void HairWashStep::newBlower() {
    const minigame::Visible v = minigame::visible();
    if (tool) {
        const eng::Size cock = tool->boundingBox().size;
        sendToolAway({v.origin.x + cock.width / 2.f + 50.f, v.top() + cock.height}, 0.5f);
    }
    makeTool("ct_blower.png", kToolZ);
    slideToolIn();
    addBlowerParticles();
}

void HairWashStep::addBlowerParticles() {
    // The brush comes first, as the air stream below is placed at it.
    setBrush({-20.f, 179.f}, 2.f);
    addToolParticle("gensui.plist");
    blowerParticle = eng::ParticleSystem::create("chuifeng.plist");
    // Null is allowed from here on: the touch handlers and the heart test for it.
    if (!blowerParticle) {
        eng::engineLog("HairWashStep: no air stream chuifeng.plist; the blower blows without it");
        return;
    }
    blowerParticle->setPosition(brush ? brush->getPosition() : eng::Vec2());
    tool->addChild(blowerParticle, kToolParticleZ);
    blowerParticle->stopSystem();
}

bool HairWashStep::claimTouch(const eng::Vec2& at) {
    // A touch the base refuses leaves the air off.
    if (!StepLayer::claimTouch(at)) return false;
    if (stepIndex == kBlowDry && blowerParticle && !blowerParticle->isActive()) blowerParticle->resetSystem();
    return true;
}

void HairWashStep::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex == kBlowDry && blowerParticle && blowerParticle->isActive()) blowerParticle->stopSystem();
    StepLayer::releaseTouch(delta);
}

void HairWashStep::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    StepLayer::toolMoved(p0, p1);
    if (stepIndex == kBlowDry && particlePerBlowMove) playParticleSystem();
}
