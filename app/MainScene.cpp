/*
 * Builds the hub: a room wider than the screen that holds the repair spots and mini-game stations,
 * with the corner menu, shop button and heart count fixed in front of it. Set-up makes the room
 * and its limits first, places it, then fills it. Touches begin once the room has come to rest,
 * and the back key, banner and welcome sound wait for a delayed call. The room's last place is
 * static, so it outlives a single hub.
 */
#include "app/MainScene.h"

#include <string>

#include "app/GamePictures.h"
#include "app/HealthNotice.h"
#include "app/MainMenu.h"
#include "app/MenuItemSpritePem.h"
#include "app/MiniGameNode.h"
#include "app/StartScene.h"
#include "audio/NQAudio.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/HeartDataHander.h"
#include "frame/RepairSprite.h"
#include "platform/JNICommon.h"

// Starts with the marker value in both coordinates, which means that no place has been saved yet.
eng::Vec2 MainScene::savedRoomPosition{MainScene::kNoSavedPosition, MainScene::kNoSavedPosition};

namespace {

constexpr const char* kMusic = "BGM:homePage";
constexpr const char* kWelcome = "Wlecome:welcome_001";
constexpr const char* kCentreBackground = "mains_cbg.jpg";
constexpr const char* kLeftBackground = "mains_lbg.jpg";
constexpr const char* kRightBackground = "mains_rbg.jpg";
constexpr const char* kHeartStoreButton = "mains_heartStore.png";
constexpr const char* kHeartFrame = "comm_heartFrame.png";
constexpr const char* kNumbersFont = "numbers.fnt";
constexpr const char* kBookSparkle = "albumBook.plist";
constexpr float kButtonMargin = 25.f;
const eng::Vec2 kHeartCountOffset(12.f, -4.f);

// The picture, or (logged) an empty sprite, so the room still has its parts.
eng::Sprite* pictureOrEmpty(const char* name) {
    if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    eng::engineLog("MainScene: no picture %s", name);
    return eng::Sprite::create();
}

}  // namespace

bool MainScene::hasSavedRoomPosition() {
    // Both coordinates must equal the marker to count as unsaved, so a place that matches it in
    // one of them is still valid.
    return !(savedRoomPosition.x == kNoSavedPosition && savedRoomPosition.y == kNoSavedPosition);
}

