/*
 * Shows one photo in a modal pop-up and offers closing, sharing and saving it to the album.
 * initWithPhotoImage takes a parentless sprite, scales it to cover the window and builds the
 * buttons around it. Saving renders the photo to a file, enters it in the waiting index, then
 * plays a book animation with a small copy flying into it; the save button stays disabled until
 * that ends. Closing tells the delegate at once, while the view itself leaves its parent after a
 * short animation.
 */
#include "frame/PhotoView.h"

#include <algorithm>

#include "app/MenuItemSpritePem.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/FinishCreate.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/PhotoViewDelegate.h"
#include "frame/PhotosLocationHander.h"
#include "platform/JNICommon.h"

namespace {

constexpr double kButtonInterval = 0.4;
constexpr float kPopTime = 0.2f;
constexpr float kPopScale = 1.1f;
// The copy's frame picture is drawn for a photo of this size.
constexpr float kCopyFrameWidth = 210.f;
constexpr float kCopyFrameHeight = 300.f;

// A missing picture leaves an empty sprite in its place, so the view still
// builds (the engine has logged the file).
eng::Sprite* picture(const char* name) {
    eng::Sprite* s = eng::Sprite::create(name);
    return s ? s : eng::Sprite::create();
}

eng::Vec2 visibleCentre() {
    eng::Director& d = eng::Director::getInstance();
    const eng::Size size = d.getVisibleSize();
    return d.getVisibleOrigin() + eng::Vec2(size.width / 2.f, size.height / 2.f);
}

}  // namespace

PhotoView* PhotoView::create(eng::Sprite* photo, bool canSave) {
    auto* view = new PhotoView();
    return eng::finishCreate(view, view->initWithPhotoImage(photo, canSave));
}

PhotoView::~PhotoView() {
    eng::TextureCache::getInstance().removeUnusedTextures();
    // bookLoads_ counts the successful loads in showBook, one possible per save, so that each is
    // matched by one removal.
    for (; bookLoads_ > 0; --bookLoads_) eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(kBookFile);
}

bool PhotoView::initWithPhotoImage(eng::Sprite* photo, bool canSave) {
    // Both sizes are divisors in the cover scale below.
    if (!photo || photo->getContentSize().width <= 0.f || photo->getContentSize().height <= 0.f) {
        eng::engineLog("PhotoView: no photo to show");
        return false;
    }
    // A node can have one parent, so a photo on show elsewhere has to be copied by the caller, as
    // openPhotoView does.
    if (photo->getParent()) {
        eng::engineLog("PhotoView: the photo is shown elsewhere already");
        return false;
    }
    if (!eng::LayerColor::initWithColor(eng::Color4B(0, 0, 0, 135))) return false;

    delegate = nullptr;
    showAdmobOnClose = false;
    JNICommon::hiddenAdmob();
    setBackKeyEnabled(true);
    setTouchEnabled(true);

    const eng::Vec2 centre = visibleCentre();
    const eng::Size photoSize = photo->getContentSize();
    // The larger ratio fills the window in both directions and lets the other side overflow. A 640
    // x 960 photo gives max(0.652, 0.658) = 0.658 and is shown about 421 x 632, some 2 units wider
    // than the window on either side.
    photoScale_ = std::max(kWindowWidth / photoSize.width, kWindowHeight / photoSize.height);
    photoSprite = photo;
    photoSprite->setScale(photoScale_);
    photoSprite->setPosition(centre);
    addChild(photoSprite, 0);

    // The corner of the window, for the shared picture.
    markSprite = eng::Sprite::create();
    // Cancels the scale inherited from the photo, so the mark keeps its own size on screen.
    markSprite->setScale(1.f / photoScale_);
    const eng::Rect b = photoSprite->boundingBox();
    const eng::Rect m = markSprite->boundingBox();
    // Puts the mark in the window's lower right corner, in the photo's unscaled units, hence the
    // division by the scale. For the 640 x 960 photo x is (421.3 + 417) / 2 / 0.658, about 637,
    // and y is 0 because the height fits exactly.
    markSprite->setPosition(((b.size.width + kWindowWidth) / 2.f) / photoScale_ - m.size.width / 2.f,
                            ((b.size.height - kWindowHeight) / 2.f) / photoScale_ + m.size.height / 2.f);
    photoSprite->addChild(markSprite);

    eng::Sprite* frame = picture("pv_frame.png");
    frame->setPosition(centre);
    addChild(frame, 1);
    const eng::Rect f = frame->boundingBox();

    closeBtn_ = MenuItemSpritePem::createMenuItemSpritePem(picture("pv_close.png"), this, &PhotoView::close, true,
                                                           kButtonInterval, false);
    const eng::Size closeSize = closeBtn_->boundingBox().size;
    closeBtn_->setPosition(f.getMaxX() - closeSize.width / 2.f - 25.f, f.getMaxY() - closeSize.height / 2.f - 10.f);

    const bool chinese = eng::Device::getCurrentLanguage() == eng::LanguageType::Chinese;
    shareBtn_ = MenuItemSpritePem::createMenuItemSpritePem(picture(chinese ? "pv_share_cn.png" : "pv_share.png"), this,
                                                           &PhotoView::share, true, kButtonInterval, true);

    menu_ = eng::Menu::createWithItems({closeBtn_, shareBtn_});
    menu_->setTouchPriority(kTouchPriority);
    // At zero, the buttons can be placed in the view's own units, using the frame's box.
    menu_->setPosition(eng::Vec2());
    addChild(menu_, 2);

    // Without canSave the button stays null, which enableSaveLocationBtn and savePhotoToLocation
    // check for.
    if (canSave) {
        saveLocationBtn = MenuItemSpritePem::createMenuItemSpritePem(
            picture(chinese ? "pv_slocation_cn.png" : "pv_slocation.png"), this, &PhotoView::savePhotoToLocation,
            true, kButtonInterval, false);
        const eng::Size saveSize = saveLocationBtn->boundingBox().size;
        saveLocationBtn->setPosition(f.getMaxX() - saveSize.width / 2.f - 30.f,
                                     f.getMinY() + saveSize.height / 2.f + 25.f);
        menu_->addChild(saveLocationBtn);
    }

    shareBtn_->setPosition(f.getMidX(), f.getMinY() + 40.f);

    // The view starts a tenth too large and settles to full size in 0.2 seconds; the burst waits
    // for that.
    setScale(kPopScale);
    runAction(eng::Sequence::create(eng::ScaleTo::create(kPopTime, 1.f),
                                    eng::CallFunc::create(this, &PhotoView::showEffect)));
    return true;
}

