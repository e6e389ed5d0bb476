/*
 * Builds the album page and keeps its sprites in step with the stored index. init stacks the
 * background, hung photos or empty-frame markers, the page over them and the fan of waiting photos
 * on top, then schedules a settling callback that plays the greeting and turns the back key on. A
 * photo dropped on a frame goes through waitToFrame, which records the move before it changes the
 * sprite. photoSpriteInAction holds off touches during a flight, and isLeaving makes leaving
 * happen once.
 */
#include "frame/PhotoAlbumGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/GamePictures.h"
#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameController.h"
#include "frame/MiniGameLayout.h"
#include "frame/PhotoSprite.h"
#include "frame/PhotoView.h"
#include "frame/PhotosLocationHander.h"
#include "frame/TempFrameNode.h"

namespace {

constexpr double kButtonInterval = 0.4;

// Covers the frame's area: centred across, and of the height that overflows
// the area a quarter above and three quarters below.
void hangInFrame(PhotoSprite* photo, const eng::Rect& frame) {
    const eng::Size size = photo->getContentSize();
    // The scale comes first because the bounding box below depends on it; the photo must also be
    // unrotated by then. A 400 x 600 photo in frame 1 (160 x 160) gets max(0.4, 0.267) = 0.4 and
    // is 240 high, 80 too many, so its centre goes down 20: 20 stick out above and 60 below.
    photo->setScale(std::max(frame.size.width / size.width, frame.size.height / size.height));
    const eng::Rect box = photo->boundingBox();
    photo->setPosition(frame.getMidX(), frame.getMidY() - (box.size.height - frame.size.height) / 4.f);
}

}  // namespace

PhotoAlbumGame::~PhotoAlbumGame() { eng::TextureCache::getInstance().removeUnusedTextures(); }

bool PhotoAlbumGame::init() {
    if (!eng::Layer::init()) return false;
    isLeaving = false;
    photoSpriteInAction = false;

    const minigame::Visible v = minigame::visible();
    eng::Sprite* background = GamePictures::sprite("pag_bg.png");
    background->setPosition(v.centre());
    addChild(background, kBackgroundZ);
    eng::Sprite* page = GamePictures::sprite("pag_album.png");
    page->setPosition(v.centre());
    addChild(page, kPageZ);

    MenuItemSpritePem* home = MenuItemSpritePem::createMenuItemSpritePem(
        GamePictures::sprite("comm_mainBtn.png"), this, &PhotoAlbumGame::gobackMain, true, kButtonInterval, true);
    const eng::Size homeSize = home->boundingBox().size;
    home->setPosition(v.origin.x + homeSize.width / 2.f + 25.f, v.top() - homeSize.height / 2.f - 25.f);
    homeMenu = eng::Menu::createWithItems({home});
    homeMenu->setPosition(eng::Vec2());
    addChild(homeMenu, kHomeMenuZ);

    initFramePhotos();
    initWaitPhotos();

    scheduleOnce(eng::scheduleSelector(&PhotoAlbumGame::enableAdmobAndCleanUpTexture), kSettle);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

eng::Rect PhotoAlbumGame::getFrameRectByIdx(int frame) {
    switch (frame) {
        case 1: return {189, 208, 160, 160};
        case 2: return {496, 189, 158, 180};
        case 3: return {286, 448, 206, 268};
        case 4: return {460, 803, 136, 164};
        case 5: return {154, 790, 150, 168};
        // hangInFrame would scale a photo to nothing with this rectangle, so it needs a frame from
        // 1 to 5.
        default: return {};
    }
}

void PhotoAlbumGame::initFramePhotos() {
    for (int f = 1; f <= kFrames; ++f) {
        const eng::Rect r = getFrameRectByIdx(f);
        const std::string file = PhotosLocationHander::getPhotoNameWithFrameIdx(f);
        // A photo file that cannot be shown leaves its frame empty.
        PhotoSprite* photo = file.empty() ? nullptr : PhotoSprite::create(file.c_str(), false, f);
        if (photo) {
            hangInFrame(photo, r);
            addChild(photo, kFramedZ);
            continue;
        }
        if (!file.empty()) eng::engineLog("PhotoAlbumGame: the photo of frame %d cannot be shown", f);
        // dropWaitingPhoto finds an empty frame by this node's box, so without it the frame could
        // not take a photo.
        if (TempFrameNode* placeholder = TempFrameNode::create(f)) {
            placeholder->setPosition(r.origin);
            placeholder->setContentSize(r.size);
            addChild(placeholder, kPlaceholderZ);
        }
    }
}

void PhotoAlbumGame::initWaitPhotos() {
    const minigame::Visible v = minigame::visible();
    PhotoSprite* last = nullptr;
    // k counts the photos shown and slot the stored places, so empty slots leave no gaps in the
    // fan. With slots 2 and 5 filled, k is 0 and 1: 140 and 70 left of centre, at heights 100 and
    // 110, turned -10 and -5 degrees, at z 9 and 10.
    int k = 0;
    for (int slot = 1; slot <= kFrames; ++slot) {
        const std::string file = PhotosLocationHander::getPhotoNameWithWaitIdx(slot);
        if (file.empty()) continue;
        PhotoSprite* photo = PhotoSprite::create(file.c_str(), true, slot);
        if (!photo) {
            eng::engineLog("PhotoAlbumGame: the waiting photo %d cannot be shown", slot);
            continue;
        }
        photo->setScale(kWaitScale);
        // Kept on the photo so that flyBackToFan and restoreWaitZorder can put it back after a
        // failed drop.
        photo->waitPosition = eng::Vec2(v.centreX() + static_cast<float>((k - 2) * 70),
                                        kFanY - static_cast<float>(std::abs(2 - k) * 10));
        photo->waitRotation = static_cast<float>((k - 2) * 5);
        photo->waitZOrder = kFirstWaitZ + k;
        photo->setPosition(photo->waitPosition);
        photo->setRotation(photo->waitRotation);
        addChild(photo, photo->waitZOrder);

        eng::Sprite* frame = GamePictures::sprite("pag_frame.png");
        const eng::Size size = photo->getContentSize();
        frame->setPosition(size.width / 2.f, size.height / 2.f);
        frame->setScaleX((size.width + 10.f) / 210.f);
        frame->setScaleY((size.height + 10.f) / 300.f);
        if (eng::Texture* texture = frame->getTexture()) {
            // The minifying filter set next reads the mipmap levels, so they have to exist first.
            texture->generateMipmap();
            texture->setTexParameters({eng::TexFilter::LINEAR_MIPMAP_LINEAR, eng::TexFilter::LINEAR,
                                       eng::TexWrap::CLAMP_TO_EDGE, eng::TexWrap::CLAMP_TO_EDGE});
        }
        photo->addChild(frame, 1);
        last = photo;
        ++k;
    }
    hasWaitPhoto = k > 0;
    // The last photo added has the highest z of the fan. Its pulse ends at 0.30, equal to
    // kWaitScale, and repeats every 6.2 seconds until waitToFrame stops it.
    if (!last) return;
    // The newest photo beckons.
    last->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(0.6f), eng::ScaleTo::create(0.1f, 0.33f), eng::ScaleTo::create(0.1f, 0.28f),
        eng::ScaleTo::create(0.1f, 0.32f), eng::ScaleTo::create(0.1f, 0.29f), eng::ScaleTo::create(0.1f, 0.31f),
        eng::ScaleTo::create(0.1f, 0.30f), eng::DelayTime::create(5.f))));
}