eng::Scene* MainScene::scene() {
    auto* layer = new MainScene();
    if (!layer->init()) {
        // Deleted directly because autorelease has not been called yet. The caller gets the title
        // scene instead, so the result need not contain a hub.
        delete layer;
        eng::engineLog("MainScene: the hub could not be built, going on to the title");
        return StartScene::scene();
    }
    layer->autorelease();
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::Scene* MainScene::sceneWithBackedHander(int idx) {
    eng::Scene* s = scene();
    if (!s->getChildren().empty()) {
        // The cast matters because scene() may have returned the title, whose first child is no
        // hub; the index is then dropped.
        if (auto* hub = dynamic_cast<MainScene*>(s->getChildren().front())) hub->backedHander(idx);
    }
    return s;
}

MainScene::~MainScene() { GamePictures::purgeWith(this); }

bool MainScene::init() {
    if (!Layer::init()) return false;
    NQAudio::sound.playBackgroundMusic(kMusic, -1.f);

    // The room is an empty sprite that serves as a movable parent, so shifting it carries the
    // backgrounds and stations along.
    roomNode = eng::Sprite::create();
    addChild(roomNode, kRoomZOrder);
    // Must come before placeRoom, which needs the limits worked out here.
    addBackgrounds();
    placeRoom();

    mainMenu = new MainMenu();
    if (mainMenu->init()) {
        mainMenu->autorelease();
        // Set after init, because MainMenu::init clears its delegate.
        mainMenu->delegate = this;
        addChild(mainMenu, kMainMenuZOrder);
    } else {
        delete mainMenu;
        // The hub goes on without a corner menu, so the pointer must be null and not dangling;
        // code that uses it has to allow for that.
        mainMenu = nullptr;
        eng::engineLog("MainScene: the corner menu could not be built");
    }
    initRepair();
    initMiniGame();
    initButton();
    scheduleOnce(eng::scheduleSelector(&MainScene::enableAdmobAndCleanUpTexture), kSettleDelay);
    HealthNotice::addTo(this, eng::Color3B(0, 0, 0));
    return true;
}

// Lays the three pictures side by side with the centre one on the room's origin, then derives how
// far the room may move. The limits are positions of that origin on the screen, not of the room's
// edges.
void MainScene::addBackgrounds() {
    eng::Sprite* centre = pictureOrEmpty(kCentreBackground);
    eng::Sprite* left = pictureOrEmpty(kLeftBackground);
    eng::Sprite* right = pictureOrEmpty(kRightBackground);
    const float cw = centre->boundingBox().size.width;
    const float lw = left->boundingBox().size.width;
    const float rw = right->boundingBox().size.width;
    centre->setPosition(0.f, 0.f);
    left->setPosition(-(cw / 2.f + lw / 2.f), 0.f);
    right->setPosition(cw / 2.f + rw / 2.f, 0.f);
    roomNode->addChild(centre, 0);
    roomNode->addChild(left, 1);
    roomNode->addChild(right, 2);

    const eng::Director& d = eng::Director::getInstance();
    const float vw = d.getVisibleSize().width;
    const float centreX = d.getVisibleOrigin().x + vw / 2.f;
    const float width = cw + lw + rw;
    // For widths of 600, 1000 and 600 and a view of 1000 starting at 0, the room is 2200 wide and
    // the limits are 500 - 600 = -100 and 500 + 600 = 1100. At 1100 the room's left edge meets the
    // left of the view, at -100 its right edge meets the right.
    minRoomX = centreX - (width - vw) / 2.f;
    maxRoomX = centreX + (width - vw) / 2.f;
    // A room narrower than the view stands centred and does not move.
    if (minRoomX > maxRoomX) minRoomX = maxRoomX = centreX;
}

// The resting range is the full range less one rubber band at either end. If two bands do not fit,
// both ends fall on the middle, so the lower end cannot pass the upper. For limits of -100 and
// 1100 and a band of 50, the room rests between -50 and 1050.
float MainScene::restingMinX() const {
    if (maxRoomX - minRoomX < 2.f * kRubberBand) return (minRoomX + maxRoomX) / 2.f;
    return minRoomX + kRubberBand;
}

float MainScene::restingMaxX() const {
    if (maxRoomX - minRoomX < 2.f * kRubberBand) return (minRoomX + maxRoomX) / 2.f;
    return maxRoomX - kRubberBand;
}

// Uses the limits from addBackgrounds, so it has to run after it.
void MainScene::placeRoom() {
    const eng::Director& d = eng::Director::getInstance();
    const float centreY = d.getVisibleOrigin().y + d.getVisibleSize().height / 2.f;
    if (!hasSavedRoomPosition()) {
        // The first visit pans from the room's left end to where it rests.
        roomNode->setPosition(maxRoomX, centreY);
        // Touches are switched on by the callback at the end of the pan, so a drag cannot compete
        // with the running move.
        roomNode->runAction(eng::Sequence::create(eng::MoveTo::create(kPanTime, eng::Vec2(restingMinX(), centreY)),
                                                  eng::CallFunc::create(this, &MainScene::touchAndUpdateEnable)));
    } else {
        roomNode->setPosition(savedRoomPosition);
        touchAndUpdateEnable();
    }
}

void MainScene::initRepair() {
    for (int slot = 0; slot < RepairSprite::kSlotCount; ++slot) {
        // A slot that yields no sprite is skipped. The sprite brings its own z order, which
        // decides how it overlaps the other things in the room.
        if (RepairSprite* s = RepairSprite::createWithIdx(slot)) roomNode->addChild(s, s->getZOrder());
    }
}

void MainScene::initMiniGame() {
    for (int idx = 0; idx < MiniGameNode::kStationCount; ++idx) {
        MiniGameNode* node = MiniGameNode::createWithIdx(idx);
        if (!node) continue;
        if (idx == MiniGameNode::kBookIdx) {
            if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create(kBookSparkle)) {
                // The sparkle is a sibling of the book and not its child, so it takes a copy of
                // the book's position and a z order one higher to appear in front.
                sparkle->setPosition(node->getPosition());
                roomNode->addChild(sparkle, node->getZOrder() + 1);
            }
        }
        roomNode->addChild(node, node->getZOrder());
    }
}

