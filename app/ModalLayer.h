#pragma once

#include <cstdint>

#include "engine/scene/LayerColor.h"

// The pop-ups' common ground: black at alpha 135 over the whole screen,
// every touch that begins claimed and swallowed ahead of the default menus,
// a small zoom in on opening and out on closing, and the pictures nothing
// else holds dropped when the pop-up goes.
class ModalLayer : public eng::LayerColor {
public:
    static constexpr int kTouchPriority = -129;
    static constexpr std::uint8_t kDimAlpha = 135;
    static constexpr float kZoomTime = 0.2f;
    static constexpr float kZoomScale = 1.1f;

    ~ModalLayer() override;

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    // True from the start of the closing animation on.
    bool isClosing() const { return closing_; }

protected:
    // The dim colour layer with touches and the back key on.
    bool initModal();
    // From 1.1 down to 1 in 0.2 s.
    void zoomIn();
    // Back key off, up to 1.1 in 0.2 s, then out of the parent, with
    // "Common:close". Only the first call acts.
    void zoomOutAndRemove();

private:
    bool closing_ = false;
};
