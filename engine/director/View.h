#pragma once

#include "engine/base/Geometry.h"

namespace eng {

// The window's frame in pixels and the design resolution it shows. With the
// no-border policy the design is scaled to cover the frame and the overflow
// is cut off equally on both sides.
class View {
public:
    void setFrameSize(const Size& size);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(const Size& design);
    const Size& getDesignResolutionSize() const { return designSize_; }
    bool hasDesignResolution() const { return designSize_.width > 0 && designSize_.height > 0; }

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The design area in frame pixels; origin may be negative (cut off).
    const Rect& getViewport() const { return viewport_; }
    Vec2 getVisibleOrigin() const;
    Size getVisibleSize() const;

    // Screen pixels have their origin at the top left, y down.
    Vec2 screenToDesign(const Vec2& screen) const;
    Vec2 designToScreen(const Vec2& design) const;

private:
    void update();

    Size frameSize_;
    Size designSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    Rect viewport_;
};

}  // namespace eng
