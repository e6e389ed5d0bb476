#pragma once

#include "app/ModalLayer.h"

namespace eng {
class Sprite;
}

class ShareMenuDelegate;

// The pop-up that shows the photographed room in a frame and offers to
// share it. The banner is hidden while it is open; closing asks for an
// interstitial, brings the banner back when asked to and tells the delegate.
class ShareMenu : public ModalLayer {
public:
    // Points of the visible height left free by the photo and the frame.
    static constexpr float kPhotoMargin = 205.f;
    static constexpr float kFrameMargin = 120.f;
    static constexpr float kShareButtonHeight = 45.f;

    // Null when the pop-up cannot be built (no photo, or one of no height);
    // the caller then shows what it hid for the photograph again.
    static ShareMenu* create(eng::Sprite* photo);
    virtual bool initWithSharedImage(eng::Sprite* photo);

    void backKeyPressed() override;

    // The close button and the back key; a menu already closing stays as it is.
    void close(eng::Ref* sender = nullptr);
    void hidden();
    void share(eng::Ref* sender = nullptr);
    void mail(eng::Ref* sender = nullptr);
    void photos(eng::Ref* sender = nullptr);

    eng::Sprite* getPhoto() const { return photo; }

    ShareMenuDelegate* delegate = nullptr;
    bool showAdmobOnClose = false;

private:
    eng::Sprite* photo = nullptr;
};
