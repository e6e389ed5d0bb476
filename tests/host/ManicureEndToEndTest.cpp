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
    s.shot("06-hand-pattern");
    s.tap(nextStep);
    s.wait(1.6);
    s.shot("07-spray");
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
    s.shot("08-success");
    s.wait(3.5);
    s.shot("09-hub");
    s.line("quit");
    return s.text();
}

TEST_F(StepEndToEnd, AManicurePlayerClipsBuffsPaintsAndSpraysTheNailsAndReturnsToTheHub) {
    ASSERT_EQ(run(manicureScript()), 0) << messages;
    expectCleanMessages();
    const std::string events = file("events.txt");
    const std::size_t in = events.find("layer NailSalon"), out = events.rfind("layer MainScene");
    ASSERT_NE(in, std::string::npos) << events;
    EXPECT_GT(out, in) << events;
    // One heart for the clip, five for the nails, one for each painting and
    // one for the shine.
    EXPECT_EQ(storedHearts(), 10);
    // The Java side hears what any mini-game asks: the banner and the
    // interstitials on the way in and out, nothing of the steps.
    EXPECT_EQ(actions(), (std::vector<int>{21, 14, 19, 20, 12, 13, 31, 12, 13, 31, 12})) << file("record.txt");
    expectEachShotChanges({"01-clipper", "02-clipped", "03-buffed", "04-coloured", "05-nail-pattern",
                           "06-hand-pattern", "07-spray", "08-success", "09-hub"});
}

}  // namespace
