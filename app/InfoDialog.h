#pragma once

#include "app/ModalLayer.h"

// A small modal pop-up with a close button and the like-us, contact-us and
// rate-us buttons, whose services do nothing on this platform. Built
// directly (allocate, init, autorelease) by its owner.
class InfoDialog : public ModalLayer {
public:
    bool init() override;
    void backKeyPressed() override;

    // Zooms out and leaves, with "Common:close".
    void hidden();
    void callBackForCloseBtn(eng::Ref* sender = nullptr);
    void callBackForLikeus(eng::Ref* sender = nullptr);
    void callBackForContactus(eng::Ref* sender = nullptr);
    void callBackForRateus(eng::Ref* sender = nullptr);
};
