/*
 * Ad and start-up calls are turned into short texts and sent to Java through callaction_void or
 * callaction_retstr, each under its own action number. The start flag, the ads-disabled flag and
 * the interstitial counter are statics that these methods share. Of the ad calls, showAds alone
 * insists that start has run. The start-up, resume and play-button entry points all end in the
 * counting showChartboost overload, which decides whether a request goes out now.
 */
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/storage/UserDefault.h"
#include "platform/RXUtils.h"
#include "platform/RequestText.h"
#include "platform/ScreenConversion.h"

using requesttext::field;
using requesttext::flag;

bool RXUtils::s_isStarted = false;
bool RXUtils::s_adsDisabled = false;
int RXUtils::s_interstitialCallCount = 0;

namespace {
eng::UserDefault& store() { return eng::UserDefault::getInstance(); }
}  // namespace

// Start-up and settings.

void RXUtils::start(const char*, unsigned int) {
    s_isStarted = true;
    // It takes two starts to clear the first-run state. On the first, "_firstRun2" is absent and
    // reads true, so just that key is written and isFirstRunAfterInstall stays true for the whole
    // session. The second start finds "_firstRun2" false and writes "_firstRun" as false.
    if (store().getBoolForKey("_firstRun2", true)) {
        store().setBoolForKey("_firstRun2", false);
    } else {
        store().setBoolForKey("_firstRun", false);
    }
    store().flush();
}

bool RXUtils::requireStarted() {
    if (s_isStarted) return true;
    eng::engineLog("please call RXUtils::start(xxx, xxx).");
    eng::Director::getInstance().end();
    return false;
}

bool RXUtils::isFirstRunAfterInstall() { return store().getBoolForKey("_firstRun", true); }

void RXUtils::setTovakNativeAndroidVersion(int version) {
    std::string text = requesttext::format("%d", version);
    if (!requesttext::fits(text, 5, "setTovakNativeAndroidVersion")) return;
    // Stored without a flush; the next flush takes it along.
    if (callaction_retstr(136, text.c_str()) == "Y") store().setIntegerForKey("IsNewTovakAndroidNativeVersion", 1);
}

bool RXUtils::isUseNewAndroidAdRule() { return store().getIntegerForKey("IsNewTovakAndroidNativeVersion", 0) == 1; }

void RXUtils::setAdsDisabled(bool disabled) { s_adsDisabled = disabled; }

bool RXUtils::isAdsDisabled() { return s_adsDisabled; }

// Banner ads.

void RXUtils::showAds(const char* id, char type, int x, int y, int w, int h, RXAlignment align,
                      const eng::Point& offset) {
    if (!requireStarted()) return;
    if (s_adsDisabled) return;
    // Negative positions and sizes of zero or less skip the scaling and reach Java unchanged. The
    // offset is scaled whatever its sign.
    if (x >= 0) x = design2RuntimeX(x, align);
    if (y >= 0) y = design2RuntimeY(y, align);
    if (w > 0) w = design2RuntimeW(w);
    if (h > 0) h = design2RuntimeH(h);
    int ox = design2RuntimeW(screenconversion::truncate(offset.x));
    int oy = design2RuntimeH(screenconversion::truncate(offset.y));
    std::string ident = field(id);
    // Java receives eight fields joined by commas, so a comma inside the type or the id would
    // shift the rest: an id "a,b" would make nine fields.
    if (!requesttext::separableChar(type, ',', "showAds") || !requesttext::separable({ident}, ',', "showAds")) return;
    std::string text = requesttext::format("%c,%d,%d,%d,%d,%s,%d,%d", type, x, y, w, h, ident.c_str(), ox, oy);
    if (!requesttext::fits(text, 255, "showAds")) return;
    callaction_void(12, text.c_str());
}

void RXUtils::hideAds() { callaction_void(13, ""); }

bool RXUtils::isAdsVisible() { return callaction_retstr(36, "") == "Y"; }

bool RXUtils::isAdsReallyVisible() { return callaction_retstr(57, "") == "Y"; }

eng::Size RXUtils::getAdsSize(char type) {
    // The type travels as a one-character string, and a zero character would make that string
    // empty.
    if (type == '\0') {
        eng::engineLog("RXUtils::getAdsSize: no ad type given");
        return {};
    }
    const char text[2] = {type, '\0'};
    float w = 0.f;
    float h = 0.f;
    parsePositionCString(callaction_retstr(102, text).c_str(), w, h);
    return {runtime2DesignW(screenconversion::truncate(w)), runtime2DesignH(screenconversion::truncate(h))};
}

// Interstitials.

void RXUtils::prepareAdsFullScreen(const char* text) {
    if (s_adsDisabled) return;
    callaction_void(41, field(text).c_str());
}

void RXUtils::showAdsFullScreen() {
    if (s_adsDisabled) return;
    callaction_void(42, "");
}

void RXUtils::showChartboost(RXChartboostLocation location) {
    // The location is sent as one digit: 3 becomes "3", while 10 would become the character after
    // '9'. The ads-disabled flag is not tested here because callaction_void drops action 31
    // itself.
    if (location < 0 || location > 9) {
        eng::engineLog("RXUtils::showChartboost: location %d is not one digit, not sent", static_cast<int>(location));
        return;
    }
    const char text[2] = {static_cast<char>('0' + location), '\0'};
    callaction_void(31, text);
}

void RXUtils::showChartboost(int interval, bool showNow, bool force, RXChartboostLocation location) {
    if (s_adsDisabled && !force) return;
    ++s_interstitialCallCount;
    // With an interval of 3, two calls just count and the third sends the request and restarts at
    // 0. showNow or force sends at once and also restarts the count. The counter is at least 1
    // here, so an interval of 0 never matches.
    if (s_interstitialCallCount == interval || force || showNow) {
        showChartboost(location);
        s_interstitialCallCount = 0;
    }
}

void RXUtils::showChartboostOnAppStartup(bool skip, bool showNow, bool force, int interval) {
    if (skip) return;
    showChartboost(interval, showNow, force, kRXChartboostStartupOrPlay);
}

void RXUtils::showChartboostOnAppResume(bool showNow, bool force, int interval) {
    showChartboost(interval, showNow, force, kRXChartboostResume);
}

void RXUtils::showChartboostOnPlayButton(bool, bool showNow, bool force, int interval) {
    if (!canClick("playClick", 3000)) return;
    // The flag is read before it is cleared, so the first accepted press asks for no ad and later
    // ones do.
    if (!store().getBoolForKey("isFirstPlay", true)) {
        showChartboost(interval, showNow, force, kRXChartboostStartupOrPlay);
    }
    if (store().getBoolForKey("isFirstPlay", true)) {
        store().setBoolForKey("isFirstPlay", false);
        store().flush();
    }
}

void RXUtils::showTovakCrossInterstitial() {
    if (s_adsDisabled) return;
    callaction_void(135, "");
}

void RXUtils::setUseReplacementInterstitial(bool use) { callaction_void(143, flag(use)); }

void RXUtils::setChartboostParentControlEnabled() { callaction_void(97, ""); }
