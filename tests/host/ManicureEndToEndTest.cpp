#include <filesystem>
#include <string>
#include <vector>

#include "StepScript.h"

namespace {

using P = StepScript::P;

// The hand is 520 x 820 with its lower-left corner at (124, 0.5).
P onHand(double x, double y) { return {124 + x, 0.5 + y}; }

std::string manicureScript() {
    StepScript s;
    s.toTheHub(2);
    s.shot("00-hub");
    s.tap({110, 356});
    s.wait(1.5);
    s.shot("01-clipper");
    const P nextStep = {715, 1079};
    // Clip: the clipper (scaled 0.78) rests at (192, 906.9), its working
    // point (-30.9, -31.5) from it; the long nails are 440 x 110 under the
    // hand's top edge.
    const P tipsLow = onHand(44, 706), tipsHigh = onHand(484, 816);
    s.work({192, 906.9}, {-30.9, -31.5}, StepScript::rows(tipsLow.x, tipsHigh.x, tipsLow.y, tipsHigh.y, 20, 30), 2400);
    s.wait(3.5);
    s.shot("02-clipped");
    // Buff: round each rough nail in turn; the buffer is its working point.
    std::vector<P> nails;
    for (const P& n : {P{520 / 13.0, 820 / 1.6 + 4}, P{520 / 4.3 - 18, 820 / 1.1 - 19}, P{520 / 2.2 - 3, 820 - 29.0},
                       P{520 / 1.4 + 12, 820 / 1.1 + 1}, P{520 / 1.1 + 18, 820 / 1.3 + 16}})
        nails = StepScript::join(nails, StepScript::circles(onHand(n.x, n.y), 25, 7));
    s.work({192, 906.9}, {0, 0}, nails, 2400);
    s.wait(3.5);
    s.shot("03-buffed");
    // Colour: the nail pen rests at (60, 864), its paint (-33, -92) from it;
    // the mask is 440 x 100.
    const P maskLow = onHand(46, 707), maskHigh = onHand(486, 807);
    s.work({60, 864}, {-33, -92}, StepScript::rows(maskLow.x, maskHigh.x, maskLow.y, maskHigh.y, 20, 30), 2400);
    s.wait(3.5);
    s.shot("04-coloured");
    s.tap(nextStep);
    s.wait(1.5);
    // Nail patterns: the pen rests at (50, 864), its paint (-40, -120) from it.
    const P pen = {50, 864}, paint = {-40, -120};
    const P nailRow = onHand(266.5, 758);
    s.work(pen, paint, {{nailRow.x - 180, nailRow.y}, {nailRow.x + 180, nailRow.y}}, 1500);
    s.wait(3.5);
    s.shot("05-nail-pattern");
    s.tap(nextStep);
    // Rings: the drawer lists its items from (686, 825) down, 110 apart.
    // One by a tap (the first tip), one dragged leftwards onto the second
    // tip at (222, 800) on the hand.
    s.wait(1.2);
    s.shot("06-rings");
    s.tap({686, 825});
    s.wait(0.3);
    const P tip = onHand(222, 800);
    s.drag({{686, 715}, {600, 730}, tip}, 1200);
    s.wait(3);
    s.shot("07-ringed");
    s.tap(nextStep);
    // Charms: items 0, 2 and 4 hang on the first, second and third hook.
    s.wait(1.2);
    s.shot("08-bracelet");
    for (double y : {825.0, 605.0, 385.0}) {
        s.tap({686, y});
        s.wait(0.3);
    }
    s.wait(3);
    s.shot("09-charmed");
    s.tap(nextStep);
    s.wait(1.5);
    // The hand pattern, 400 x 400 on the middle of the hand.
    const P middle = onHand(260, 820 / 2.1);
    s.work(pen, paint,
           {{middle.x - 160, middle.y - 20},
            {middle.x + 160, middle.y - 20},
            {middle.x + 160, middle.y + 20},
            {middle.x - 160, middle.y + 20}},
           1500);
    s.wait(3.5);
    s.shot("10-hand-pattern");
    s.tap(nextStep);
    s.wait(1.6);
    s.shot("11-spray");
    // Shine: the spray (scaled 0.7) rests at (712, 864), its working point
    // (-49, -70) from it; moves of 50 units raise the shine by 5.
    const P shine = onHand(266, 820 / 2.2);
    std::vector<P> strokes = {shine};
    for (int i = 0; i < 9; ++i) {
        strokes.push_back({shine.x + 160, shine.y});
        strokes.push_back({shine.x - 160, shine.y});
    }
    s.work({712, 864}, {-49, -70}, strokes, 3000);
    s.wait(3);
    s.shot("12-success");
    // The finale: the hand's panel opens on the first ring's drawer.
    s.wait(4.5);
    s.shot("13-finale");
    s.tap({686, 715});
    s.wait(1);
    s.shot("14-ring-changed");
    // The camera, then the photo view's save and close buttons.
    const P camera = {715, 1079};
    s.tap(camera);
    s.wait(2);
    s.shot("15-photo");
    s.tap({546, 279});
    s.wait(2.5);
    s.shot("16-saved");
    s.tap({567, 904});
    s.wait(1.5);
    s.shot("17-closed");
    // The next-step button, turned home where the camera was.
    s.tap(nextStep);
    s.wait(3.5);
    s.shot("18-hub");
    s.line("quit");
    return s.text();
}

TEST_F(StepEndToEnd, AManicurePlayerDecoratesTheNailsTakesAPhotoInTheFinaleAndTheStationFades) {
    ASSERT_EQ(run(manicureScript()), 0) << messages;
    expectCleanMessages();
    const std::string events = file("events.txt");
    std::size_t at = 0;
    for (const char* layer : {"layer NailSalon\n", "layer NailSalon1\n", "layer MainScene\n"}) {
        at = events.find(layer, at);
        ASSERT_NE(at, std::string::npos) << layer << events;
    }
    // One heart for the clip, five for the nails, one for each painting, two
    // rings, three charms and one for the shine; none in the finale.
    EXPECT_EQ(storedHearts(), 15);
    // The banner and the interstitials on the way in and out, and the photo
    // view's: the banner hidden while it shows, an interstitial and the
    // banner when it closes.
    EXPECT_EQ(actions(), (std::vector<int>{21, 14, 19, 20, 12, 13, 31, 12, 13, 31, 12, 13, 31, 12})) << file("record.txt");
    EXPECT_TRUE(std::filesystem::exists(dir / "writable/location_photo_1.jpg"));
    EXPECT_NE(file("writable/photosLocation.plist").find("<key>photo_wait_1</key>"), std::string::npos);
    expectEachShotChanges({"01-clipper", "02-clipped", "03-buffed", "04-coloured", "05-nail-pattern", "06-rings",
                           "07-ringed", "08-bracelet", "09-charmed", "10-hand-pattern", "11-spray", "12-success",
                           "13-finale", "14-ring-changed", "15-photo", "16-saved", "17-closed", "18-hub"});
    // Back in the same place of the room, the manicure's station has faded.
    EXPECT_NE(file("shots/00-hub.png"), file("shots/18-hub.png"));
}

}  // namespace
