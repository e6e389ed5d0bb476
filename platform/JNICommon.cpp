/*
 * Forwards the scenes' requests to RXUtils. The state it works with here is the banner flag, which
 * lets a show or hide through only when it changes something.
 */
#include "platform/JNICommon.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/notify/NotificationCenter.h"
#include "platform/PlatformSettings.h"
#include "platform/RXUtils.h"

bool JNICommon::s_isBannerShown = false;
CameraCallBackObject* JNICommon::s_cameraListener = nullptr;

namespace {

constexpr const char* kAdmobNotification = "ADMOB_NOTIFICATION";
constexpr char kBannerType = '5';
constexpr float kMinBannerHeight = 120.f;

void postBanner(int state) {
    eng::NotificationCenter::getInstance().postNotification(kAdmobNotification, eng::Integer::create(state));
}

}  // namespace

void JNICommon::showAdmob() {
    if (s_isBannerShown) return;
    // Negative x and y leave the placement to the Java side.
    RXUtils::showAds("", kBannerType, -2, -2, 0, 0, kRXAlignmentWithOrigin, eng::Point(0.f, 0.f));
    postBanner(1);
    // Set after the post, so an observer that runs within the post still reads the old value.
    // hiddenAdmob() keeps the same order.
    s_isBannerShown = true;
}

void JNICommon::hiddenAdmob() {
    if (!s_isBannerShown) return;
    RXUtils::hideAds();
    postBanner(2);
    s_isBannerShown = false;
}

float JNICommon::getAdomHeight() {
    const float h = RXUtils::getAdsSize(kBannerType).height;
    eng::engineLog("getAdomHeight old  = %f", static_cast<double>(h));
    // Raises small or zero heights to the minimum: 90 becomes 120, while 150 stays 150.
    const float result = h < kMinBannerHeight ? kMinBannerHeight : h;
    eng::engineLog("getAdomHeight new  = %f", static_cast<double>(result));
    return result;
}

void JNICommon::showInterstitial(int) { RXUtils::showChartboost(kRXChartboostFacade); }

void JNICommon::showMoreGameButton(int dx, int dy, int alignA, int alignB, bool flag) {
    // Asked at each call, so a change of the setting takes effect at the next request.
    if (!RXUtils::isMoreGameEnabled()) {
        eng::engineLog("moregame disable");
        return;
    }
    RXUtils::showMoreGameButtonNew(dx, dy, alignA, alignB, flag);
}

void JNICommon::hideMoreGameButton() { RXUtils::hideMoreGameButton(); }

void JNICommon::showMoreGameDialog() {
    if (RXUtils::isMoreGameEnabled()) RXUtils::showMoreGameDialog("", "");
}

void JNICommon::showForParentsDialog() {
    RXUtils::showForParentDialog("bId", platformsettings::kForParentsPageAddress);
}

void JNICommon::exitAppConfirm() { RXUtils::callaction_void(16, ""); }

void JNICommon::saveToAppSucess() { RXUtils::showMessage("图片已经保存到相册!"); }

// Sends no hide and posts nothing; it only lets the next showAdmob() through again.
void JNICommon::reset() { s_isBannerShown = false; }
