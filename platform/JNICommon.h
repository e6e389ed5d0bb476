#pragma once

namespace eng {
class Node;
}

class CameraCallBackObject;

// The platform services the scenes call, over the bridge: the banner, the
// interstitials, more games, the for-parents page, sharing a picture, the
// camera and the exit confirmation. The remaining operations are reached by
// buttons but have nothing to do on this platform. Render thread only.
class JNICommon {
public:
    JNICommon() = delete;

    static constexpr int kCameraTag = 9001;

    // Idempotent between each other: a second show sends nothing until a
    // hide, and a hide without a show does nothing. Each one that acts posts
    // "ADMOB_NOTIFICATION" with an integer object, 1 for show, 2 for hide.
    static void showAdmob();
    static void hiddenAdmob();
    static bool isBannerShown() { return s_isBannerShown; }
    // The banner's height in design units, at least 120.
    static float getAdomHeight();

    // Where the caller stands is not told to the Java side.
    static void showInterstitial(int where);

    static void showMoreGameButton(int dx, int dy, int alignA, int alignB, bool flag);
    static void hideMoreGameButton();
    static void showMoreGameDialog();
    static void showForParentsDialog();

    // Renders the node, centred, into the picture file the host activity
    // names and shares that file. Nothing happens when the host names no
    // usable absolute path, the node's box is under a pixel or the file
    // cannot be written.
    static void shareByActivityView(eng::Node* sprite);
    // Renders the same way, then opens the camera with the file; the picture
    // taken comes back to the running scene (CameraCallBackObject).
    static void showCamera(eng::Node* sprite);

    static void exitAppConfirm();
    static void saveToAppSucess();

    static void showAwardDialog() {}
    static void showRateDialog() {}
    static void gotoLikeUs() {}
    static void sendContact() {}
    static void saveAlbum(eng::Node* /*sprite*/) {}
    static void sendMail(eng::Node* /*sprite*/) {}
    static void sendContest(eng::Node* /*sprite*/) {}

    // The banner flag back to clear (host restart, tests). The camera
    // listener lives for the process and stays.
    static void reset();

private:
    static bool s_isBannerShown;
    // Made by the first camera request and never released.
    static CameraCallBackObject* s_cameraListener;
};
