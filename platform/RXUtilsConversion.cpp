/*
 * Converts between design units and screen units with the scale and viewport of the director's
 * current view. Positions take in the viewport's origin and an alignment, while widths and heights
 * are scaled alone.
 */
#include "engine/director/Director.h"
#include "platform/RXUtils.h"
#include "platform/ScreenConversion.h"

namespace {
// Asked for again on each conversion, so a changed scale or viewport counts from the next call.
const eng::View& view() { return eng::Director::getInstance().getView(); }
}  // namespace

int RXUtils::design2RuntimeX(int x, RXAlignment align) {
    return screenconversion::designToScreen(x, view().getScaleX(), view().getViewport().origin.x, align);
}

int RXUtils::design2RuntimeY(int y, RXAlignment align) {
    return screenconversion::designToScreen(y, view().getScaleY(), view().getViewport().origin.y, align);
}

int RXUtils::design2RuntimeW(int w) { return screenconversion::scaleToScreen(w, view().getScaleX()); }

int RXUtils::design2RuntimeH(int h) { return screenconversion::scaleToScreen(h, view().getScaleY()); }

float RXUtils::runtime2DesignW(int w) { return screenconversion::screenToDesign(w, view().getScaleX()); }

float RXUtils::runtime2DesignH(int h) { return screenconversion::screenToDesign(h, view().getScaleY()); }