void MainScene::initButton() {
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();

    heartStoreMenu = eng::Menu::create();
    heartStoreMenu->setPosition(0.f, 0.f);
    if (eng::Sprite* picture = eng::Sprite::create(kHeartStoreButton)) {
        MenuItemSpritePem* shop =
            MenuItemSpritePem::createMenuItemSpritePem(picture, this, &MainScene::switchHeartStore, true, 0.0, false);
        const eng::Size s = shop->boundingBox().size;
        // Half the button's size plus the margin keeps its whole box inside the visible corner: a
        // button 100 wide has its centre 50 + 25 = 75 from the right edge.
        shop->setPosition(o.x + v.width - s.width / 2.f - kButtonMargin,
                          o.y + v.height - s.height / 2.f - kButtonMargin);
        heartStoreMenu->addChild(shop);
    } else {
        eng::engineLog("MainScene: no picture %s", kHeartStoreButton);
    }
    // The menu is added even when it is empty, so the member stays usable without the picture.
    addChild(heartStoreMenu, kHeartStoreZOrder);

    heartFrame = pictureOrEmpty(kHeartFrame);
    // The bounding box includes any scale and so suits placing the frame on the screen. The label
    // below is a child of the frame and is placed by the unscaled content size.
    const eng::Size f = heartFrame->boundingBox().size;
    heartFrame->setPosition(o.x + v.width / 2.f, o.y + v.height - f.height / 2.f);
    addChild(heartFrame, kHeartFrameZOrder);

    heartCountLabel = eng::BitmapFontLabel::create("", kNumbersFont);
    const eng::Size inner = heartFrame->getContentSize();
    heartCountLabel->setPosition(eng::Vec2(inner.width / 2.f, inner.height / 2.f) + kHeartCountOffset);
    heartFrame->addChild(heartCountLabel);
    // The label starts out empty and gets its text here, so that first display and later refreshes
    // share one path.
    showHeartCount();
}

void MainScene::showHeartCount() {
    // The test lets this be called before the label exists.
    if (heartCountLabel) heartCountLabel->setString(std::to_string(HeartDataHander::getHasHeartNums()));
}

void MainScene::enableAdmobAndCleanUpTexture(float) {
    // Runs before the test below, so unused textures are dropped even when the hub is already
    // leaving.
    eng::TextureCache::getInstance().removeUnusedTextures();
    // A hub already on its way out keeps its back key off and shows no
    // banner over the scene it is fading into.
    if (isGoingToGame || isGoingHome) return;
    setBackKeyEnabled(true);
    JNICommon::showAdmob();
    NQAudio::sound.play(kWelcome);
}

// Reached either straight from placeRoom or at the end of the pan. The first test makes a repeated
// call harmless: the update is not scheduled a second time.
void MainScene::touchAndUpdateEnable() {
    if (isTouchEnabled()) return;
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    scheduleUpdate();
}

// Finds the station for a finished mini-game among the room's children and tells it. With no match
// nothing happens.
void MainScene::backedHander(int idx) {
    if (!roomNode) return;
    for (eng::Node* child : roomNode->getChildren()) {
        auto* node = dynamic_cast<MiniGameNode*>(child);
        if (node && node->getCurMiniGameIdx() == idx) {
            node->miniGameOverHander();
            // Leaves at once, so the child list is not walked any further after the station's
            // handler has run.
            return;
        }
    }
}
