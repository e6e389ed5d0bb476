#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class RXUtilsTimer;

// How a design x or y becomes a screen pixel.
enum RXAlignment : int {
    kRXAlignmentWithOrigin = 0,  // scaled, plus the viewport origin once
    kRXAlignmentScaled = 1,      // scaled only
    kRXAlignmentOriginTwice = 2,  // scaled, plus the viewport origin twice
};

// Where an interstitial is asked for; sent as its digit.
enum RXChartboostLocation : int {
    kRXChartboostFacade = 0,
    kRXChartboostStartupOrPlay = 1,
    kRXChartboostResume = 2,
};

// The listener of a request answered later from the Java side.
using SEL_RXCallback = void (eng::Ref::*)(int tag, const char* value);

template <class T>
SEL_RXCallback rxCallbackSelector(void (T::*method)(int, const char*)) {
    return static_cast<SEL_RXCallback>(method);
}

// The bridge to the Java side: numbered actions with one text each, answers
// as text, callbacks from Java delivered to the last registered listener on
// the next frame; the platform services built on it; and the bridge's own
// audio wrapper. All static, render thread only.
class RXUtils {
public:
    RXUtils() = delete;

    static constexpr unsigned kNoEffect = static_cast<unsigned>(-1);

    // The channel.

    static void callaction_void(int action, const char* text);
    // Registers target and selector as the listener (replacing the previous
    // one, null included) and sends the request; the answer comes through
    // cppcallback with the same tag. The listener is held until it is
    // replaced or has had its answer.
    static void callaction_void_callback(int action, int tag, const char* text, eng::Ref* target,
                                         SEL_RXCallback selector);
    // "" when there is no Java method, no answer or a Java exception.
    static std::string callaction_retstr(int action, const char* text);

    // From the Java side (the exported natives come here). Tag 15 and
    // action 56 are handled at once, as are the actions handleActionCallback
    // knows; any other callback waits for the next frame.
    static void javaCallback(int tag, const std::string& value, int action);
    static std::string javaActionRetString(int action);
    // True when the action was handled here and goes to no listener.
    static bool handleActionCallback(int action);
    static bool hasPendingCallback() { return s_pending.has_value(); }

    // Start-up and settings.

    static void start(const char* appId, unsigned int appKey);
    static bool isFirstRunAfterInstall();
    static void setTovakNativeAndroidVersion(int version);
    static bool isUseNewAndroidAdRule();
    static void setAdsDisabled(bool disabled);
    static bool isAdsDisabled();

    // Banner ads.

    static void showAds(const char* id, char type, int x, int y, int w, int h, RXAlignment align,
                        const eng::Point& offset);
    static void hideAds();
    static bool isAdsVisible();
    static bool isAdsReallyVisible();
    // In design units; (0, 0) when the answer cannot be read.
    static eng::Size getAdsSize(char type);

    // Interstitials.

    static void prepareAdsFullScreen(const char* text);
    static void showAdsFullScreen();
    static void showChartboost(RXChartboostLocation location);
    static void showChartboost(int interval, bool showNow, bool force, RXChartboostLocation location);
    static void showChartboostOnAppStartup(bool skip, bool showNow, bool force, int interval);
    static void showChartboostOnAppResume(bool showNow, bool force, int interval);
    static void showChartboostOnPlayButton(bool unused, bool showNow, bool force, int interval);
    static void showTovakCrossInterstitial();
    static void setUseReplacementInterstitial(bool use);
    static void setChartboostParentControlEnabled();

    // More games, rating, dialogs.

    static void showMoreGameButtonNew(int dx, int dy, int alignA, int alignB, bool flag);
    static void showMoreGameButton(int x, int y, int w, int h, const char* a, const char* b, RXAlignment align,
                                   char c);
    static void hideMoreGameButton();
    static void updateMoreGameData(const char* a, bool b, const char* c);
    static void setMoreGameFolder(const char* folder);
    static void showMoreGameDialog(const char* a, const char* b);
    static bool isMoreGameEnabled();
    static void setMoreGameDialogClickCallbackEnabled(bool enabled);
    static void setRateClickCallbackEnabled(bool enabled);
    static void checkRatingOnStartup(const char* a, const char* b, const char* c, bool d);
    static void promptForRating(const char* a, const char* b, const char* c, bool d);
    static void showMessage(const char* text);
    static void showMessageYesNo(const char* text, int tag, eng::Ref* target, SEL_RXCallback selector);
    static void showAwardDialog(const char* a, const char* b);
    static void showForParentDialog(const char* a, const char* b);

    // Links, mail, sharing, camera, media, notifications, events.

