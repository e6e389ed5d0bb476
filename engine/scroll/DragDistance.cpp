/*
 * Multiplies design points by the mean of the view's two scales and divides by the dpi, so drags
 * are judged in inches.
 */
#include "engine/scroll/DragDistance.h"

#include "engine/device/Device.h"
#include "engine/director/Director.h"

namespace eng {

float pointsToInches(float points) {
    const View& view = Director::getInstance().getView();
    return points * (view.getScaleX() + view.getScaleY()) / 2.f / static_cast<float>(Device::getDPI());
}

bool isBeyondDragThreshold(const Vec2& delta) { return pointsToInches(delta.length()) > kDragThresholdInches; }

}  // namespace eng
