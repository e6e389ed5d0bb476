/*
 * Checks how the last kept screenshot is written to a named path, to the host's temporary folder
 * and to the system album. The first fixture answers host request 40 with a temporary folder and
 * can keep a tiny render whose bytes are known. The album fixture builds on it, answers request 5
 * with an album folder and fixes the clock, so that file names can be predicted. Tests keep a
 * picture, save it, and then compare files or the whole list of requests the host received.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BridgeTest.h"
#include "CapturePictures.h"
#include "engine/base/Clock.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/textures/TextureCache.h"
#include "platform/RXGraphics.h"
#include "platform/RXUtils.h"

using capturepictures::channels;
using capturepictures::decode;
using capturepictures::kindOf;
using host::JavaPeer;
using host::PeerRequest;

namespace fs = std::filesystem;

namespace {

// Expected requests are built complete, so comparing whole vectors catches a missing, extra or
// reordered request as well as a wrong text.
PeerRequest plain(int action, const std::string& text) { return {PeerRequest::Void, action, 0, text, false}; }
PeerRequest query(int action, const std::string& text) { return {PeerRequest::Query, action, 0, text, false}; }

// Saving what was captured last. The kept picture is a 2 x 1 render: a red
// pixel at half opacity, premultiplied (128, 0, 0, 128), and an opaque green
// one. The host's temporary folder is "tmp/" below the test's folder.
class CaptureSave : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        tmp = folder.file("tmp");
        fs::create_directories(tmp);
        // The answer ends in a slash because the screenshot's name is appended to it directly.
        JavaPeer::setAnswer(40, tmp.string() + "/");
    }
    void TearDown() override {
        eng::TextureCache::getInstance().removeAllTextures();
        // Only the album fixture fixes the clock, but the source is cleared here for both, so that
        // later tests do not run at the fixed time.
        eng::Clock::setSource({});
        BridgeTest::TearDown();
    }

    // Writes the bytes straight into the render's pixels and lets RXUtils keep them. A failed
    // assertion in here ends only this helper, not the test that called it.
    static void keepRender() {
        eng::RenderTexture* render = eng::RenderTexture::create(2, 1);
        std::uint8_t* p = render->getTexture()->getPixels();
        const std::uint8_t pixels[8] = {128, 0, 0, 128, 0, 255, 0, 255};
        std::copy(pixels, pixels + 8, p);
        ASSERT_NE(RXUtils::captureScreenFromRender(render), nullptr);
    }
    // Returns a copy, so a later comparison is not made against the same buffer. A picture must
    // have been kept, since the image is not checked for null.
    static std::vector<std::uint8_t> keptBytes() {
        const eng::Image* image = RXUtils::getLastScreenShotImage();
        return {image->getData(), image->getData() + image->getDataLen()};
    }
    std::string at(const char* name) const { return folder.file(name); }

    fs::path tmp;
};

TEST_F(CaptureSave, NothingKeptSavesNothing) {
    // The overload with a path reports failure as false, the one without a path as an empty
    // string.
    EXPECT_FALSE(RXUtils::saveLastScreenShot(at("a.png").c_str(), false, false));
    EXPECT_EQ(RXUtils::saveLastScreenShot(true, false), "");
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_FALSE(fs::exists(at("a.png")));
}

TEST_F(CaptureSave, UnpremultiplyingWorksOnACopySoEverySaveIsTheSame) {
    keepRender();
    const std::vector<std::uint8_t> before = keptBytes();
    ASSERT_TRUE(RXUtils::saveLastScreenShot(at("one.png").c_str(), false, true));
    ASSERT_TRUE(RXUtils::saveLastScreenShot(at("two.png").c_str(), false, true));
    EXPECT_EQ(testsupport::readFile(at("one.png")), testsupport::readFile(at("two.png")));
    // Converting in place would turn the kept red from 128 into about 255 and show up here.
    EXPECT_EQ(keptBytes(), before);
    EXPECT_TRUE(RXUtils::getLastScreenShotImage()->isPremultipliedAlpha());

    // The straight colour, as the picture operations un-premultiply it.
    eng::Image red;
    const std::uint8_t premultiplied[4] = {128, 0, 0, 128};
    ASSERT_TRUE(red.initWithRawData(premultiplied, 1, 1, true, true));
    RXGraphics::unblendAlpha(&red);
    capturepictures::Decoded straight = decode(at("one.png"));
    ASSERT_EQ(straight.width, 2);
    EXPECT_EQ(straight.at(0, 0).r, red.getData()[0]);
    // 128 * 255 / 128 gives 255, so the bound leaves room for rounding, while an unconverted 128
    // would fail.
    EXPECT_GT(straight.at(0, 0).r, 250);
    EXPECT_EQ(straight.at(0, 0).a, 128);
    EXPECT_EQ(channels(straight.at(1, 0)), (std::array<int, 4>{0, 255, 0, 255}));

    ASSERT_TRUE(RXUtils::saveLastScreenShot(at("as-kept.png").c_str(), false, false));
    // With the last argument false, the premultiplied bytes go into the file unchanged.
    EXPECT_EQ(channels(decode(at("as-kept.png")).at(0, 0)), (std::array<int, 4>{128, 0, 0, 128}));
}

TEST_F(CaptureSave, AsJpegDropsAlphaAndThePathsEndingChoosesTheFormat) {
    keepRender();
    ASSERT_TRUE(RXUtils::saveLastScreenShot(at("rgb.png").c_str(), true, false));
    EXPECT_EQ(kindOf(at("rgb.png")), "png");
    // The JPEG flag combined with a .png ending still gives a PNG, but one without an alpha
    // channel.
    EXPECT_FALSE(decode(at("rgb.png")).hasAlpha);
    ASSERT_TRUE(RXUtils::saveLastScreenShot(at("rgb.jpg").c_str(), true, true));
    EXPECT_EQ(kindOf(at("rgb.jpg")), "jpeg");
    ASSERT_TRUE(RXUtils::saveLastScreenShot(at("rgba.png").c_str(), false, false));
    EXPECT_TRUE(decode(at("rgba.png")).hasAlpha);
}

TEST_F(CaptureSave, TemporaryFolderGetsTheScreenshotName) {
    keepRender();
    EXPECT_EQ(RXUtils::saveLastScreenShot(false, true), tmp.string() + "/screenshot.png");
    EXPECT_EQ(RXUtils::saveLastScreenShot(true, true), tmp.string() + "/screenshot.jpg");
    EXPECT_EQ(kindOf(tmp / "screenshot.jpg"), "jpeg");

    // Whether the folder ends in a separator is the host's affair.
    JavaPeer::setAnswer(40, (tmp / "pre-").string());
    // The answer is used as a plain prefix: "pre-" followed by "screenshot.png" names a file in
    // tmp, not one in a folder called "pre-".
    EXPECT_EQ(RXUtils::saveLastScreenShot(false, false), tmp.string() + "/pre-screenshot.png");
}

TEST_F(CaptureSave, FailedWritesAreReported) {
    keepRender();
    folder.write("file", "x");
    // "file" is a regular file, so no path below it can be created.
    EXPECT_FALSE(RXUtils::saveLastScreenShot(at("file/shot.png").c_str(), false, false));
    // An ending that is neither PNG nor JPEG makes the save fail instead of falling back to a
    // default format.
    EXPECT_FALSE(RXUtils::saveLastScreenShot(at("shot.bmp").c_str(), false, false));
    JavaPeer::setAnswer(40, at("file") + "/");
    EXPECT_EQ(RXUtils::saveLastScreenShot(false, false), "");

    // An empty folder joined to the name would leave a relative path and write into the working
    // directory. Whether such a file was there before is noted, so that a leftover does not fail
    // the test.
    const fs::path cwd = fs::current_path() / "screenshot.png";
    const bool existed = fs::exists(cwd);
    JavaPeer::setAnswer(40, "");
    EXPECT_EQ(RXUtils::saveLastScreenShot(false, false), "");
    EXPECT_EQ(fs::exists(cwd), existed) << "no folder means no file, not one here";
}

TEST_F(CaptureSave, KeptFileIsCopiedWhenTheFormatsAgreeAndReEncodedWhenNot) {
    // The alpha of 200 gives the PNG something to lose, so a dropped alpha channel can be told
    // from one that was never there.
    capturepictures::write(folder.file("kept.png"), 3, 2, {0, 0, 255, 200});
    capturepictures::write(folder.file("kept.jpg"), 3, 2, {0, 0, 255, 255});
    // The bytes are copied only if the kept format, the flag and the target's ending all allow it.
    // For example, kept.png with the JPEG flag to out.png is PNG on both sides, yet it is encoded
    // again because its alpha has to go.
    struct Case {
        const char* kept;
        bool asJpeg;
        const char* target;  // null: the temporary folder's screenshot
        bool copied;
        const char* kind;
    } cases[] = {
        {"kept.jpg", true, nullptr, true, "jpeg"},
        {"kept.png", true, nullptr, false, "jpeg"},
        {"kept.png", false, nullptr, true, "png"},
        {"kept.jpg", false, "out.png", false, "png"},
        {"kept.png", true, "out.png", false, "png"},
        {"kept.png", false, "out.jpg", false, "jpeg"},
        {"kept.jpg", false, "out.jpeg", true, "jpeg"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.kept) + (c.asJpeg ? " as JPEG to " : " to ") +
                                 (c.target ? c.target : "the temporary folder");
        const std::string kept = at(c.kept);
        ASSERT_NE(RXUtils::captureScreenFromFile(kept.c_str()), nullptr) << name;
        std::string written;
        if (c.target) {
            written = at(c.target);
            ASSERT_TRUE(RXUtils::saveLastScreenShot(written.c_str(), c.asJpeg, true)) << name;
        } else {
            written = RXUtils::saveLastScreenShot(c.asJpeg, true);
            ASSERT_EQ(written, tmp.string() + (c.asJpeg ? "/screenshot.jpg" : "/screenshot.png")) << name;
        }
        EXPECT_EQ(testsupport::readFile(written) == testsupport::readFile(kept), c.copied) << name;
        EXPECT_EQ(kindOf(written), c.kind) << name;
        capturepictures::Decoded picture = decode(written);
        EXPECT_EQ(picture.width, 3) << name;
        // Only the third row meets all three conditions: a PNG source, a PNG target and no JPEG
        // flag. A JPEG saved as PNG has no alpha to bring along.
        EXPECT_EQ(picture.hasAlpha, !c.asJpeg && std::string(c.kind) == "png" && std::string(c.kept) == "kept.png")
            << name;
        // Several rows write to the same target, such as the first two to screenshot.jpg, so a
        // leftover file could hide a save that wrote nothing.
        fs::remove(written);
    }
}

class CaptureAlbum : public CaptureSave {
protected:
    void SetUp() override {
        CaptureSave::SetUp();
        album = folder.file("album");
        fs::create_directories(album);
        JavaPeer::setAnswer(5, album.string());
        // With the clock standing still, the stamp read here equals the one the save puts into the
        // file name.
        eng::Clock::setFixed({1'700'000'000, 0});
        stamp = RXUtils::getSystemYMDHMS();
        ASSERT_EQ(stamp.size(), 14u);
        // Requests made during set-up must not appear in the lists the tests compare.
        JavaPeer::clearRecord();
    }

    fs::path album;
    std::string stamp;
};

TEST_F(CaptureAlbum, SavedPictureIsAnnouncedToTheHost) {
    keepRender();
    RXUtils::saveLastScreenShotToSystemAlbum("salon", false, true);
    const std::string path = album.string() + "/salon" + stamp + ".png";
    EXPECT_EQ(kindOf(path), "png");
    // The order matters: the folder is asked for with the picture's name, the written path is then
    // announced, and request 34 follows with no text.
    std::vector<PeerRequest> expected = {query(5, "salon"), plain(17, path), plain(34, "")};
    EXPECT_EQ(requests(), expected);

    JavaPeer::clearRecord();
    RXUtils::saveLastScreenShotToSystemAlbum(nullptr, true, false);
    const std::string unnamed = album.string() + "/" + stamp + ".jpg";
    EXPECT_EQ(kindOf(unnamed), "jpeg");
    // A null name counts as empty, so the file is named by the stamp alone.
    expected = {query(5, ""), plain(17, unnamed), plain(34, "")};
    EXPECT_EQ(requests(), expected);
}

TEST_F(CaptureAlbum, NothingIsAnnouncedWithoutASave) {
    // The first three rows get as far as asking for the folder and then stop. The last three are
    // refused by their name before any request is made, although a picture is kept and the album
    // exists.
    struct Case {
        const char* name;
        const char* pictureName;
        const char* folderAnswer;
        bool keep;
        std::vector<PeerRequest> expected;
    } cases[] = {
        {"nothing kept", "salon", nullptr, false, {query(5, "salon")}},
        {"no folder named", "salon", "", true, {query(5, "salon")}},
        {"folder missing", "salon", "/nonexistent-salon-album", true, {query(5, "salon")}},
        {"name with a slash", "../salon", nullptr, true, {}},
        {"name climbing out", "..salon", nullptr, true, {}},
        {"name into a folder", "sub/salon", nullptr, true, {}},
    };
    for (const Case& c : cases) {
        // Drops the picture of the previous row, so that a row with keep set to false really
        // starts with nothing kept.
        RXUtils::releaseLastScreenShot();
        if (c.keep) keepRender();
        JavaPeer::setAnswer(5, c.folderAnswer ? c.folderAnswer : album.string());
        JavaPeer::clearRecord();
        RXUtils::saveLastScreenShotToSystemAlbum(c.pictureName, false, false);
        EXPECT_EQ(requests(), c.expected) << c.name;
        EXPECT_TRUE(fs::is_empty(album)) << c.name;
    }
}

}  // namespace
