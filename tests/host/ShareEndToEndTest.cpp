/*
 * Runs the host program through a scripted session that shares twice, first from the hub's camera
 * menu and then from a framed photo in the album. The set-up puts the album index and a picture of
 * one flat colour into the writable folder, and the test then reads the program's messages, its
 * record and the files it left. Both shares name the same picture path, so the colour found there
 * at the end tells that the second share replaced the first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EndToEndFixture.h"

namespace fs = std::filesystem;

namespace {

// Sharing the room from the hub's camera and a framed photo from the album.
constexpr const char* kScript = R"(wait 5.5
tap 404 636
wait 4
# The corner menu's camera: the flash, then the share menu
tap 60 1092
wait 0.5
tap 60 882
wait 1
screenshot 01-share-menu.png
tap 384 92
wait 0.5
back
wait 1
# The album's framed photo opens in the photo view
tap 559 834
wait 1.2
tap 389 560
wait 1
screenshot 02-photo-view.png
tap 384 246
wait 0.5
quit
)";

// One photo hangs in the album's third frame.
constexpr const char* kAlbumIndex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>photo_frame_3</key><string>1</string></dict></plist>\n";

class ShareEndToEnd : public EndToEndRun {
protected:
    void SetUp() override {
        EndToEndRun::SetUp();
        // The index gives the frame the value 1, which matches the 1 in location_photo_1.jpg
        // below; the two must agree for the frame to show this photo.
        std::ofstream(dir / "writable/photosLocation.plist") << kAlbumIndex;
        eng::Image* photo = eng::Image::createWithSize(400, 600);
        std::uint8_t* px = photo->getData();
        // Four bytes a pixel, the last one opaque alpha. One flat colour means that scaling cannot
        // move what the test later samples.
        for (std::size_t i = 0; i < photo->getDataLen(); i += 4) {
            px[i] = 40;
            px[i + 1] = 160;
            px[i + 2] = 90;
            px[i + 3] = 255;
        }
        ASSERT_TRUE(photo->saveToFile((dir / "writable/location_photo_1.jpg").string()));
    }
};

TEST_F(ShareEndToEnd, TheShareMenuAndThePhotoViewHandTheirPictureToTheShareSheet) {
    ASSERT_EQ(run(kScript), 0) << messages;
    for (const char* word : {"not an absolute path", "names no picture file", "could not be written", "no picture"})
        EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;

    // Each share names the picture file below the writable folder.
    const fs::path shot = fs::canonical(dir / "writable") / "cache/shot.png";
    const std::vector<std::string> shares = texts(8);
    ASSERT_EQ(shares.size(), 2u) << testsupport::readFile(dir / "record.txt");
    for (const std::string& text : shares) EXPECT_NE(text.find(shot.string()), std::string::npos) << text;
    // The last one is the framed photo.
    eng::Image* picture = eng::Image::createWithFile(shot.string());
    ASSERT_NE(picture, nullptr);
    // Steps to the middle row, then half the width in pixels of four bytes. The tolerance of 8
    // below leaves room for the loss of JPEG.
    const std::uint8_t* middle = picture->rowAt(picture->getHeight() / 2) + picture->getWidth() / 2 * 4;
    EXPECT_NEAR(middle[0], 40, 8);
    EXPECT_NEAR(middle[1], 160, 8);
    EXPECT_NEAR(middle[2], 90, 8);

    const fs::path menu = dir / "shots/01-share-menu.png", view = dir / "shots/02-photo-view.png";
    ASSERT_TRUE(fs::exists(menu));
    ASSERT_TRUE(fs::exists(view));
    // Equal bytes would mean that the taps between the two screenshots changed nothing on screen.
    EXPECT_NE(testsupport::readFile(menu), testsupport::readFile(view));
}

}  // namespace
