/*
 * Puts the shared static state of RXUtils back to fixed values and releases what it holds; with
 * the click times emptied, the next click on a key counts at once.
 */
#include "platform/RXUtils.h"

void RXUtils::reset() {
    eng::safeRelease(s_listenerTarget);
    s_listenerSelector = nullptr;
    s_pending.reset();
    s_isStarted = false;
    s_adsDisabled = false;
    s_deviceType.clear();
    s_isIPhone5 = -2;
    s_isLowPerformanceDevice = -2;
    s_isIosLowPerformanceDevice = -1;
    s_interstitialCallCount = 0;
    s_platformStoreName.clear();
    s_channel.clear();
    s_lastClicks.clear();
    resetAudio();
    releaseLastScreenShot();
}
