/*
 * Checks how a sprite becomes a picture file that is then shared or handed to the camera. The
 * fixture holds one scaled sprite and an empty folder; a test names the host's file through
 * JavaPeer, calls JNICommon and then reads the picture, the recorded requests, the log and the
 * sprite's placement. The path must be set before the call, because JNICommon asks the host for it
 * during the call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CapturePictures.h"
#include "engine/sprites/Sprite.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"

using capturepictures::channels;
using host::JavaPeer;
using host::PeerRequest;

namespace fs = std::filesystem;

namespace {

// A red sprite whose box is 300.7 x 200.2, placed off centre.
class FacadeShare : public BridgeTest {
protected:
    // The extra reference keeps the sprite alive across the calls under test; TearDown gives it
    // back before the base fixture goes. The scales turn 10 x 10 into a box with a fraction on
    // both sides.
    void SetUp() override {
        BridgeTest::SetUp();
        shots = folder.file("shots");
        fs::create_directories(shots);
        sprite = capturepictures::solidSprite(10, 10, kRed);
        sprite->retain();
        sprite->setScaleX(30.07f);
        sprite->setScaleY(20.02f);
        sprite->setPosition(33, 44);
    }
    void TearDown() override {
        sprite->release();
        BridgeTest::TearDown();
    }

    // Holds only for tests that put nothing into the folder themselves.
    bool nothingWritten() const { return fs::is_empty(shots); }
    // Compares with the values from SetUp, so a placement changed for rendering has to be put back
    // on success and on failure alike.
    void expectPlacementKept() const {
        EXPECT_EQ(sprite->getPosition(), eng::Vec2(33, 44));
        EXPECT_EQ(sprite->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 30.07f);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 20.02f);
    }

    static constexpr eng::Color4B kRed{255, 0, 0, 255};
    fs::path shots;
    eng::Sprite* sprite = nullptr;
};

TEST_F(FacadeShare, SpriteIsRenderedIntoTheHostsFileAndShared) {
    const std::string path = (shots / "share.png").string();
    JavaPeer::setShotTempPath(path.c_str());
    JNICommon::shareByActivityView(sprite);

    capturepictures::Decoded picture = capturepictures::decode(path);
    // The fraction is cut, not rounded: 300.7 gives 300 and not 301.
    ASSERT_EQ(picture.width, 300);
    ASSERT_EQ(picture.height, 200);
    // Four corners and the centre: a picture still shifted by the sprite's offset of (33, 44)
    // would miss red at a corner.
    for (auto [x, y] : {std::pair{0, 0}, {299, 0}, {0, 199}, {299, 199}, {150, 100}}) {
        EXPECT_EQ(channels(picture.at(x, y)), channels(kRed)) << x << "," << y;
    }
    std::vector<PeerRequest> expected = {{PeerRequest::Void, 8, 0, "|" + path + "|", false}};
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(JavaPeer::shotTempPathCalls(), 1);
    expectPlacementKept();
}

TEST_F(FacadeShare, CameraOpensWithTheRenderedFile) {
    const std::string path = (shots / "camera.png").string();
    JavaPeer::setShotTempPath(path.c_str());
    JNICommon::showCamera(sprite);

    EXPECT_EQ(capturepictures::decode(path).width, 300);
    // 9001 is the tag; after the path come five flags and an empty last field.
    std::vector<PeerRequest> expected = {{PeerRequest::Callback, 30, 9001, path + "|1|0|0|1|1|", false}};
    EXPECT_EQ(requests(), expected);
    expectPlacementKept();
}

TEST_F(FacadeShare, UnusableHostPathsWriteAndSendNothing) {
    // Joining an empty name leaves a closing separator, so the padding can follow directly. The
    // last case has size + (256 - size - 4) + 4 = 256 characters.
    const std::string longest = (shots / "").string();
    struct Case {
        const char* name;
        bool isNull;
        std::string path;
    } cases[] = {
        {"null", true, ""},
        {"empty", false, ""},
        {"relative", false, "shots/share.png"},
        {"one byte over the buffer", false, longest + std::string(256 - longest.size() - 4, 'a') + ".png"},
    };
    for (const Case& c : cases) {
        JavaPeer::setShotTempPath(c.isNull ? nullptr : c.path.c_str());
        log.lines.clear();
        JNICommon::shareByActivityView(sprite);
        JNICommon::showCamera(sprite);
        EXPECT_TRUE(requests().empty()) << c.name;
        EXPECT_TRUE(nothingWritten()) << c.name;
        EXPECT_FALSE(log.lines.empty()) << c.name;
        expectPlacementKept();
    }
}

TEST_F(FacadeShare, PathFillingTheWholeBufferIsUsed) {
    const std::string base = (shots / "").string();
    // 255 characters and the closing zero make 256 bytes, the longest path that is still used.
    const std::string path = base + std::string(255 - base.size() - 4, 'a') + ".png";
    ASSERT_EQ(path.size(), 255u);
    JavaPeer::setShotTempPath(path.c_str());
    JNICommon::shareByActivityView(sprite);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(textsOf(8).size(), 1u);
}

TEST_F(FacadeShare, BoxUnderOnePixelIsNeitherRenderedNorShared) {
    const std::string path = (shots / "share.png").string();
    JavaPeer::setShotTempPath(path.c_str());
    // The 10 x 10 sprite becomes 0.5 x 10, 10 x 0.9 and 0 x 0 pixels: one side under a whole pixel
    // is enough to refuse.
    for (auto [sx, sy] : {std::pair{0.05f, 1.f}, {1.f, 0.09f}, {0.f, 0.f}}) {
        sprite->setScaleX(sx);
        sprite->setScaleY(sy);
        log.lines.clear();
        JNICommon::shareByActivityView(sprite);
        JNICommon::showCamera(sprite);
        EXPECT_TRUE(requests().empty()) << sx << " x " << sy;
        EXPECT_TRUE(nothingWritten()) << sx << " x " << sy;
        EXPECT_TRUE(logged("gives no picture")) << sx << " x " << sy;
        EXPECT_EQ(sprite->getPosition(), eng::Vec2(33, 44));
    }
}

TEST_F(FacadeShare, FailedSaveSharesNothingAndOpensNoCamera) {
    // A plain file stands where the path needs a folder, so the picture cannot be created there.
    capturepictures::write(shots / "file.png", 1, 1, kRed);
    const std::string path = (shots / "file.png" / "share.png").string();
    JavaPeer::setShotTempPath(path.c_str());
    JNICommon::shareByActivityView(sprite);
    JNICommon::showCamera(sprite);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(logged("could not be written"));
    expectPlacementKept();
}

TEST_F(FacadeShare, NoNodeAsksTheHostNothing) {
    JavaPeer::setShotTempPath((shots / "share.png").string().c_str());
    JNICommon::shareByActivityView(nullptr);
    JNICommon::showCamera(nullptr);
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(JavaPeer::shotTempPathCalls(), 0);
}

}  // namespace
