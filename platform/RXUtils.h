#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {
class Array;
class Image;
class Node;
class RenderTexture;
class Scene;
class String;
class Texture;
}  // namespace eng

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

    // Device, file, string and time utilities.

    // Scenes, time, randomness. A non-zero t fades through black for t
    // seconds; the replacement takes effect on the next frame.
    static void showScene(eng::Scene* scene, float t);
    // Wall-clock milliseconds.
    static long long millisecond();
    // Local time as "%Y%m%d%H%M%S" and "%Y%m%d"; "" when it does not fit.
    static std::string getSystemYMDHMS();
    static std::string getSystemYMD();
    static void randomize();
    // 0 when n is 0.
    static int randomInt(int n);

    // Files and folders.
    static bool fileExists(const char* path);
    // The writable folder, or a folder below it created with every missing
    // level; "" (with a log line) when sub holds ".." or cannot be created.
    static std::string getWritableFolderPath(const char* sub);
    static std::string getCachesFolderPath(const char* sub);
    static int deleteFile(const char* path);
    // Byte for byte, through a temporary file and a rename, so a failed copy
    // leaves the old target whole. Refuses to copy a file onto itself.
    static bool copyFile(const char* from, const char* to);
    // Appends folder + "/" + name for the files of folder whose names end in
    // suffix. Folders outside the application's own storage are listed by
    // the Java side. order 1 sorts the whole of out, order 2 reverses it.
    static void getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order);
    // The text up to and including the last "/", else "".
    static std::string getFilePath(const char* path);
    // The text after the last "/", else the whole text.
    static std::string getFileName(const char* path);
    // The number a file is named with ("dir/12.png" gives 12); -1 when the
    // text lacks a "/" or a ".".
    static int getFileNameNo(const char* path);

    // Listing of a folder outside the application's storage: the Java side
    // answers names each followed by "|". Tests replace it; an empty query
    // restores the bridge.
    using FolderListQuery = std::function<std::string(int action, const char* text)>;
    static void setFolderListQuery(FolderListQuery query);
    // Folders below this prefix are read directly; null restores "/data/data/".
    static void setPrivateFolderPrefix(const char* prefix);

    // File-name patterns. A width w below 10 pads the number with zeros to
    // w digits, 10 or more pads it with blanks to w characters, a negative
    // one pads it on the right to -w. A name longer than the pattern allows
    // gives "" (or nothing appended) and a log line.
    static constexpr int kFileListTextSize = 100;
    static constexpr int kFileNameFormatSize = 20;
    static constexpr int kFileNameNumberSize = 30;
    // count texts prefix + (start + i) + ".png", each in a zero-filled
    // buffer of kFileListTextSize bytes (empty when it would not fit); null
    // for a count of 0 or less. Free with deleteFileList.
    static char** createFileList(const char* prefix, int count, int start, int width);
    static void deleteFileList(char** list, int count);
    // A null suffix means ".png".
    static std::string createFileName(const char* prefix, int n, int width, const char* suffix);
    // prefix + a + "-" + b + ".png".
    static std::string createFileNameSuffix(const char* prefix, int a, int b, int width);
    static void stringAddInt(std::string& s, int n, int width);
    static std::string stringAddInt(const char* s, int n, int width);
    // "dir/pic_hd.png" with marker "_hd" gives "dir/pic.png".
    static std::string removeFileSuffix(const char* path, const char* marker);
    // "dir/pic_hd.png" with marker "_hd" and extra "2" gives "dir/pic_hd2.png".
    static std::string addFileSuffix(const char* path, const char* marker, const char* extra);
    static std::string addFileSuffix(const char* path, const char* marker, int n);

    // Strings. A null text matches nothing.
    static bool equals(const std::string& s, const char* other);
    static bool equals(const char* s, const char* other);
    static bool startWith(const std::string& s, const char* prefix);
    static bool startWith(const char* s, const char* prefix);
    static bool endWith(const std::string& s, const char* suffix);
    static bool endWith(const char* s, const char* suffix);
    // The first occurrence; false when there is none (an empty from has none).
    static bool replace(std::string& s, const char* from, const char* to);
    static std::string replace(const char* s, const char* from, const char* to);
    // Every occurrence in one pass from the left; text put in is not searched
    // again. False, and nothing changed, for an empty from.
    static bool replaceAll(std::string& s, const char* from, const char* to);
    // Appends the pieces between runs of separator characters: a leading
    // separator gives an empty first piece, trailing ones no empty last piece.
    static void split(const std::string& text, const char* separators, std::vector<std::string>& out);
    static void split(const char* text, const char* separators, std::vector<std::string>& out);
    // out[i] points into element i; valid while the vector is unchanged.
    static void vectorToArray(std::vector<std::string>& values, const char** out);
    // append false puts the copies in front of to, in their order.
    static void vectorCopy(const std::vector<std::string>& from, std::vector<std::string>& to, bool append);
    static void arrayToVector(const char** values, int count, std::vector<std::string>& out);

    // Parsers of the texts of the bridge and the data files.
    // "{x,y}": x and y are set only when the text holds a comma.
    static void parsePositionString(const eng::String* text, float& x, float& y);
    // "r|g|b", each kept to its low 8 bits; black when a bar is missing.
    static eng::Color3B parseColorString(const eng::String* text);
    // Appends the numbers of a comma list ("3,12,7").
    static void parseIntString(const char* text, std::vector<int>& out);

    // Points, rectangles, angles, nodes.
    static void ccpAdd(eng::Point& a, const eng::Point& b);
    // New vector of new copies; null for a null vector.
    static std::vector<eng::Point*>* cloneCcpArray(const std::vector<eng::Point*>* points);
    // Deletes the points and empties the vector.
    static void clearCcpArray(std::vector<eng::Point*>* points);
    // Deletes the points and the vector.
    static void releaseCcpArray(std::vector<eng::Point*>* points);
    // n new copies; null for a null array or a count of 0 or less.
    static eng::Color3B** cloneColorArray(const eng::Color3B* colors, int n);
    static void deleteColorArray(eng::Color3B** colors, int n);
    // Scales about the centre.
    static void zoomRect(eng::Rect& r, float s);
    static float radianToDegree(float radian);
    static float degreeToRadian(float degree);
    // atan of the slope from b to a (pi/2 for a vertical line, 0 for a
    // horizontal one).
    static float twoPointRadian(const eng::Point* a, const eng::Point* b);
    // The direction of a - b in [0, 2 pi); pi for equal points.
    static float twoPointRadianNormal(const eng::Point* a, const eng::Point* b);
    // The difference of two angles in degrees, folded into [0, 180].
    static float subDegree(float a, float b);
    // The node's bounding box in world space.
    static eng::Rect calculateAABBInWorld(eng::Node* node);
    static eng::Rect combineAABBInWorld(const eng::Rect& r, eng::Node* node);
    // The union of the world boxes up to the first null node; the zero
    // rectangle when the first is null.
    static eng::Rect combineAABBInWorld(std::initializer_list<eng::Node*> nodes);
    template <class... More>
    static eng::Rect combineAABBInWorld(eng::Node* first, More... more) {
        std::initializer_list<eng::Node*> nodes{first, static_cast<eng::Node*>(more)...};
        return combineAABBInWorld(nodes);
    }
    // Moves the anchor without moving the node on screen (rotation ignored).
    static void setNodeAnchorPoint(eng::Node* node, const eng::Point& anchor);
    // False when the node or an ancestor is hidden.
    static bool isVisibleInParent(eng::Node* node);

    // True when strictly more than ms milliseconds passed since the last
    // accepted click of the key (the first click is always accepted).
    static bool canClick(const char* key, long ms);
    static bool canClick(long ms);

    // A property list with "points" (anchor|in-handle|out-handle per node)
    // and "curves" (comma lists of node indexes) as one array of actions per
    // curve: a place at the first node, then a Bezier move of duration
    // seconds to each further node; closed makes the last move return to
    // node 0. Autoreleased; bad items are left out with a log line.
    static eng::Array* readBezierActionPlist(const char* file, float duration, bool closed);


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

    // Screen capture and saving. The last screenshot is kept either as a
    // picture, whose texture the cache holds under kLastScreenShotKey, or as
    // a picture file standing in for it; each capture replaces it.

    static constexpr const char* kLastScreenShotKey = "_K_RX_SC";
    // A rectangle of width 0 stands for the visible area. At screen
    // resolution the picture has the screen's pixels rather than design
    // units. The node is drawn with its children and put back as it was.
    // Null (the last screenshot kept) when a side is under one pixel.
    static eng::Texture* captureScreen(eng::Node* node, const eng::Rect& rect, bool atScreenResolution);
    static eng::Texture* captureScreen(eng::Node* node, bool atScreenResolution);
    static eng::Texture* captureScreenFromRender(eng::RenderTexture* render);
    // The file stands as the last screenshot only when it loaded.
    static eng::Texture* captureScreenFromFile(const char* path);
    // Made again from the kept picture or file when the cache dropped it.
    static eng::Texture* getLastScreenShotTexture();
    // Null when nothing or a file is kept.
    static eng::Image* getLastScreenShotImage();
    static void releaseLastScreenShot();
    // The kept picture as JPEG-style RGB or with alpha, the format by the
    // path's ending; un-premultiplying works on a copy, so the kept picture
    // stays as captured. A kept file is copied byte for byte when its format
    // is the path's, else re-encoded. The real result of the write.
    static bool saveLastScreenShot(const char* path, bool asJpeg, bool unpremultiply);
    // Into the host's temporary folder as "screenshot.jpg" or
    // "screenshot.png"; the path written, or "".
    static std::string saveLastScreenShot(bool asJpeg, bool unpremultiply);
    // Into the album folder the host names for the picture name, stamped
    // with the local time; the host hears of it only after a good save.
    static void saveLastScreenShotToSystemAlbum(const char* name, bool asJpeg, bool unpremultiply);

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

    // Last screenshot: at most one of the two is set.
    static eng::Image* last_screenshot_image;  // one reference held
    static std::string last_screenshot_fromfilename;
};
