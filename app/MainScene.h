#pragma once

#include "app/ShareMenuDelegate.h"
#include "engine/scene/Layer.h"
#include "frame/MainMenuDelegate.h"
#include "frame/RepairTableViewDelegate.h"

namespace eng {
class BitmapFontLabel;
class Menu;
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class MainMenu;
class MiniGameNode;
class RepairTableView;

// The hub: the salon room, much wider than the screen, that the player drags
// sideways, with the ten stations and the 26 decoration slots in it, and
// over it the heart counter, the decoration-shop button, the corner menu and
// (on most channels) the health notice.
class MainScene : public eng::Layer,
                  public MainMenuDelegate,
                  public ShareMenuDelegate,
                  public RepairTableViewDelegate {
public:
    static constexpr int kTouchPriority = 1;
    // How far the room may be dragged past either end; it rests this far in.
    static constexpr float kRubberBand = 25.f;
    static constexpr float kPanTime = 3.f;
    static constexpr float kSnapTime = 0.3f;
    static constexpr float kFocusTime = 0.2f;
    static constexpr float kFocusSlack = 5.f;
    // A finger resting longer than this before it lifts leaves no coast.
    static constexpr float kRestTime = 0.075f;
    static constexpr float kSceneFade = 0.5f;
    static constexpr float kSettleDelay = 0.6f;

    static constexpr int kRoomZOrder = 0;
    static constexpr int kHeartStoreZOrder = 66;
    static constexpr int kHeartFrameZOrder = 67;
    static constexpr int kMainMenuZOrder = 88;
    static constexpr int kShopZOrder = 666;
    static constexpr int kShareMenuZOrder = 1000009;
    static constexpr int kEntrySparkleZOrder = 6666;

    // A scene holding a new hub; the title scene when the hub cannot be
    // built, so the player never faces a blank screen.
    static eng::Scene* scene();
    // The same, with the station of a completed mini-game fading out.
    static eng::Scene* sceneWithBackedHander(int idx);

    // The room's position kept while the player is inside a mini-game;
    // kNoSavedPosition in both coordinates when there is none.
    static constexpr float kNoSavedPosition = 3.4028235e38f;
    static const eng::Vec2& getSavedRoomPosition() { return savedRoomPosition; }
    static void setSavedRoomPosition(const eng::Vec2& p) { savedRoomPosition = p; }
    static bool hasSavedRoomPosition();

    ~MainScene() override;
    bool init() override;

    // The station of that mini-game fades out; an index no station has does
    // nothing.
    void backedHander(int idx);
    // Touches (priority 1, swallowed) and the per-frame scroll update.
    void touchAndUpdateEnable();
    // Moves the room by dx, held inside the drag range with the rubber band,
    // otherwise inside the resting range.
    void adjustPosition(float dx, bool rubberBand);
    // Snaps a room dragged beyond its resting range back into it; true when
    // it snapped.
    bool isNeedAdjustValidPositionOutRange();
    void gotoNextScene(MiniGameNode* node);
    void switchHeartStore(eng::Ref* sender = nullptr);
    void enableAdmobAndCleanUpTexture(float dt = 0.f);
    void initRepair();
    void initMiniGame();
    void initButton();

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    void backKeyPressed() override;
    void update(float dt) override;

    void callBackForHome() override;
    void callBackForOpened() override;
    void callBackForCamera() override;
    void callBackForClose() override;
    void repairTableViewClicked(int slot, int variant) override;
    void refreshValueWhenCallBought() override;

    eng::Node* getRoomNode() const { return roomNode; }
    float getMinRoomX() const { return minRoomX; }
    float getMaxRoomX() const { return maxRoomX; }
    // The range the room comes to rest in: 25 in from the drag range, or
    // its middle when the room is too narrow for that.
    float restingMinX() const;
    float restingMaxX() const;
    MainMenu* getMainMenu() const { return mainMenu; }
    eng::Menu* getHeartStoreMenu() const { return heartStoreMenu; }
    eng::Sprite* getHeartFrame() const { return heartFrame; }
    eng::BitmapFontLabel* getHeartCountLabel() const { return heartCountLabel; }
    RepairTableView* getRepairTableView() const { return repairTableView; }
    bool isGoingToGameNow() const { return isGoingToGame; }
    bool isGoingHomeNow() const { return isGoingHome; }
    bool isTouchingNow() const { return isTouching; }
    float getFlingSpeed() const { return flingSpeed; }
    void setFlingSpeed(float speed) { flingSpeed = speed; }
    float getTimeSinceMove() const { return timeSinceMove; }
    MiniGameNode* getTouchedNode() const { return touchedNode; }

private:
    void addBackgrounds();
    void placeRoom();
    void showHeartCount();
    // The touch's end or cancel: snap back, then a tap opens its station.
    void finishTouch(bool opensStation);
    void setControlsVisible(bool visible);
    // A share menu, info dialog or buy alert is open; each takes the back
    // key itself.
    bool isPopUpOpen() const;
    // Moves the room so the focus x (room space) comes to the visible centre.
    void focusRoomOn(float focusX);
    // Stops what moves the room; a pan cut short this way still ends with
    // the hub taking touches, after the move that replaces it.
    void moveRoomTo(float x, float duration);

    eng::Node* roomNode = nullptr;
    float minRoomX = 0.f;
    float maxRoomX = 0.f;
    MainMenu* mainMenu = nullptr;
    eng::Menu* heartStoreMenu = nullptr;
    eng::Sprite* heartFrame = nullptr;
    eng::BitmapFontLabel* heartCountLabel = nullptr;
    RepairTableView* repairTableView = nullptr;
    bool isGoingToGame = false;
    bool isGoingHome = false;
    bool isTouching = false;
    float flingSpeed = 0.f;
    float timeSinceMove = 0.f;
    MiniGameNode* touchedNode = nullptr;

    static eng::Vec2 savedRoomPosition;
};
