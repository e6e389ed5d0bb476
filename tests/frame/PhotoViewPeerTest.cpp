#include "PhotoViewFixture.h"
#include "app/MenuItemSpritePem.h"
#include "host/java/native/JavaPeer.h"
#include "platform/BridgeNatives.h"
#include "support/JavaTest.h"

namespace {

using host::JavaPeer;
using host::PeerRequest;

// The photo view against the real VM and the bridge's Java peer: what the
// Java side is asked for while a view opens, shares and closes.
class PhotoViewPeerTest : public testsupport::JavaTest {
protected:
    void SetUp() override {
        JavaTest::SetUp();
        ASSERT_TRUE(registerBridgeNatives());
        folder = std::make_unique<FrameFolder>();
        stage = std::make_unique<PhotoViewScene>(*folder);
        JavaPeer::clearRecord();
    }
    void TearDown() override {
        stage.reset();
        folder.reset();
        JavaTest::TearDown();
    }
    // The requests sent, as action and text.
    static std::vector<std::pair<int, std::string>> sent() {
        std::vector<std::pair<int, std::string>> out;
        for (const PeerRequest& r : JavaPeer::requests()) {
            if (r.kind == PeerRequest::Void) out.emplace_back(r.action, r.text);
        }
        return out;
    }
    static std::vector<int> actions() {
        std::vector<int> out;
        for (const auto& [action, text] : sent()) out.push_back(action);
        return out;
    }

    std::unique_ptr<FrameFolder> folder;
    std::unique_ptr<PhotoViewScene> stage;
};

TEST_F(PhotoViewPeerTest, AFinalesViewHidesTheBannerAndBringsItBackWithAnInterstitial) {
    // The mini-game's steps show the banner.
    JNICommon::showAdmob();
    JavaPeer::clearRecord();
    PhotoView* view = stage->open(PhotoViewScene::photo(768, 1152), true, true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sent(), (std::vector<std::pair<int, std::string>>{{13, ""}}));
    EXPECT_FALSE(JNICommon::isBannerShown());

    FrameFolder::ticks(13);
    JavaPeer::clearRecord();
    PhotoViewScene::tap(PhotoViewScene::worldCentre(view->getCloseBtn()));
    EXPECT_EQ(actions(), (std::vector<int>{31, 12}));
    EXPECT_EQ(sent().at(0).second, "0");
    EXPECT_TRUE(JNICommon::isBannerShown());
    EXPECT_EQ(stage->opener->closes, 1);
    // Gone after the scale-out, without asking for more.
    FrameFolder::ticks(13);
    EXPECT_EQ(stage->opener->getChildrenCount(), 0u);
    EXPECT_EQ(actions(), (std::vector<int>{31, 12}));
}

TEST_F(PhotoViewPeerTest, TheAlbumsViewAsksOnlyForTheInterstitial) {
    // The album shows no banner, so there is none to hide or bring back.
    PhotoView* view = stage->open(PhotoViewScene::photo(300, 400), false, false);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(sent().empty());
    FrameFolder::ticks(13);
    eng::Director::getInstance().backKeyPressed();
    EXPECT_EQ(sent(), (std::vector<std::pair<int, std::string>>{{31, "0"}}));
    EXPECT_FALSE(JNICommon::isBannerShown());
    EXPECT_EQ(stage->opener->closes, 1);
}

TEST_F(PhotoViewPeerTest, SharingHandsTheWholePhotoToTheJavaSideAndStaysOpen) {
    const std::string shot = folder->dir.file("shot.png");
    JavaPeer::setShotTempPath(shot.c_str());
    PhotoView* view = stage->open(PhotoViewScene::photo(300, 400), true, false);
    FrameFolder::ticks(13);
    const eng::Vec2 markAt = view->getMarkSprite()->getPosition();
    JavaPeer::clearRecord();
    PhotoViewScene::tap(PhotoViewScene::worldCentre(view->getShareBtn()));
    EXPECT_EQ(sent(), (std::vector<std::pair<int, std::string>>{{8, "|" + shot + "|"}}));
    // 300 x 400 scaled by 632 / 400: the whole photo, not the window.
    eng::Image* picture = eng::Image::createWithFile(shot);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getWidth(), 474);
    EXPECT_EQ(picture->getHeight(), 632);
    EXPECT_EQ(view->getMarkSprite()->getPosition(), markAt);
    EXPECT_EQ(FrameFolder::playsOf("sound/button.mp3"), 1);
    EXPECT_EQ(view->getParent(), stage->opener);
    EXPECT_EQ(stage->opener->closes, 0);
}

}  // namespace
