/*
 * Checks how a node, a render texture or a picture file becomes the kept screenshot, and what
 * stays kept when a capture fails. A capture of a node or render leaves an image in RXUtils and a
 * texture in the cache under one fixed key. A file leaves only a texture, stored under its full
 * path. Most tests capture the fixture's red square and read single pixels of the kept image, so
 * the expected numbers follow from the rectangle, the scale of 1.5 and the node's placement.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CapturePictures.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/LayerColor.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "platform/RXUtils.h"

using capturepictures::channels;
using host::JavaPeer;

namespace fs = std::filesystem;

namespace {

constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kClear{0, 0, 0, 0};

// A container node holding a red 100 x 100 square at its origin. The frame
// shows the design at scale 1.5 with the visible area 741.33 wide from
// x = 13.33.
class Capture : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        root = eng::Node::create();
        // The node has no parent to hold it, so the fixture keeps its own reference and gives it
        // up in TearDown.
        root->retain();
        root->addChild(eng::LayerColor::create(kRed, 100, 100));
    }
    void TearDown() override {
        root->release();
        eng::TextureCache::getInstance().removeAllTextures();
        BridgeTest::TearDown();
    }

    static eng::TextureCache& cache() { return eng::TextureCache::getInstance(); }
    // The kept picture's pixel, x from the left and y from the bottom.
    static std::array<int, 4> kept(int x, int y) {
        const eng::Image* image = RXUtils::getLastScreenShotImage();
        // Image rows run from the top down, so y is turned over: in a picture 1152 high, y = 0
        // reads row 1151. Each pixel takes four bytes. A picture must be kept and the position
        // must lie inside it.
        const std::uint8_t* p = image->rowAt(image->getHeight() - 1 - y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    eng::Node* root = nullptr;
};

// The width alone decides: a height of 100 or an origin of (7, 9) is ignored once the width is
// zero, and every row must give the same picture.
TEST_F(Capture, RectangleOfWidthZeroStandsForTheVisibleArea) {
    struct Case {
        const char* name;
        eng::Rect rect;
        bool twoArguments;
    } cases[] = {
        {"height only", eng::Rect(0, 0, 0, 100), false},
        {"origin only", eng::Rect(7, 9, 0, 0), false},
        {"no rectangle", eng::Rect(), true},
    };
    for (const Case& c : cases) {
        eng::Texture* texture =
            c.twoArguments ? RXUtils::captureScreen(root, false) : RXUtils::captureScreen(root, c.rect, false);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture, cache().textureForKey("_K_RX_SC")) << c.name;
        const eng::Image* image = RXUtils::getLastScreenShotImage();
        ASSERT_NE(image, nullptr) << c.name;
        // The frame's 1112 / 1.5 is 741.33, cut to whole pixels, and 1728 / 1.5 is 1152.
        EXPECT_EQ(image->getWidth(), 741) << c.name;
        EXPECT_EQ(image->getHeight(), 1152) << c.name;
        EXPECT_EQ(texture->getPixelsWide(), 741) << c.name;
        // The square reaches x = 100 - 13.33 in the visible area.
        EXPECT_EQ(kept(0, 0), channels(kRed)) << c.name;
        // The square ends at 86.67, so columns 85 and 88 stay clear of the partly covered one
        // between them.
        EXPECT_EQ(kept(85, 99), channels(kRed)) << c.name;
        EXPECT_EQ(kept(88, 0), channels(kClear)) << c.name;
        EXPECT_EQ(kept(0, 101), channels(kClear)) << c.name;
    }
}

TEST_F(Capture, RectangleChoosesThePartOfTheNode) {
    // The rectangle runs from 50 to 150 both ways and the square ends at 100, so pixels 0 to 49
    // are red and those from 50 on are clear.
    ASSERT_NE(RXUtils::captureScreen(root, eng::Rect(50, 50, 100, 100), false), nullptr);
    const eng::Image* image = RXUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 100);
    ASSERT_EQ(image->getHeight(), 100);
    EXPECT_EQ(kept(0, 0), channels(kRed));
    EXPECT_EQ(kept(49, 49), channels(kRed));
    EXPECT_EQ(kept(50, 10), channels(kClear));
    EXPECT_EQ(kept(10, 50), channels(kClear));
    EXPECT_TRUE(image->isPremultipliedAlpha());
}

TEST_F(Capture, ScreenResolutionScalesThePicture) {
    ASSERT_NE(RXUtils::captureScreen(root, eng::Rect(20, 0, 100, 50), true), nullptr);
    const eng::Image* image = RXUtils::getLastScreenShotImage();
    // The rectangle's 100 x 50 units times 1.5 give 150 x 75 pixels.
    ASSERT_EQ(image->getWidth(), 150);
    ASSERT_EQ(image->getHeight(), 75);
    // The square, 150 pixels wide at this scale, starts 30 pixels to the left.
    EXPECT_EQ(kept(0, 0), channels(kRed));
    // The left edge lies at -20 * 1.5 = -30, so the right one is at 150 - 30 = 120, between the
    // two columns tested here.
    EXPECT_EQ(kept(119, 74), channels(kRed));
    EXPECT_EQ(kept(121, 0), channels(kClear));
}

TEST_F(Capture, AtScreenResolutionTheNodeIsPlacedByItsCornerNotItsAnchor) {
    // A node of real size anchored at its centre: 100 x 100 from (0, 0).
    root->setContentSize(eng::Size(100, 100));
    root->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    root->setPosition(50, 50);
    struct Case {
        const char* name;
        bool atScreen;
        int side;  // of the picture
        std::vector<std::pair<int, int>> red, clear;
    } cases[] = {
        // In design units the anchor stays: the square fills the picture.
        {"design units", false, 100, {{0, 0}, {99, 99}}, {}},
        // At scale 1.5 the corner goes to the position: the square starts
        // at 50 and is 150 wide.
        {"screen pixels", true, 150, {{51, 51}, {149, 149}}, {{0, 0}, {48, 48}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At screen scale the square reaches from 50 to 200, beyond the picture's 150 pixels, so
        // it is red up to the last column and row.
        ASSERT_NE(RXUtils::captureScreen(root, eng::Rect(0, 0, 100, 100), c.atScreen), nullptr);
        const eng::Image* image = RXUtils::getLastScreenShotImage();
        ASSERT_EQ(image->getWidth(), c.side);
        for (auto [x, y] : c.red) EXPECT_EQ(kept(x, y), channels(kRed)) << x << ", " << y;
        for (auto [x, y] : c.clear) EXPECT_EQ(kept(x, y), channels(kClear)) << x << ", " << y;
        // The different placement may last only for the capture; the caller's anchor has to be
        // unchanged afterwards.
        EXPECT_EQ(root->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    }
}

TEST_F(Capture, NodeIsPutBackOnEveryPath) {
    // None of these values is a node's default, and the two scales differ, so resetting the node
    // to defaults or restoring one scale to both axes would be noticed.
    root->setContentSize(eng::Size(40, 40));
    root->setAnchorPoint(eng::Vec2(0.25f, 0.75f));
    root->setPosition(5, 6);
    root->setScaleX(2.f);
    root->setScaleY(0.5f);
    // A side is measured after scaling: 0.9 units stay under a pixel in design units, and 0.6 *
    // 1.5 = 0.9 does so on screen. A height of zero with a width of 30 is not taken as the visible
    // area and gives no picture.
    struct Case {
        const char* name;
        eng::Rect rect;
        bool atScreen;
        bool captured;
    } cases[] = {
        {"design units", eng::Rect(1, 2, 30, 30), false, true},
        {"screen pixels", eng::Rect(1, 2, 30, 30), true, true},
        {"under a pixel", eng::Rect(1, 2, 0.9f, 30), false, false},
        {"under a pixel on screen", eng::Rect(1, 2, 30, 0.6f), true, false},
        {"height zero", eng::Rect(1, 2, 30, 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RXUtils::captureScreen(root, c.rect, c.atScreen) != nullptr, c.captured) << c.name;
        EXPECT_EQ(root->getPosition(), eng::Vec2(5, 6)) << c.name;
        EXPECT_EQ(root->getAnchorPoint(), eng::Vec2(0.25f, 0.75f)) << c.name;
        EXPECT_EQ(root->getScaleX(), 2.f) << c.name;
        EXPECT_EQ(root->getScaleY(), 0.5f) << c.name;
    }
}

TEST_F(Capture, CaptureUnderAPixelKeepsTheLastScreenshot) {
    ASSERT_NE(RXUtils::captureScreen(root, eng::Rect(0, 0, 10, 10), false), nullptr);
    // Comparing the pointer later shows that the kept image is the same object and not an equal
    // replacement.
    const eng::Image* before = RXUtils::getLastScreenShotImage();
    // Emptied so that the message looked for below can only come from the failing capture.
    log.lines.clear();
    EXPECT_EQ(RXUtils::captureScreen(root, eng::Rect(0, 0, 0.5f, 10), false), nullptr);
    EXPECT_TRUE(logged("gives no picture"));
    EXPECT_EQ(RXUtils::getLastScreenShotImage(), before);
    EXPECT_NE(cache().textureForKey("_K_RX_SC"), nullptr);
    // A null node also gives no texture and leaves the earlier picture in place.
    EXPECT_EQ(RXUtils::captureScreen(nullptr, false), nullptr);
    EXPECT_EQ(RXUtils::getLastScreenShotImage(), before);
}

TEST_F(Capture, RenderTextureBecomesTheScreenshot) {
    eng::RenderTexture* render = eng::RenderTexture::create(4, 3);
    render->clear(eng::Color4B(10, 20, 30, 40));
    eng::Texture* texture = RXUtils::captureScreenFromRender(render);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, cache().textureForKey("_K_RX_SC"));
    EXPECT_EQ(RXUtils::getLastScreenShotImage()->getWidth(), 4);
    // The cleared colour comes back byte for byte, so the colours are not multiplied by the alpha
    // of 40 on the way.
    EXPECT_EQ(kept(3, 2), (std::array<int, 4>{10, 20, 30, 40}));
}

TEST_F(Capture, FileStandsAsTheScreenshotUntilReleased) {
    const fs::path res = folder.file("res");
    capturepictures::write(res / "pics" / "shot.png", 6, 5, kRed);
    // The relative name is found through this root, while the cache key is the resolved path, as
    // the lookup after the release shows.
    eng::FileUtils::getInstance().setResourceRoot(res.string());
    ASSERT_NE(RXUtils::captureScreen(root, false), nullptr);

    eng::Texture* texture = RXUtils::captureScreenFromFile("pics/shot.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 6);
    // No decoded image is kept for a file, so code that needs pixels cannot rely on this being set
    // after every successful capture.
    EXPECT_EQ(RXUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(cache().textureForKey("_K_RX_SC"), nullptr) << "the earlier capture was released";
    EXPECT_EQ(RXUtils::getLastScreenShotTexture(), texture);

    RXUtils::releaseLastScreenShot();
    EXPECT_EQ(cache().textureForKey((res / "pics" / "shot.png").string()), nullptr);
    EXPECT_EQ(RXUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(Capture, FileThatDoesNotLoadIsNotKept) {
    folder.write("damaged.png", "not a picture");
    ASSERT_NE(RXUtils::captureScreen(root, false), nullptr);
    // Unlike a capture under a pixel, a file that fails to load also discards the earlier
    // screenshot. The first pass proves this for the screen capture made above; an empty path
    // behaves like a missing file.
    for (std::string path : {folder.file("damaged.png"), folder.file("missing.png"), std::string()}) {
        EXPECT_EQ(RXUtils::captureScreenFromFile(path.c_str()), nullptr) << path;
        EXPECT_EQ(RXUtils::getLastScreenShotTexture(), nullptr) << path;
        EXPECT_EQ(RXUtils::getLastScreenShotImage(), nullptr) << path;
        EXPECT_FALSE(RXUtils::saveLastScreenShot(folder.file("out.png").c_str(), false, false)) << path;
    }
    EXPECT_FALSE(fs::exists(folder.file("out.png")));
}

// Tag 15 from the Java side drops every texture nothing else holds.
TEST_F(Capture, PurgedTextureIsMadeAgainFromWhatIsKept) {
    ASSERT_NE(RXUtils::captureScreen(root, eng::Rect(0, 0, 10, 10), false), nullptr);
    // Posting only queues the message; it takes effect in the pump that follows.
    JavaPeer::post(15, "", 0);
    JavaPeer::pump();
    ASSERT_EQ(cache().textureForKey("_K_RX_SC"), nullptr);
    // The getter does more than look up: it builds the texture again from the kept image and
    // stores it under the same key.
    eng::Texture* again = RXUtils::getLastScreenShotTexture();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, cache().textureForKey("_K_RX_SC"));
    EXPECT_EQ(again->getPixelsWide(), 10);
    EXPECT_EQ(again->getPixels()[0], 255);

    const std::string file = folder.file("shot.png");
    capturepictures::write(file, 3, 3, kRed);
    ASSERT_NE(RXUtils::captureScreenFromFile(file.c_str()), nullptr);
    JavaPeer::post(15, "", 0);
    JavaPeer::pump();
    ASSERT_EQ(cache().textureForKey(file), nullptr);
    // Here no image is kept, so the texture has to be loaded again from its path, and the file
    // must still exist.
    ASSERT_NE(RXUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_NE(cache().textureForKey(file), nullptr);
}

}  // namespace