void PhotoView::showEffect() {
    eng::ParticleSystem* burst = eng::ParticleSystem::create("paizhao.plist");
    if (!burst) return;
    burst->setPosition(visibleCentre());
    addChild(burst, 66);
}

void PhotoView::registerWithTouchDispatcher() {
    // The view claims each touch in touchBegan and swallows it, so the layers below do not react
    // while it is open.
    eng::Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority, true);
}

bool PhotoView::touchBegan(eng::Touch*) { return true; }

void PhotoView::backKeyPressed() { close(nullptr); }

void PhotoView::close(eng::Ref*) {
    // A second close (a handler re-entering, a late tap) has nothing to add.
    if (closing_) return;
    closing_ = true;
    // The listener may drop the last reference to the view, and members are still used after that
    // call.
    eng::RefGuard keep(this);
    setBackKeyEnabled(false);
    JNICommon::showInterstitial(0);
    hidden();
    // The listener is told while the view is still a child of its parent, since hidden has only
    // started the closing animation.
    if (PhotoViewDelegate* listener = delegate) {
        listener->onPhotoViewClose();
        delegate = nullptr;
    }
}

void PhotoView::hidden() {
    runAction(eng::Sequence::create(eng::ScaleTo::create(kPopTime, kPopScale), eng::RemoveSelf::create()));
    if (showAdmobOnClose) JNICommon::showAdmob();
    NQAudio::sound.play("Common:close");
}

// The service gets the whole photo, not just the part in the window, so the mark moves to the
// photo's own lower right corner for the call: x 640 for a 640 x 960 photo instead of about 637.
// It goes back as soon as the service returns, so the new place holds only during the call.
void PhotoView::handOver(void (*service)(eng::Node*)) {
    const eng::Vec2 markAt = markSprite->getPosition();
    const eng::Rect b = photoSprite->boundingBox();
    const eng::Rect m = markSprite->boundingBox();
    const float s = photoSprite->getScale();
    markSprite->setPosition(b.size.width / s - m.size.width / 2.f, m.size.height / 2.f);
    service(photoSprite);
    markSprite->setPosition(markAt);
}

void PhotoView::share(eng::Ref*) { handOver(&JNICommon::shareByActivityView); }

void PhotoView::mail(eng::Ref*) { handOver(&JNICommon::sendMail); }

void PhotoView::photos(eng::Ref*) { handOver(&JNICommon::saveAlbum); }

void PhotoView::enableSaveLocationBtn() {
    if (saveLocationBtn) saveLocationBtn->setEnabled(true);
}

