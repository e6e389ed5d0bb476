/*
 * Works out the tools' start and rest points from the visible area and moves the tools between
 * them, with helpers for a hint arrow and for removing pictures. The member tool is the shared
 * state: a replaced tool must be sent off before the new one takes its place.
 */
#include "games/hair/HairCutStep.h"

#include "app/GamePictures.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

eng::Vec2 HairCutStep::startPoint(const eng::Node* node) {
    const minigame::Visible v = minigame::visible();
    const float w = node ? node->boundingBox().size.width : 0.f;
    return {v.right() + w, v.middle() + v.size.height / 4.f};
}

// The tool's right edge touches the screen's right edge: at right 640 a tool 200 wide rests with
// its centre at x 540.
eng::Vec2 HairCutStep::restFor(float width) {
    const minigame::Visible v = minigame::visible();
    return {v.right() - width / 2.f, v.middle() + v.size.height / 4.f};
}

void HairCutStep::sendToolToStart() {
    if (tool) sendToolAway(startPoint(tool), 0.5f);
}

eng::Armature* HairCutStep::makeArmatureTool(const std::string& name, int animation) {
    // This comes first because sendToolToStart acts on the current tool, which useAsTool replaces
    // below.
    sendToolToStart();
    eng::Armature* armature = armatures.createOnce(name, animation);
    if (!armature) return nullptr;
    armature->setAnchorPoint({0.5f, 0.5f});
    addChild(armature, kToolZ);
    useAsTool(armature);
    return armature;
}

void HairCutStep::enterTool(const eng::Vec2& rest, float wait, float duration) {
    if (tool) tool->setPosition(startPoint(tool));
    moveToolTo(rest, duration, wait);
}

eng::Sprite* HairCutStep::pulsingArrow(float rotation) {
    eng::Sprite* arrow = GamePictures::sprite("ct_arrow.png");
    arrow->setAnchorPoint({0.5f, 0.5f});
    arrow->setRotation(rotation);
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.1f), eng::ScaleTo::create(0.3f, 1.f))));
    addChild(arrow, kToolZ);
    return arrow;
}

void HairCutStep::removeNode(eng::Sprite*& node) {
    if (node) node->removeFromParentAndCleanup(true);
    node = nullptr;
}
