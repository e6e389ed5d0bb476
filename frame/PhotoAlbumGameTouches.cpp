/*
 * Follows one finger from press to release and turns it into a drag, a tap or a sparkle trail.
 * touchBegan picks the photo under the finger, touchMoved drags a waiting photo or gives up a tap,
 * and touchEnded drops the waiting photo or opens the framed one. A drop either hangs the photo
 * through waitToFrame or flies it back to the fan. While a photo flies back or is thrown out,
 * photoSpriteInAction refuses new touches, and the last steps of those animations clear it.
 */
#include <vector>

#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scroll/DragDistance.h"
#include "engine/touch/Touch.h"
#include "frame/MiniGameLayout.h"
#include "frame/PhotoAlbumGame.h"
#include "frame/PhotoSprite.h"
#include "frame/PhotoView.h"
#include "frame/TempFrameNode.h"

namespace {

const eng::Color3B kHeldTint(200, 200, 200);
constexpr float kStraightenTime = 0.25f;
constexpr float kThrowDistance = 200.f;
constexpr float kThrowAngle = 45.f;

eng::Vec2 centreOf(const eng::Rect& r) { return {r.getMidX(), r.getMidY()}; }

}  // namespace

bool PhotoAlbumGame::touchBegan(eng::Touch* touch) {
    if (photoSpriteInAction || trackedTouch_) return false;
    trackedTouch_ = touch;
    touchedPhoto = nullptr;
    const eng::Vec2 at = touch->getLocation();
    // Picking a photo up reorders the children.
    const std::vector<eng::Node*> children = getChildren();
    // Walks the list backwards so that, where photos overlap, the one latest in the list is
    // picked.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* photo = dynamic_cast<PhotoSprite*>(*it);
        if (!photo) continue;
        if (photo->isWait) {
            if (!checkWaitIsTouched(photo, at)) continue;
            NQAudio::sound.play("Photo:photo_005");
            photo->setPosition(at);
            reorderChild(photo, kDraggedZ);
            eng::Action* straighten = eng::RotateTo::create(kStraightenTime, 0.f);
            // The tag lets flyBackToFan stop this turn alone, leaving the photo's other actions
            // running.
            straighten->setTag(kStraightenTag);
            photo->runAction(straighten);
        } else {
            // Framed photos hang straight, so the bounding box is exact enough; it includes the
            // parts that overflow the frame.
            if (!photo->boundingBox().containsPoint(at)) continue;
            photo->setColor(kHeldTint);
        }
        touchedPhoto = photo;
        break;
    }
    // Touches on no photo draw the sparkle trail.
    return true;
}

void PhotoAlbumGame::touchMoved(eng::Touch* touch) {
    if (touch != trackedTouch_) return;
    const eng::Vec2 delta = touch->getDelta();
    if (delta == eng::Vec2()) return;
    if (!touchedPhoto) {
        if (eng::ParticleSystem* trail = eng::ParticleSystem::create("gensui.plist")) {
            trail->setPosition(touch->getLocation() + delta);
            trail->setAutoRemoveOnFinish(true);
            addChild(trail, kEffectZ);
        }
        return;
    }
    // A framed photo stays put. The threshold is tested against this single move, not the whole
    // path, so a slow drift in small steps still ends as a tap.
    if (!touchedPhoto->isWait) {
        // One long move makes it no tap.
        if (eng::isBeyondDragThreshold(delta)) {
            touchedPhoto->setColor(eng::Color3B::white());
            // With no photo held, the rest of this touch draws the trail.
            touchedPhoto = nullptr;
        }
        return;
    }
    touchedPhoto->setPosition(touch->getLocation());
}

void PhotoAlbumGame::touchEnded(eng::Touch* touch) {
    if (touch != trackedTouch_) return;
    trackedTouch_ = nullptr;
    PhotoSprite* photo = touchedPhoto;
    touchedPhoto = nullptr;
    if (!photo) return;
    if (photo->isWait) dropWaitingPhoto(photo, touch->getLocation());
    else openPhotoView(photo);
}

// A cancelled touch counts as a release, so a dragged photo is hung or flies back instead of
// staying in mid-air.
void PhotoAlbumGame::touchCancelled(eng::Touch* touch) { touchEnded(touch); }