bool PhotoView::writePhoto(const std::string& path) {
    // The photo as the view shows it, whole, without the mark.
    const eng::Rect b = photoSprite->boundingBox();
    // The file has the size shown in the view, not that of the source picture, with fractions cut
    // off: 640 x 960 becomes 421 x 632. A side below one unit gives 0 and no file.
    const int width = static_cast<int>(b.size.width);
    const int height = static_cast<int>(b.size.height);
    eng::RenderTexture* target = width > 0 && height > 0 ? eng::RenderTexture::create(width, height) : nullptr;
    if (!target) return false;
    markSprite->setVisible(false);
    const eng::Vec2 at = photoSprite->getPosition();
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    // Moves the photo's lower left corner to the origin of the render target, so that the whole
    // picture lands inside it; the old position returns after the drawing.
    photoSprite->setPosition(b.size.width / 2.f, b.size.height / 2.f);
    target->visitNode(photoSprite);
    target->end();
    markSprite->setVisible(true);
    photoSprite->setPosition(at);
    // The engine writes a temporary file and renames it into place.
    return target->saveToFile(path);
}

void PhotoView::savePhotoToLocation(eng::Ref*) {
    if (!saveLocationBtn) return;
    // Blocks a second save while one is running. The failure paths enable the button again at
    // once; after a success showBook does so when its animation ends.
    saveLocationBtn->setEnabled(false);
    const int number = PhotosLocationHander::getPhotoWaitAbleIdx();
    const std::string path = PhotosLocationHander::getPhotoNameWithAbleIdx(number);
    // The file is written before the index entry, so the index does not gain a photo whose file
    // failed. If the index then fails, the file stays but is not listed.
    if (!writePhoto(path)) {
        eng::engineLog("PhotoView: the photo cannot be written to %s", path.c_str());
        enableSaveLocationBtn();
        return;
    }
    if (!PhotosLocationHander::addWaitIdx(number)) {
        eng::engineLog("PhotoView: photo %i is written but the album index is not; not saved", number);
        enableSaveLocationBtn();
        return;
    }
    NQAudio::sound.play("Photo:photo_004");
    // The book is set up first because its position is the target of the copy.
    flyCopyTo(showBook());
}

eng::Vec2 PhotoView::showBook() {
    const eng::Vec2 origin = eng::Director::getInstance().getVisibleOrigin();
    if (eng::ArmatureDataManager::getInstance().addArmatureFileInfo(kBookFile)) ++bookLoads_;
    eng::Armature* book = eng::Armature::create("book");
    if (!book) {
        // Without the book the button still comes back when it would have.
        runAction(eng::Sequence::create(eng::DelayTime::create(1.8f),
                                        eng::CallFunc::create(this, &PhotoView::enableSaveLocationBtn)));
        return origin + eng::Vec2(10.f, 10.f);
    }
    book->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Size k = book->boundingBox().size;
    // Centres the book so that its edges keep 10 units from the lower left corner of the visible
    // area.
    book->setPosition(origin + eng::Vec2(k.width / 2.f + 10.f, k.height / 2.f + 10.f));
    book->setOpacity(0);
    book->getAnimation()->playByIndex(0);
    addChild(book, 3);
    // Fading in, waiting and fading out take 0.5 + 0.8 + 0.5 = 1.8 seconds, the same delay as
    // without a book. The button is enabled before the book removes itself.
    book->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::DelayTime::create(0.8f),
                                          eng::FadeOut::create(0.5f),
                                          eng::CallFunc::create(this, &PhotoView::enableSaveLocationBtn),
                                          eng::RemoveSelf::create()));
    return book->getPosition();
}

void PhotoView::flyCopyTo(const eng::Vec2& target) {
    eng::Sprite* copy = eng::Sprite::createWithTexture(photoSprite->getTexture(), photoSprite->getTextureRect());
    // The copy is decoration: without it the photo is still saved and the button still comes back.
    if (!copy) return;
    // A render texture's picture is flipped to show upright; so is the copy.
    copy->setFlipX(photoSprite->isFlipX());
    copy->setFlipY(photoSprite->isFlipY());
    copy->setPosition(photoSprite->getPosition());
    copy->setScale(0.3f);
    copy->setVisible(false);
    addChild(copy, 3);

    const eng::Size size = copy->getContentSize();
    eng::Sprite* frame = picture("pag_frame.png");
    frame->setPosition(size.width / 2.f, size.height / 2.f);
    // The border is sized in the copy's unscaled units, 10 more than the photo in each direction:
    // a 640 wide photo gives 650 / 210, about 3.1. As a child it shrinks and spins with the copy.
    frame->setScaleX((size.width + 10.f) / kCopyFrameWidth);
    frame->setScaleY((size.height + 10.f) / kCopyFrameHeight);
    copy->addChild(frame, 1);

    // Timed to the book: the copy appears after 0.5 seconds, when the book has faded in, and flies
    // for 0.8 seconds with three full turns, arriving as the book begins to fade out.
    copy->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f), eng::Show::create(),
        eng::Spawn::create(eng::ScaleTo::create(0.8f, 0.1f), eng::MoveTo::create(0.8f, target),
                           eng::RotateTo::create(0.8f, 1080.f)),
        eng::RemoveSelf::create()));
}