bool PhotoAlbumGame::checkWaitIsTouched(const PhotoSprite* photo, const eng::Vec2& point) {
    // A tilted photo leaves empty corners inside its upright bounding box. The box rules out
    // distant points; the node-space test then undoes rotation and scale, and a point exactly on
    // the edge counts as outside.
    if (!photo->boundingBox().containsPoint(point)) return false;
    const eng::Vec2 local = photo->convertToNodeSpace(point);
    const eng::Size size = photo->getContentSize();
    return local.x > 0.f && local.x < size.width && local.y > 0.f && local.y < size.height;
}

bool PhotoAlbumGame::waitToFrame(PhotoSprite* photo, int frame) {
    // photoIdx still holds the waiting slot here and becomes the frame number once the move is
    // recorded. On failure the sprite is untouched, so the caller can send it back to the fan.
    if (!PhotosLocationHander::moveWaitToFrame(photo->photoIdx, frame)) {
        eng::engineLog("PhotoAlbumGame: waiting photo %d stays out of frame %d", photo->photoIdx, frame);
        return false;
    }
    // Ends the pulse and the straightening, which would otherwise go on changing the scale and
    // angle set below.
    photo->stopAllActions();
    photo->removeAllChildren();
    photo->isWait = false;
    photo->photoIdx = frame;
    photo->setRotation(0.f);
    hangInFrame(photo, getFrameRectByIdx(frame));
    reorderChild(photo, kFramedZ);

    NQAudio::sound.play("Photo:photo_006");
    if (eng::ParticleSystem* done = eng::ParticleSystem::create("done.plist")) {
        done->setScale(photo->getScale());
        done->setPosition(photo->getPosition());
        done->setAutoRemoveOnFinish(true);
        addChild(done, kEffectZ);
    }
    NQAudio::sound.play("Photo:photo_003");
    return true;
}

// Last step of the flight back: the photo leaves the dragging z for its place in the fan, and
// touches are accepted again.
void PhotoAlbumGame::restoreWaitZorder(eng::Node* node) {
    if (auto* photo = dynamic_cast<PhotoSprite*>(node)) reorderChild(photo, photo->waitZOrder);
    photoSpriteInAction = false;
}

void PhotoAlbumGame::nonePhotoSpriteInActionRunning() { photoSpriteInAction = false; }

void PhotoAlbumGame::enableAdmobAndCleanUpTexture(float) {
    // Left within its first moments: no greeting over the hub.
    if (isLeaving) return;
    setBackKeyEnabled(true);
    eng::TextureCache::getInstance().removeUnusedTextures();
    NQAudio::sound.play(hasWaitPhoto ? "Photo:photo_001" : "Photo:photo_002");
}

// isLeaving also keeps the settling callback from turning the back key on again if the player
// leaves before it runs.
void PhotoAlbumGame::gobackMain() {
    if (isLeaving) return;
    setBackKeyEnabled(false);
    MiniGameController::gobackMainScene(false);
    isLeaving = true;
}

void PhotoAlbumGame::gobackMain(eng::Ref*) { gobackMain(); }

void PhotoAlbumGame::backKeyPressed() {
    // A photo view stays a child until its closing animation is over, so the key does not leave
    // the album during that time either.
    for (eng::Node* child : getChildren())
        if (dynamic_cast<PhotoView*>(child)) return;
    gobackMain();
    NQAudio::sound.play("Common:button03");
}

void PhotoAlbumGame::onPhotoViewClose() { homeMenu->setVisible(true); }
