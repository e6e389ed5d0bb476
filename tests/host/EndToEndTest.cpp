#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EndToEndFixture.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

// A player's way through the game on the build's placeholder content, at
// a quarter of the design size (192 x 288) so the frames draw quickly. Room numbers
// for that content: the room is 2424 wide, rests between x -419 (its right
// end in view, where the first pan stops) and 1187 (its left end); a drag
// of 660 points in a second moves it 376 and it coasts 51.5 more.
constexpr const char* kScript = R"(# The logo, the title, play and the hub's first pan
wait 2
screenshot 01-logo.png
wait 3.5
screenshot 02-title.png
tap 404 636
wait 4
screenshot 03-hub.png
# The album (the book) and home again
tap 559 834
wait 1.2
screenshot 04-album.png
tap 60 1079
wait 1
# The stations in view at the room's right end: hair cut, hair dye, make-up.
# The capes rest at (678, 138) and go onto their tips; a heart each, and
# two seconds after the drop the washing step is in place.
tap 279 236
wait 2.6
screenshot 05-haircut.png
drag 678 138 401 390 0.3
wait 2.4
screenshot 05a-haircut-washing.png
tap 60 1079
wait 1
tap 501 378
wait 1.6
screenshot 05b-hairdye.png
drag 678 138 387 300 0.3
wait 2.4
screenshot 05c-hairdye-washing.png
tap 60 1079
wait 1
tap 240 693
wait 1.2
tap 60 1079
wait 1
# Two drags to x 436: hair perm, dress-up and manicure
drag 50 1000 710 1000 1
wait 1
drag 50 1000 710 1000 1
wait 1
screenshot 06-middle.png
# The hair perm: the cape, then the shower. Each rub starts on the water
# cock where it rests (its brush 80 below the finger) and sweeps over the
# hair at about 31 units a frame (each move adds a tenth of its length to
# the washed hair's opacity, rounded down, so 20 units would add only 1).
tap 640 314
wait 1.6
screenshot 06a-hairperm.png
drag 678 138 393 340 0.3
wait 3.8
screenshot 06b-hairperm-shower.png
drag 140 1052 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 1.9
wait 2.4
screenshot 06c-hairperm-washing.png
tap 60 1079
wait 1
tap 434 706
wait 1.2
tap 60 1079
wait 1
tap 110 356
wait 1.2
tap 60 1079
wait 1
# Two more to the room's left end: pedicure, face spa and salon cleaning
drag 50 1000 710 1000 1
wait 1
drag 50 1000 710 1000 1
wait 1
screenshot 07-left.png
tap 491 270
wait 1.2
tap 60 1079
wait 1
tap 463 725
wait 1.2
tap 60 1079
wait 1
tap 163 766
wait 1.2
screenshot 08-cleaning.png
tap 60 1079
wait 1
# The shop: the third entry costs three hearts
tap 688 1077
wait 1.2
screenshot 09-shop.png
tap 686 580
wait 0.6
screenshot 10-alert.png
tap 494 596
wait 1
screenshot 11-bought.png
# The back key leads to the title; there it asks whether to quit
back
wait 1.5
screenshot 12-title-again.png
back
wait 2
screenshot never.png
)";

// Ten hearts to spend.
constexpr const char* kStore =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keyValueStore version=\"1\">\n"
    "  <int key=\"heartData_hasNums_qmtr\">10</int>\n</keyValueStore>\n";

class EndToEnd : public EndToEndRun {
protected:
    void SetUp() override {
        EndToEndRun::SetUp();
        std::ofstream(dir / "writable/UserDefault.xml") << kStore;
    }
};

TEST_F(EndToEnd, FromTheLogoThroughEveryStationAndTheShopToTheExitConfirmation) {
    ASSERT_EQ(run(kScript), 0) << messages;
    // The exit confirmation's answer ended the game before the last screenshot.
    EXPECT_NE(messages.find("the game ended after"), std::string::npos) << messages;
    EXPECT_FALSE(fs::exists(dir / "shots/never.png"));
    for (const char* word : {"could not be built", "no mini-game", "cannot find", "no picture", "Can not find key",
                             "has no animation"})
        EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;

    const std::string record = readFile(dir / "record.txt");
    // The native side is ready once, after the start-up's version and more-games requests.
    EXPECT_EQ(actions({14}).size(), 1u) << record;
    EXPECT_NE(record.find("query 136 0 \"2\""), std::string::npos) << record;
    EXPECT_LT(record.find("void 21 "), record.find("void 12 ")) << record;

    // Banner (12 shown, 13 hidden), interstitials (31), the title's
    // more-games button (19 shown, 20 hidden) and the exit confirmation (16).
    std::vector<int> expected = {19, 20, 12};
    // The album shows no banner; leaving it asks for an interstitial.
    expected.insert(expected.end(), {13, 31, 31, 12});
    // Each mini-game hides the banner on the way in and shows it from its
    // first step; home hides it again and the hub shows it.
    for (int game = 0; game < 9; ++game) expected.insert(expected.end(), {13, 31, 12, 13, 31, 12});
    expected.insert(expected.end(), {13, 31, 19, 16});
    EXPECT_EQ(actions({12, 13, 16, 19, 20, 31}), expected) << record;

    // Four hearts earned on the capes and the perm's shower, three paid for
    // the second look of decoration 2, all stored.
    const std::string store = readFile(dir / "writable/UserDefault.xml");
    EXPECT_NE(store.find("<int key=\"heartData_hasNums_qmtr\">11</int>"), std::string::npos) << store;
    EXPECT_NE(store.find("<bool key=\"repairBought_item2\">true</bool>"), std::string::npos) << store;
    EXPECT_NE(store.find("<int key=\"userDef_repair_2\">1</int>"), std::string::npos) << store;

    const char* shots[] = {"01-logo",      "02-title",           "03-hub",
                           "04-album",     "05-haircut",         "05a-haircut-washing",
                           "05b-hairdye",  "05c-hairdye-washing", "06-middle",
                           "06a-hairperm", "06b-hairperm-shower", "06c-hairperm-washing",
                           "07-left",      "08-cleaning",        "09-shop",
                           "10-alert",     "11-bought",          "12-title-again"};
    std::string previous;
    for (const char* name : shots) {
        SCOPED_TRACE(name);
        const fs::path path = dir / "shots" / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(path));
        EXPECT_GE(colours(path).size(), 3u) << "a blank screenshot";
        const std::string bytes = readFile(path);
        EXPECT_NE(bytes, previous) << "the same screen as the one before";
        previous = bytes;
    }
}

}  // namespace
