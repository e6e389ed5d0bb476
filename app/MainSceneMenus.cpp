/*
 * Carries out what the corner menu, the shop and the share menu ask of the hub, and the room moves
 * that follow. The menu and the shop give way to each other: switchHeartStore shuts the menu,
 * callBackForOpened hides the shop. A camera request hides the controls, draws the room into a
 * picture and hands it to a ShareMenu, and callBackForClose shows the controls again. A chosen
 * decoration is applied to its slot, copied to a partner slot where there is one, and then
 * focusRoomOn works out where the room should go and moveRoomTo slides it there.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/InfoDialog.h"
#include "app/MainMenu.h"
#include "app/MainScene.h"
#include "app/ShareMenu.h"
#include "app/StartScene.h"
#include "audio/NQAudio.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/menu/Menu.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/FinishCreate.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/RepairBuyAlert.h"
#include "frame/RepairSprite.h"
#include "frame/RepairTableView.h"
#include "platform/JNICommon.h"

namespace {

constexpr const char* kBackSound = "Common:button03";
// Slots whose partner shows the same variant, and the two room positions
// that such a pair is seen from.
constexpr int kPairedSlots[] = {8, 10, 24};
// Slot 18 also passes its variant on to slot 19, but the room then moves to that partner's own x
// instead of a fixed position.
constexpr int kTwinSlot = 18;
constexpr float kPairFocusLeft = -448.f;
constexpr float kPairFocusRight = 450.f;

// Looks through the room's direct children only; the cast skips stations and other nodes that
// share the room. Null when no decoration there has the slot number, so callers test the result.
RepairSprite* repairOf(eng::Node* room, int slot) {
    for (eng::Node* child : room->getChildren()) {
        auto* s = dynamic_cast<RepairSprite*>(child);
        if (s && s->getCurRepairIdx() == slot) return s;
    }
    return nullptr;
}

template <class T>
bool hasChildOf(const eng::Node* node) {
    // The corner menu or the shop may not exist yet, and a null owner counts as having no pop-up.
    if (!node) return false;
    for (const eng::Node* child : node->getChildren())
        if (dynamic_cast<const T*>(child)) return true;
    return false;
}

eng::Vec2 visibleCentre() {
    const eng::Director& d = eng::Director::getInstance();
    const eng::Size v = d.getVisibleSize();
    // The visible area need not start at 0: an origin of (0, 60) and a size of 960 x 640 give
    // (480, 380).
    return d.getVisibleOrigin() + eng::Vec2(v.width / 2.f, v.height / 2.f);
}

}  // namespace

void MainScene::callBackForHome() {
    // A second request during the fade must not replace the scene again.
    if (isGoingHome) return;
    setBackKeyEnabled(false);
    NQAudio::sound.stopAllSounds();
    savedRoomPosition = eng::Vec2(kNoSavedPosition, kNoSavedPosition);
    eng::Director::getInstance().replaceScene(StartScene::scene(), kSceneFade, eng::Color3B::black());
    JNICommon::hiddenAdmob();
    JNICommon::showInterstitial(1);
    isGoingHome = true;
}

bool MainScene::isPopUpOpen() const {
    return hasChildOf<ShareMenu>(this) || hasChildOf<InfoDialog>(mainMenu) ||
           hasChildOf<RepairBuyAlert>(repairTableView);
}

void MainScene::backKeyPressed() {
    if (isPopUpOpen()) return;
    callBackForHome();
    // Played after callBackForHome, whose stopAllSounds would otherwise cut it off.
    NQAudio::sound.play(kBackSound);
}

void MainScene::switchHeartStore(eng::Ref*) {
    if (mainMenu) mainMenu->changeMenuStatus(false);
    // Once built, the shop is kept and later calls just toggle it. The pointer is set only after a
    // successful build, so a failed one is tried again on the next call.
    if (repairTableView) {
        repairTableView->swtichVisible();
        return;
    }
    auto* shop = new RepairTableView();
    if (!eng::finishCreate(shop, shop->init())) {
        eng::engineLog("MainScene: the decoration shop could not be built");
        return;
    }
    shop->delegate = this;
    repairTableView = shop;
    addChild(shop, kShopZOrder);
}

void MainScene::callBackForOpened() {
    if (repairTableView) repairTableView->forceHidden();
}

void MainScene::setControlsVisible(bool visible) {
    if (mainMenu) mainMenu->setVisible(visible);
    if (heartStoreMenu) heartStoreMenu->setVisible(visible);
    if (heartFrame) heartFrame->setVisible(visible);
    if (repairTableView) repairTableView->setVisible(visible);
}

void MainScene::callBackForCamera() {
    // The flash may end on a hub already fading out: a pop-up there would
    // turn its back key on again and bring the banner over the next scene.
    if (isGoingToGame || isGoingHome) return;
    // From here on, each early exit has to go through callBackForClose, or the hub would be left
    // without its buttons.
    setControlsVisible(false);
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    eng::RenderTexture* render = eng::RenderTexture::create(static_cast<int>(v.width), static_cast<int>(v.height));
    if (!render) {
        callBackForClose();
        return;
    }
    // Only the room goes into the picture, placed as the screen shows it.
    render->begin();
    const eng::Vec2 at = roomNode->getPosition();
    // Subtracting the visible origin puts the lower left corner of the screen at (0, 0) of the
    // picture: with the origin at x 20, a room at 500 is drawn at 480. The real position is put
    // back right after the drawing.
    roomNode->setPosition(at - o);
    render->visitNode(roomNode);
    roomNode->setPosition(at);
    render->end();

    eng::Texture* texture = render->getTexture();
    const eng::Rect whole(0.f, 0.f, static_cast<float>(render->getPixelsWide()),
                          static_cast<float>(render->getPixelsHigh()));
    eng::Sprite* photo = eng::Sprite::createWithTexture(texture, whole);
    photo->setFlipY(true);
    texture->setAntiAliasTexParameters();
    ShareMenu* share = ShareMenu::create(photo);
    if (!share) {
        // Nothing to show: the controls come back at once.
        callBackForClose();
        return;
    }
    share->delegate = this;
    share->showAdmobOnClose = true;
    addChild(share, kShareMenuZOrder);
}

void MainScene::callBackForClose() { setControlsVisible(true); }

void MainScene::refreshValueWhenCallBought() { showHeartCount(); }

void MainScene::repairTableViewClicked(int slot, int variant) {
    // Stays at FLT_MAX when the room has no such slot; the clamp in focusRoomOn then turns it into
    // restingMinX.
    float focusX = FLT_MAX;
    if (RepairSprite* chosen = repairOf(roomNode, slot)) {
        chosen->changeRepair(variant, true);
        focusX = chosen->getPositionX();
        // Only the first slot of a pair is listed: choosing 8 also changes 9, while choosing 9
        // changes 9 alone and focuses on its own x.
        const bool paired = std::find(std::begin(kPairedSlots), std::end(kPairedSlots), slot) != std::end(kPairedSlots);
        if (paired) {
            focusX = kPairFocusLeft;
            if (RepairSprite* partner = repairOf(roomNode, slot + 1)) {
                partner->changeRepair(variant, false);
                // The pair's side nearer to what the player sees now.
                const float centreX = visibleCentre().x;
                const float left = roomNode->convertToWorldSpace(eng::Vec2(kPairFocusLeft, 0.f)).x;
                const float right = roomNode->convertToWorldSpace(eng::Vec2(kPairFocusRight, 0.f)).x;
                // With the left position at world x -148, the right at 750 and the centre at 480,
                // the distances are 628 and 270, so the right one is taken. A tie keeps the left.
                if (std::abs(right - centreX) < std::abs(left - centreX)) focusX = kPairFocusRight;
            }
        } else if (slot == kTwinSlot) {
            if (RepairSprite* twin = repairOf(roomNode, kTwinSlot + 1)) {
                twin->changeRepair(variant, false);
                focusX = twin->getPositionX();
            }
        }
    }
    focusRoomOn(focusX);
}

void MainScene::focusRoomOn(float focusX) {
    const eng::Vec2 c = roomNode->convertToNodeSpace(visibleCentre());
    const float x = roomNode->getPositionX();
    // The room has to shift by c.x - focusX to bring the focus to the centre. With the room at
    // 480, c.x at 0 and focusX at 300, the target is 180, before it is held inside the resting
    // range.
    const float target = std::clamp(c.x - focusX + x, restingMinX(), restingMaxX());
    // For a shift of 5 or less the room gets no new move, and one already running goes on, since
    // it is moveRoomTo that stops it.
    if (std::abs(target - x) > kFocusSlack) moveRoomTo(target, kFocusTime);
}

void MainScene::moveRoomTo(float x, float duration) {
    // Two moves at once would both set the position. Stopping also drops a touchAndUpdateEnable
    // waiting at the end of a sequence, which is why touch state is tested below.
    roomNode->stopAllActions();
    eng::MoveTo* move = eng::MoveTo::create(duration, eng::Vec2(x, roomNode->getPositionY()));
    if (isTouchEnabled()) {
        roomNode->runAction(move);
        return;
    }
    // The first-visit pan was cut short: its end still hands the room over.
    roomNode->runAction(eng::Sequence::create(move, eng::CallFunc::create(this, &MainScene::touchAndUpdateEnable)));
}