    static void openURL(const char* url);
    // A null address opens the other game's page.
    static void openPlumFable(const char* url);
    static void sendEMail(const char* a, const char* b, const char* c, const char* d);
    static void facebookUploadPhoto(const char* path, const char* b, const char* c);
    static void _facebookUploadPhoto(const char* path, const char* b, const char* c);
    static void showARCamera(int tag, const char* path, bool b1, bool b2, bool b3, bool b4, eng::Ref* target,
                             SEL_RXCallback selector, bool b5, const char* extra);
    static void talkingStartRecord(float f1, float f2, float f3, bool b, float f4, int tag, eng::Ref* target,
                                   SEL_RXCallback selector);
    static void talkingStopRecord();
    static void talkingStartPlayLast(float f, int tag, eng::Ref* target, SEL_RXCallback selector);
    static void talkingStopPlaying(bool b);
    static void clearAllLocalNotifications();
    static void addLocalNotification(const char* text, float delay, bool flag, const char* extra);
    // The arguments after event are texts up to the first null.
    static void umengEvent(const char* event, ...);
    static void umengEvent0(const char* event);
    static void umengEvent1(const char* event, const char* a);

    // Device facts.

    static const std::string& getDeviceType();
    static bool isIPhone5();
    static bool isSmallScreen();
    static bool isLowPerformanceDevice();
    static bool isIosLowPerformanceDevice();
    static float getDeviceOSVersion();
    static bool isIosRetina();
    static int getIOSDisplayScaleTimes();
    static bool isNetworkAvailable();
    static bool backPressed();
    static std::string getTemporaryFolderPath();
    static std::string getPlatformStoreName();
    static std::string getTovakChannel();

    // Design units and screen pixels, in single precision, truncated toward
    // zero; a value that is not a number or out of range gives 0.
    static int design2RuntimeX(int x, RXAlignment align);
    static int design2RuntimeY(int y, RXAlignment align);
    static int design2RuntimeW(int w);
    static int design2RuntimeH(int h);
    static float runtime2DesignW(int w);
    static float runtime2DesignH(int h);

    // Text helpers the requests rely on.

    // "{x,y}": x and y are set only when the text holds a comma.
    static void parsePositionCString(const char* text, float& x, float& y);
    // True when strictly more than ms milliseconds passed since the last
    // accepted click of the key (the first click is always accepted).
    static bool canClick(const char* key, long ms);
    static bool canClick(long ms);
    static long long millisecond();

    // The bridge's audio wrapper.

    static void setVolume0ToMute(bool volume0);
    static bool getIsBGMusicMute();
    static void setIsBGMusicMute(bool mute);
    static bool getIsEffectMute();
    static void setIsEffectMute(bool mute);
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static void playBackgroundMusic(const char* path);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static void pauseMusic();
    static void resumeMusic();
    static unsigned playEffect(const char* key, bool loop);
    static unsigned playEffectForce(const char* key, bool loop);
    static unsigned playEffectByIndex(int index, bool loop);
    static unsigned playEffectForceByIndex(int index, bool loop);
    static void addEffect(const char* key, const char* path);
    static void addEffect(const char* path);
    static void addEffectOnce(const char* path);
    static void releaseEffect(const char* path);
    static int getEffectIndexByKey(const char* key);
    static void stopEffect(unsigned id);
    static void stopAllEffect();
    static void clearEffect();

    // Back to the state of program start (host restart, tests): listener
    // released, pending callback dropped, caches and settings cleared.
    static void reset();

private:
    friend class RXUtilsTimer;

    struct PendingCallback {
        int tag = 0;
        int action = 0;
        std::string value;
    };

    static void deliverPendingCallback();
    static void setListener(eng::Ref* target, SEL_RXCallback selector);
    static bool requireStarted();
    static void resetAudio();

    // Bridge.
    static eng::Ref* s_listenerTarget;  // retained while registered
    static SEL_RXCallback s_listenerSelector;
    static std::optional<PendingCallback> s_pending;
    static RXUtilsTimer* s_timer;

    // Services.
    static bool s_isStarted;
    static bool s_adsDisabled;
    static std::string s_deviceType;
    static int s_isIPhone5;                 // -2 until known
    static int s_isLowPerformanceDevice;    // -2 until known
    static int s_isIosLowPerformanceDevice;  // -1 until known
    static int s_interstitialCallCount;
    static std::string s_platformStoreName;
    static std::string s_channel;
    static std::map<std::string, long long> s_lastClicks;

    // Audio wrapper.
    static int s_bgMusicMute;  // -1 until read from the store
    static int s_effectMute;
    static bool s_volume0Mute;
    static float s_bgMusicVolume;
    static bool s_bgMusicChanged;
    static bool s_bgMusicIsPlaying;
    static std::string s_currentBGMusic;
    static std::vector<std::string> s_effectKeyVector;
    static std::vector<std::string> s_effectVector;
};
