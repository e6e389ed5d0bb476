/*
 * Derives one scale and a viewport from the frame and design sizes whenever either changes, and
 * uses them to convert between screen pixels and design points.
 */
#include "engine/director/View.h"

#include <algorithm>

namespace eng {

void View::setFrameSize(const Size& size) {
    frameSize_ = size;
    update();
}

void View::setDesignResolutionSize(const Size& design) {
    designSize_ = design;
    update();
}

void View::update() {
    if (!hasDesignResolution() || frameSize_.width <= 0 || frameSize_.height <= 0) {
        scaleX_ = scaleY_ = 1.f;
        viewport_ = Rect(0, 0, frameSize_.width, frameSize_.height);
        return;
    }
    // The larger ratio covers the frame. A 640x1136 design in a 768x1152 frame gives max(1.2,
    // 1.014) = 1.2, a viewport 1363.2 high starting at y = -105.6, a visible height of 960 and a
    // visible origin at y = 88.
    float s = std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    scaleX_ = scaleY_ = s;
    float w = designSize_.width * s;
    float h = designSize_.height * s;
    viewport_ = Rect((frameSize_.width - w) / 2.f, (frameSize_.height - h) / 2.f, w, h);
}

Size View::getVisibleSize() const {
    if (!hasDesignResolution()) return frameSize_;
    return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
}

Vec2 View::getVisibleOrigin() const {
    if (!hasDesignResolution()) return {};
    Size v = getVisibleSize();
    return Vec2((designSize_.width - v.width) / 2.f, (designSize_.height - v.height) / 2.f);
}

Vec2 View::screenToDesign(const Vec2& screen) const {
    // Design y grows upwards, so y is flipped before the viewport offset, which is measured from
    // the bottom, is taken off.
    float glY = frameSize_.height - screen.y;
    return Vec2((screen.x - viewport_.origin.x) / scaleX_, (glY - viewport_.origin.y) / scaleY_);
}

Vec2 View::designToScreen(const Vec2& design) const {
    float x = design.x * scaleX_ + viewport_.origin.x;
    float glY = design.y * scaleY_ + viewport_.origin.y;
    return Vec2(x, frameSize_.height - glY);
}

}  // namespace eng
