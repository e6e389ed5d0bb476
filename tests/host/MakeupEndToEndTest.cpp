#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EndToEndFixture.h"
#include "StationColour.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;

// The make-up on the build's placeholder content. The model (600 x 1000)
// stands at (384, 500), so her model points lie 84 to the right in the
// world: the dirt spans x 204-564, y 502-802, the lip x 323-454, y 513-569,
// the eyes' shadow x 238-538, y 654-718. The cotton and the gloss pens rest
// at (576, 288), the colour pens at (538, 288); each drag starts where the
// tool's working point is, so the point follows the finger exactly.
constexpr const char* kScript = R"(# The title, play, and the make-up station in the hub's first view
wait 5.5
tap 404 636
wait 4
screenshot 00-hub.png
tap 240 693
wait 2.7
screenshot 01-makeup.png
# The cotton over the dirt, row by row
drag 576 288 204 510 564 510 564 568 204 568 204 626 564 626 564 684 204 684 204 742 564 742 564 800 204 800 4
wait 4.5
screenshot 02-cleaned.png
# The lipstick dragged out of the first swatch, leftwards (its paint point
# 109 above the finger and 27 to its left), across the lip
drag 686 830 640 830 481 414 350 414 350 432 481 432 481 450 350 450 2.5
wait 3.5
screenshot 03-lipstick.png
tap 715 1079
wait 1.5
# The lip gloss, its applicator on top of the stick
drag 565 337 328 527 449 527 449 541 328 541 328 555 449 555 2
wait 4
screenshot 04-lip-gloss.png
# The eye shadow: the resting pen picked up by its tip
drag 510 423 538 664 238 664 238 686 538 686 538 708 238 708 2.5
wait 3.5
screenshot 05-eye-shadow.png
tap 715 1079
wait 1.5
# The eye gloss, then on to the earring
drag 566 353 248 668 528 668 528 686 248 686 248 704 528 704 2.5
wait 3.5
screenshot 06-earring-parts.png
# Each part from the tray onto the tip of its number
drag 504 366 427 842 0.5
wait 0.7
drag 614 336 385 728 0.5
wait 0.7
drag 534 236 352 628 0.5
wait 3.2
screenshot 07-earring.png
# The polisher held by its middle (its brush 49 left of the finger and 70
# below it) rubbed over the shine, some 24 units a frame
drag 576 288 449 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 529 770 349 770 3
screenshot 08-polished.png
wait 3.5
# The earrings onto the ear tips, either onto either
drag 536 288 241 576 0.5
wait 0.7
drag 616 288 534 576 0.5
wait 3.5
screenshot 09-earrings.png
# The eyebrow with the resting pen picked up (its paint point 20 left of
# the finger and 25 above it)
drag 530 380 256 701 556 701 256 701 2
wait 3.5
screenshot 10-eyebrow.png
tap 715 1079
wait 1.5
# The eyelash likewise (19 left, 23 above)
drag 521 420 257 641 557 641 257 641 2
wait 3.5
screenshot 11-eyelash.png
tap 715 1079
wait 1.5
# The face flower onto its tip
drag 576 288 388 745 0.5
wait 3
screenshot 12-flower.png
# The necklace's parts
drag 459 299 229 714 0.5
wait 0.7
drag 534 381 360 681 0.5
wait 0.7
drag 564 256 524 727 0.5
wait 3.2
screenshot 13-necklace-parts.png
# The necklace onto the model, then the success show and the finale
drag 576 288 387 441 0.5
wait 3
screenshot 14-success.png
wait 6.5
screenshot 15-finale.png
# In the finale the hat drawer is open (items at x 686, 110 apart from
# y 826 down): hat 1 by a tap, then hat 2 dropped onto it
tap 686 716
wait 2
screenshot 16-hat-tapped.png
drag 686 606 290 857 0.6
wait 1
screenshot 17-hat-dropped.png
# The camera, the photo view's save, its close
tap 715 1080
wait 1.5
screenshot 18-photo.png
tap 546 280
wait 2.5
tap 567 905
wait 1.5
screenshot 19-closed.png
# The next-step button now leads home
tap 715 1079
wait 2.5
screenshot 20-hub.png
quit
)";

// Ten hearts to start with.
constexpr const char* kStore =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keyValueStore version=\"1\">\n"
    "  <int key=\"heartData_hasNums_qmtr\">10</int>\n</keyValueStore>\n";

class MakeupEndToEnd : public EndToEndRun {};

TEST_F(MakeupEndToEnd, TheWholeChainIsPlayedByTapsAndDrags) {
    std::ofstream(dir / "writable/UserDefault.xml") << kStore;
    ASSERT_EQ(run(std::string(kScript)), 0) << messages;
    for (const char* word : {"could not be built", "cannot find", "Can not find key", "has no animation", "no picture"})
        EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;

    // A heart for each task: five in the painting, three parts and the
    // polish, two earrings, eyebrow, eyelash and flower, three parts and
    // the necklace; none in the finale.
    const std::string store = readFile(dir / "writable/UserDefault.xml");
    EXPECT_NE(store.find("<int key=\"heartData_hasNums_qmtr\">28</int>"), std::string::npos) << store;

    // The saved photo and the album's index waiting for it.
    EXPECT_TRUE(fs::exists(dir / "writable/location_photo_1.jpg"));
    const std::string album = readFile(dir / "writable/photosLocation.plist");
    EXPECT_NE(album.find("<key>photo_wait_1</key>"), std::string::npos) << album;

    std::string previous;
    for (const char* name :
         {"00-hub", "01-makeup", "02-cleaned", "03-lipstick", "04-lip-gloss", "05-eye-shadow", "06-earring-parts",
          "07-earring", "08-polished", "09-earrings", "10-eyebrow", "11-eyelash", "12-flower", "13-necklace-parts",
          "14-success", "15-finale", "16-hat-tapped", "17-hat-dropped", "18-photo", "19-closed", "20-hub"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir / "shots" / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(path));
        EXPECT_GE(colours(path).size(), 3u) << "a blank screenshot";
        const std::string bytes = readFile(path);
        EXPECT_NE(bytes, previous) << "the same screen as the one before";
        previous = bytes;
    }
    // Completed: the make-up's station has left the room.
    EXPECT_EQ(stationcolour::compare(dir / "shots/00-hub.png", dir / "shots/20-hub.png", {170, 772}), 1);
}

}  // namespace
