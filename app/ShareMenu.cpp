/*
 * Builds a framed view of a photo with its buttons and passes the presses on to the platform. The
 * photo is sized first, the frame from the photo and the buttons from the frame, so these steps
 * depend on their order. A caller sets delegate and showAdmobOnClose after create, because the
 * init resets both. The close button and the back key meet in close, which goes through hidden and
 * then calls the delegate.
 */
#include "app/ShareMenu.h"

#include "app/GamePictures.h"
#include "app/MenuItemSpritePem.h"
#include "app/ShareMenuDelegate.h"
#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/scene/FinishCreate.h"
#include "engine/sprites/Sprite.h"
#include "platform/JNICommon.h"

namespace {
constexpr double kDebounce = 0.4;
}  // namespace

ShareMenu* ShareMenu::create(eng::Sprite* photo) {
    auto* menu = new ShareMenu();
    return eng::finishCreate(menu, menu->initWithSharedImage(photo));
}

bool ShareMenu::initWithSharedImage(eng::Sprite* picture) {
    // Written as a negated comparison so that a height that is not a number is refused along with
    // zero and negative ones.
    if (!picture || !(picture->boundingBox().size.height > 0.f)) {
        eng::engineLog("ShareMenu: no photo to share");
        return false;
    }
    if (!initModal()) return false;
    delegate = nullptr;
    showAdmobOnClose = false;
    // Hidden only after the checks that can fail, so a refused photo leaves the banner as it was.
    JNICommon::hiddenAdmob();
    photo = picture;

    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size v = d.getVisibleSize();
    const eng::Vec2 centre(o.x + v.width / 2, o.y + v.height / 2);

    // Brings a photo that arrives at scale 1 to the visible height less 205. With 1152 visible and
    // a photo 1152 tall the scale is 947 / 1152, about 0.82.
    photo->setScale((v.height - kPhotoMargin) / photo->boundingBox().size.height);
    // The frame is 85 taller than the photo (205 less 120). Moving the photo up by 22.5 leaves 20
    // free above it and 65 below, where the 45 tall share button fits with 10 on either side.
    photo->setPosition(centre + eng::Vec2(0, 22.5f));
    addChild(photo, 1);

    // Read again after the scaling; the 50 gives the frame 25 on the left and on the right.
    const eng::Size photoSize = photo->boundingBox().size;
    const eng::Size frameSize(photoSize.width + 50, v.height - kFrameMargin);
    eng::Sprite* bg = GamePictures::sprite("sharem_bg.png", frameSize);
    const eng::Size bgSize = bg->getContentSize();
    bg->setPosition(centre);
    // Width and height are stretched separately, so the frame picture need not have the photo's
    // proportions. A picture without size keeps scale 1 instead of dividing by zero.
    bg->setScaleX(bgSize.width > 0 ? frameSize.width / bgSize.width : 1.f);
    bg->setScaleY(bgSize.height > 0 ? frameSize.height / bgSize.height : 1.f);
    addChild(bg, 0);
    const eng::Rect frame = bg->boundingBox();
    const float frameCentreX = frame.origin.x + frame.size.width / 2;
    const float frameRight = frame.origin.x + frame.size.width;

    MenuItemSpritePem* closeButton = MenuItemSpritePem::createMenuItemSpritePem(
        GamePictures::sprite("sharem_close.png"), this, &ShareMenu::close, true, kDebounce, false);
    closeButton->setPosition(frameRight - 15, frame.origin.y + frame.size.height - 15);

    eng::MenuItemSprite* shareButton = eng::MenuItemSprite::create(
        GamePictures::sprite(GamePictures::localized("sharem_share.png")),
        GamePictures::sprite(GamePictures::localized("sharem_share_sel.png")), nullptr, this, &ShareMenu::share);
    const float shareHeight = shareButton->getContentSize().height;
    // A picture 90 tall gets 0.5. The hidden buttons below take the same scale.
    const float shareScale = shareHeight > 0 ? kShareButtonHeight / shareHeight : 1.f;
    shareButton->setScale(shareScale);
    const float shareY = frame.origin.y + 10 + shareButton->boundingBox().size.height / 2;
    shareButton->setPosition(frameCentreX, shareY);

    // Mail and album saving have nothing behind them here; they stay hidden.
    eng::MenuItem* mailButton = eng::MenuItem::create(this, &ShareMenu::mail);
    eng::MenuItem* photosButton = eng::MenuItem::create(this, &ShareMenu::photos);
    mailButton->setScale(shareScale);
    photosButton->setScale(shareScale);
    mailButton->setPosition(frameCentreX - 8, shareY);
    photosButton->setPosition(frameCentreX + (frameRight - frameCentreX) / 2, shareY);
    mailButton->setVisible(false);
    photosButton->setVisible(false);

    eng::Menu* menu = eng::Menu::createWithItems({closeButton, shareButton, mailButton, photosButton});
    // The layer swallows touches ahead of menus at the default priority, so the buttons need this
    // one to be reached at all.
    menu->setTouchPriority(kTouchPriority);
    menu->setPosition(eng::Vec2());
    addChild(menu, 2);

    zoomIn();
    return true;
}

void ShareMenu::backKeyPressed() { close(); }

void ShareMenu::close(eng::Ref*) {
    // Without this a second press during the zoom out would ask for another interstitial.
    if (isClosing()) return;
    setBackKeyEnabled(false);
    JNICommon::showInterstitial(0);
    hidden();
    if (delegate) {
        ShareMenuDelegate* listener = delegate;
        // Cleared before the call, so the listener is told once even if it calls back into the
        // menu.
        delegate = nullptr;
        listener->callBackForClose();
    }
}

// Closes without an interstitial and without telling the delegate, which are left to close.
void ShareMenu::hidden() {
    // Read before zoomOutAndRemove sets the closing state; read afterwards it would be true each
    // time and the banner would stay hidden.
    const bool wasClosing = isClosing();
    zoomOutAndRemove();
    if (!wasClosing && showAdmobOnClose) JNICommon::showAdmob();
}

void ShareMenu::share(eng::Ref*) {
    NQAudio::sound.play("Common:button03");
    JNICommon::shareByActivityView(photo);
}

void ShareMenu::mail(eng::Ref*) {
    NQAudio::sound.play("Common:button03");
    JNICommon::sendMail(photo);
}

void ShareMenu::photos(eng::Ref*) {
    NQAudio::sound.play("Common:button03");
    JNICommon::saveAlbum(photo);
}