void PhotoAlbumGame::onExit() {
    // The end of a touch may not arrive once the layer has left the stage; a pointer kept here
    // would make touchBegan refuse all later touches.
    trackedTouch_ = nullptr;
    eng::Layer::onExit();
}

void PhotoAlbumGame::openPhotoView(PhotoSprite* photo) {
    photo->setColor(eng::Color3B::white());
    // The view shows the album's own texture instead of loading the file again.
    eng::Sprite* copy = eng::Sprite::createWithTexture(photo->getTexture(), photo->getTextureRect());
    PhotoView* view = copy ? PhotoView::create(copy, false) : nullptr;
    if (!view) {
        eng::engineLog("PhotoAlbumGame: the photo view cannot open");
        return;
    }
    // Must follow create, which resets the delegate to null.
    view->delegate = this;
    view->showAdmobOnClose = false;
    addChild(view, kPhotoViewZ);
    // Hidden only once the view exists, so a failed opening leaves the home button in reach;
    // onPhotoViewClose shows it again.
    homeMenu->setVisible(false);
    NQAudio::sound.play("Common:popup");
}

// A frame is hit when the drop point lies in its box or its centre lies in the photo's box. A
// straight 125 x 190 photo dropped at (210, 200) is below frame 1, which starts at y 208, but its
// box reaches (272.5, 295) and covers the frame's centre (269, 288), so it hangs there. The first
// hit in the list decides; if that move cannot be recorded, no other frame is tried.
void PhotoAlbumGame::dropWaitingPhoto(PhotoSprite* photo, const eng::Vec2& at) {
    photo->setPosition(at);
    const eng::Vec2 dropped = photo->getPosition();
    const eng::Rect droppedBox = photo->boundingBox();
    // Hanging the photo reorders the children and may remove one.
    const std::vector<eng::Node*> children = getChildren();
    for (eng::Node* child : children) {
        if (auto* empty = dynamic_cast<TempFrameNode*>(child)) {
            const eng::Rect box = empty->boundingBox();
            if (!box.containsPoint(dropped) && !droppedBox.containsPoint(centreOf(box))) continue;
            if (!waitToFrame(photo, empty->frameIdx)) break;
            // The copied list holds plain pointers, so the loop must end once a child is removed.
            empty->removeFromParent();
            return;
        }
        auto* framed = dynamic_cast<PhotoSprite*>(child);
        if (!framed || framed == photo || framed->isWait) continue;
        if (!framed->boundingBox().containsPoint(dropped) && !droppedBox.containsPoint(framed->getPosition())) continue;
        if (!waitToFrame(photo, framed->photoIdx)) break;
        throwOut(framed, at);
        return;
    }
    flyBackToFan(photo);
}

void PhotoAlbumGame::flyBackToFan(PhotoSprite* photo) {
    // An unfinished straightening would compete with the turn back to the fan angle.
    photo->stopActionByTag(kStraightenTag);
    photoSpriteInAction = true;
    photo->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(kFlyTime, photo->waitPosition),
                           eng::RotateTo::create(kFlyTime, photo->waitRotation)),
        eng::CallFuncN::create(this, &PhotoAlbumGame::restoreWaitZorder)));
}

void PhotoAlbumGame::throwOut(PhotoSprite* photo, const eng::Vec2& at) {
    const minigame::Visible v = minigame::visible();
    // The photo leaves on the side of the screen where the new one was dropped, at the height of
    // the drop.
    const bool right = at.x > v.centreX();
    const eng::Vec2 target(right ? v.right() + kThrowDistance : -kThrowDistance, at.y);
    photoSpriteInAction = true;
    reorderChild(photo, kDraggedZ);
    // Removal comes last, after the callback has opened the album to touches again.
    photo->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::RotateTo::create(kFlyTime, right ? kThrowAngle : -kThrowAngle),
                           eng::MoveTo::create(kFlyTime, target)),
        eng::CallFunc::create(this, &PhotoAlbumGame::nonePhotoSpriteInActionRunning), eng::RemoveSelf::create()));
}
