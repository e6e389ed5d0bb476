#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "frame/PhotoViewDelegate.h"

namespace eng {
class Menu;
class Touch;
}  // namespace eng

class PhotoSprite;

// The photo album: five frames on a page and a fan of photos waiting below.
// Dragging a waiting photo onto a frame hangs it there (throwing out the
// one that hung there); tapping a framed photo opens it in a photo view.
// Home and the back key return to the hub, never as completed. One finger
// at a time: a second one is ignored while the first is down.
class PhotoAlbumGame : public eng::Layer, public PhotoViewDelegate {
public:
    static constexpr int kFrames = 5;
    static constexpr int kTouchPriority = 1;
    static constexpr int kBackgroundZ = 0;
    static constexpr int kPlaceholderZ = 2;
    static constexpr int kFramedZ = 4;
    static constexpr int kPageZ = 6;
    static constexpr int kFirstWaitZ = 9;
    static constexpr int kHomeMenuZ = 66;
    static constexpr int kDraggedZ = 88;
    static constexpr int kEffectZ = 100;
    static constexpr int kPhotoViewZ = 888;
    static constexpr int kStraightenTag = 99;
    static constexpr float kSettle = 0.6f;
    static constexpr float kFlyTime = 0.5f;
    // The fan's baseline, in layer units.
    static constexpr float kFanY = 120.f;
    static constexpr float kWaitScale = 0.3f;

    ~PhotoAlbumGame() override;
    bool init() override;

    // Frames 1 to 5 of the page, in layer units; the zero rectangle for any
    // other number.
    static eng::Rect getFrameRectByIdx(int frame);
    // The point (layer units) lies on the photo itself, rotation included.
    static bool checkWaitIsTouched(const PhotoSprite* photo, const eng::Vec2& point);

    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;
    void backKeyPressed() override;
    void onExit() override;

    void gobackMain();
    void gobackMain(eng::Ref* sender);
    void onPhotoViewClose() override;

    eng::Menu* getHomeMenu() const { return homeMenu; }
    bool hasWaitingPhoto() const { return hasWaitPhoto; }
    bool isPhotoSpriteInAction() const { return photoSpriteInAction; }
    PhotoSprite* getTouchedPhoto() const { return touchedPhoto; }

private:
    void initFramePhotos();
    void initWaitPhotos();
    // False, with nothing changed, when the index cannot record the move.
    bool waitToFrame(PhotoSprite* photo, int frame);
    void dropWaitingPhoto(PhotoSprite* photo, const eng::Vec2& at);
    void flyBackToFan(PhotoSprite* photo);
    void throwOut(PhotoSprite* photo, const eng::Vec2& at);
    void openPhotoView(PhotoSprite* photo);
    void restoreWaitZorder(eng::Node* photo);
    void nonePhotoSpriteInActionRunning();
    void enableAdmobAndCleanUpTexture(float dt);

    eng::Menu* homeMenu = nullptr;
    bool hasWaitPhoto = false;
    bool isLeaving = false;
    bool photoSpriteInAction = false;
    // Not owned: a child of the layer.
    PhotoSprite* touchedPhoto = nullptr;
    // The finger being followed; identity only.
    const eng::Touch* trackedTouch_ = nullptr;
};
