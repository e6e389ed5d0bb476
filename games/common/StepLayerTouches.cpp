#include "audio/NQAudio.h"
#include "engine/sprites/Sprite.h"
#include "engine/touch/Touch.h"
#include "games/common/StepLayer.h"

eng::Rect StepLayer::worldBoxOf(const eng::Node* node) {
    if (!node) return {};
    const eng::Node* parent = node->getParent();
    return parent ? parent->nodeToWorldTransform().apply(node->boundingBox()) : node->boundingBox();
}

bool StepLayer::touchBegan(eng::Touch* touch) {
    // One finger at a time: a second one would move the tool twice as fast
    // and its end would return the tool under the first.
    if (isToolMoving || finger_.isHeld()) return false;
    touchStepIndex = stepIndex;
    touchLocation = touch->getLocation();
    if (!claimTouch(touchLocation)) return false;
    finger_.hold(touch);
    // A tool taken on its way back stays with the finger.
    if (returnLeavesToolFree && tool) tool->stopAllActions();
    if (!loopSound.empty() && !NQAudio::sound.isSoundPlaying(loopSound)) NQAudio::sound.play(loopSound);
    if (particleWhileHeld) playParticleSystem();
    return true;
}

void StepLayer::touchMoved(eng::Touch* touch) {
    if (!finger_.holds(touch)) return;
    const eng::Vec2 delta = touch->getDelta();
    if (delta == eng::Vec2() || touchStepIndex != stepIndex) return;
    touchLocation = touch->getLocation();
    dragTouch(delta);
}

void StepLayer::touchEnded(eng::Touch* touch) {
    if (!finger_.release(touch)) return;
    // A touch begun in an earlier sub-step leaves the new tool alone.
    if (touchStepIndex != stepIndex) return;
    touchLocation = touch->getLocation();
    releaseTouch(touch->getDelta());
}

void StepLayer::touchCancelled(eng::Touch* touch) { touchEnded(touch); }

bool StepLayer::claimTouch(const eng::Vec2& at) {
    return toolTakesTouches && tool && worldBoxOf(tool).containsPoint(at);
}

void StepLayer::dragTouch(const eng::Vec2& delta) {
    if (!tool) return;
    const eng::Vec2 p0 = brushWorldPosition();
    // The tool keeps its offset from the finger.
    tool->setPosition(tool->getPosition() + delta);
    toolMoved(p0, brushWorldPosition());
}

void StepLayer::releaseTouch(const eng::Vec2&) {
    if (!loopSound.empty() && NQAudio::sound.isSoundPlaying(loopSound)) NQAudio::sound.stopAllSounds();
    endStampLoopSound();
    if (releaseStopsParticle) stopParticleSystem();
    returnTool();
}

void StepLayer::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    switch (toolWork) {
        case ToolWork::Paint:
            drawRender(p0, p1);
            break;
        case ToolWork::Erase:
            eraseRender(p0, p1);
            break;
        case ToolWork::Rub:
            rubRender(p0, p1);
            break;
        case ToolWork::Drag:
            break;
    }
}

eng::Vec2 StepLayer::brushWorldPosition() const {
    if (brush && brush->getParent()) return brush->getParent()->convertToWorldSpace(brush->getPosition());
    if (tool && tool->getParent()) return tool->getParent()->convertToWorldSpace(tool->getPosition());
    return tool ? tool->getPosition() : eng::Vec2();
}
