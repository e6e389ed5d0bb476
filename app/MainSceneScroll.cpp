/*
 * Turns touches into scrolling of the room or a visit to a station. touchBegan picks the station
 * under the finger, touchMoved drags the room and records a fling speed, and finishTouch snaps the
 * room back or leaves the speed for update to coast on, then opens the station if the touch was
 * still a tap. The isTouching flag splits the work of update: while it is set, update only times
 * how long the finger has rested, and afterwards it moves the room.
 */
#include <algorithm>
#include <cmath>

#include "app/MainMenu.h"
#include "app/MainScene.h"
#include "app/MiniGameNode.h"
#include "audio/NQAudio.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scroll/DragDistance.h"
#include "engine/touch/Touch.h"
#include "frame/MiniGameController.h"
#include "frame/RepairTableView.h"

namespace {

// The room follows the finger at 1 / (1.35 * 1.3) of its travel.
constexpr float kFingerDamping = 1.35f;
// Slows the room but not the recorded fling speed: a finger step of 17.55 gives a speed of 13 and
// moves the room by 10.
constexpr float kDragDamping = 1.3f;
// Each coasting frame keeps 90 % of the speed and moves 80 % of it.
constexpr float kCoastDecay = 0.1f;
// A speed of 13 drops to 11.7 in the first coasting frame and moves the room by 9.36; after 25
// frames it is below kCoastStop.
constexpr float kCoastStep = 0.8f;
constexpr float kCoastStop = 1.f;
constexpr float kBounceScale = 1.05f;
constexpr float kBounceTime = 0.1f;
constexpr const char* kEntrySparkle = "entryMiniGame.plist";
constexpr const char* kStationSound = "Common:button01";

}  // namespace

void MainScene::adjustPosition(float dx, bool rubberBand) {
    const float lo = rubberBand ? minRoomX : restingMinX();
    const float hi = rubberBand ? maxRoomX : restingMaxX();
    // std::clamp needs lo <= hi, so whatever sets the room limits must keep them in order.
    roomNode->setPositionX(std::clamp(roomNode->getPositionX() + dx, lo, hi));
}

bool MainScene::isNeedAdjustValidPositionOutRange() {
    const float x = roomNode->getPositionX();
    float target = 0.f;
    if (x < restingMinX()) target = restingMinX();
    else if (x > restingMaxX()) target = restingMaxX();
    else return false;
    roomNode->stopAllActions();
    roomNode->runAction(eng::MoveTo::create(kSnapTime, eng::Vec2(target, roomNode->getPositionY())));
    return true;
}

bool MainScene::touchBegan(eng::Touch* touch) {
    if (mainMenu) mainMenu->changeMenuStatus(false);
    // Refusing the touch leaves the scroll state untouched. A touch beside the list hides the shop
    // and still goes on to drag or tap.
    if (repairTableView) {
        // The shop's list takes a touch that begins on it.
        if (repairTableView->isContainsPoint(touch->getLocation())) return false;
        repairTableView->forceHidden();
    }
    isTouching = true;
    touchedNode = nullptr;
    flingSpeed = 0.f;
    timeSinceMove = 0.f;

    const eng::Vec2 p = roomNode->convertToNodeSpace(touch->getLocation());
    float best = 0.f;
    for (eng::Node* child : roomNode->getChildren()) {
        auto* node = dynamic_cast<MiniGameNode*>(child);
        // The point and the boxes are both in room space. Finished stations are passed over, and
        // where boxes overlap, the station whose position is nearest to the finger wins.
        if (!node || node->isGameOver() || !node->boundingBox().containsPoint(p)) continue;
        const float distance = node->getPosition().distance(p);
        if (!touchedNode || distance < best) {
            touchedNode = node;
            best = distance;
        }
    }
    return true;
}

void MainScene::touchMoved(eng::Touch* touch) {
    const eng::Vec2 delta = touch->getDelta();
    if (delta.x == 0.f && delta.y == 0.f) return;
    // Avoids dividing by zero on a level move. The room scrolls when the sideways part is more
    // than half the vertical one: (3, 5) gives 0.6 and scrolls, (2, 5) gives 0.4 and ends the
    // fling.
    const float divisor = delta.y == 0.f ? 1.f : std::abs(delta.y);
    if (std::abs(delta.x) / divisor > 0.5f) {
        const float s = delta.x / kFingerDamping;
        adjustPosition(s / kDragDamping, true);
        // Must read timeSinceMove before it is reset below. After a rest the old speed is dropped;
        // otherwise the largest step so far is kept.
        if (timeSinceMove > kRestTime) flingSpeed = 0.f;
        else if (std::abs(s) > std::abs(flingSpeed)) flingSpeed = s;
    } else {
        flingSpeed = 0.f;
    }
    timeSinceMove = 0.f;
    // One long move event turns the tap into a drag.
    if (touchedNode && eng::isBeyondDragThreshold(delta)) touchedNode = nullptr;
}

void MainScene::touchEnded(eng::Touch*) { finishTouch(true); }

// A cancelled touch scrolls like a lifted one but opens nothing.
void MainScene::touchCancelled(eng::Touch*) { finishTouch(false); }

void MainScene::finishTouch(bool opensStation) {
    // Tested first because a coast would work against the snap action: a room that snaps gets no
    // fling.
    const bool snapped = isNeedAdjustValidPositionOutRange();
    if (snapped || timeSinceMove > kRestTime) flingSpeed = 0.f;
    MiniGameNode* node = touchedNode;
    touchedNode = nullptr;
    if (node && opensStation) gotoNextScene(node);
    isTouching = false;
}

void MainScene::update(float dt) {
    if (isTouching) {
        timeSinceMove += dt;
        return;
    }
    // Per frame, whatever its length.
    if (std::abs(flingSpeed) > kCoastStop) {
        flingSpeed -= kCoastDecay * flingSpeed;
        // Coasting stays inside the resting range, so it needs no snap afterwards; at the edge the
        // speed just runs down.
        adjustPosition(kCoastStep * flingSpeed, false);
    }
}

void MainScene::gotoNextScene(MiniGameNode* node) {
    if (isGoingToGame || !node) return;
    const bool backKey = isBackKeyEnabled();
    setBackKeyEnabled(false);
    NQAudio::sound.stopAllSounds();
    node->runAction(eng::Sequence::create(eng::ScaleTo::create(kBounceTime, kBounceScale),
                                          eng::ScaleTo::create(kBounceTime, 1.f)));
    NQAudio::sound.play(kStationSound);
    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kEntrySparkle)) {
        sparkle->setAutoRemoveOnFinish(true);
        sparkle->setPosition(node->getPosition());
        roomNode->addChild(sparkle, kEntrySparkleZOrder);
    }
    const eng::Vec2 previous = savedRoomPosition;
    // Stored before the next scene is built, so the old value is kept aside to be put back if
    // there is no scene.
    savedRoomPosition = roomNode->getPosition();
    eng::Scene* next = MiniGameController::sceneWithMiniGameIdx(node->getCurMiniGameIdx());
    if (!next) {
        // Nothing to go to: the hub stays as it was and takes touches again.
        savedRoomPosition = previous;
        setBackKeyEnabled(backKey);
        return;
    }
    eng::Director::getInstance().replaceScene(next, kSceneFade, eng::Color3B::white());
    // Set only once the change is under way; after a failed build the player can tap a station
    // again.
    isGoingToGame = true;
}

