#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HairScript.h"
#include "HostScriptTest.h"

namespace {

using P = HairScript::P;
using Box = HairScript::Box;

// The tools' rests on the placeholders, and the offsets from their middles
// to their working points: the comb (80 x 240) at (728, 864), its point in
// its middle; the scissors of the sectioning low on the right, those of the
// curling and the iron at the comb's height.
constexpr P kComb{728, 864};
constexpr P kLowScissors{708, 232.2};
constexpr P kScissors{708, 865.8};
constexpr P kScissorsPoint{35, -101.8};
constexpr P kIron{635.5, 865};
constexpr P kIronPoint{-39.5, -22};

// From the title to the perm's station, then the cape, the shower and the
// four washing sub-steps as the hair games' run plays them.
void toTheSectioning(HairScript& s) {
    for (const char* l : {"wait 5.5", "tap 404 636", "wait 4", "drag 50 1000 710 1000 1", "wait 1",
                          "drag 50 1000 710 1000 1", "wait 1"})
        s.line(l);
    s.shot("perm-0-hub");
    s.tap({640, 314});
    s.wait(1.6);
    s.line("drag 678 138 393 340 0.3");
    s.wait(3.8);
    s.line("drag 140 1052 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 "
           "567 630 397 780 567 630 397 780 1.9");
    s.wait(2.2);
    s.wait(1.3);
    s.paint({708, 864}, {685 - 708, 766 - 864}, {344, 505, 504, 625}, 20);
    s.wait(4.6);
    s.paint({678, 864}, {668 - 678, 924 - 864}, {209, 438.5, 569, 718.5}, 50);
    s.wait(4.2);
    s.rub({140, 1052}, {0, 917 - 1052}, {179, 338.5, 599, 798.5});
    s.wait(3.2);
    s.rub({668, 864}, {558 - 678, 923 - 864}, {179, 338.5, 599, 798.5});
    s.wait(3.2);
}

// The sectioning from behind: comb, part, the two clips onto the halves,
// the middle section combed and cut, the clips tapped off, the back cut.
void sectioning(HairScript& s) {
    s.wait(1.5);
    s.shot("perm-1-comb");
    s.rub(kComb, {0, 0}, {205.5, 444, 625.5, 864});
    s.wait(4.4);
    s.shot("perm-2-part");
    s.paint(kComb, {0, 0}, {354, 500, 414, 900}, 30);
    s.wait(4.2);
    s.shot("perm-3-clip");
    s.line("drag 48 91.7 284 680 0.3");
    s.wait(2.8);
    s.line("drag 720 91.7 484 680 0.3");
    s.wait(3.3);
    s.shot("perm-4-pinned");
    s.paint(kComb, {0, 0}, {309.5, 219.5, 469.5, 519.5}, 30);
    s.wait(4.2);
    s.paint(kLowScissors, kScissorsPoint, {324.5, 298.5, 464.5, 398.5}, 30);
    s.wait(3.7);
    s.shot("perm-5-unclip");
    s.tap({284, 700});
    s.wait(0.4);
    s.tap({484, 700});
    s.wait(3.4);
    s.shot("perm-6-back");
    s.paint(kLowScissors, kScissorsPoint, {214, 450, 594, 570}, 30);
    s.wait(4.4);
}

// The curling from the front: the front cut, the bangs combed, cut and
// smoothed, both halves curled, two decorations tapped in the drawer, the
// next-step button, the success show and home.
void curling(HairScript& s) {
    s.shot("perm-7-front");
    s.paint(kScissors, kScissorsPoint, {220.5, 335.2, 600.5, 475.2}, 30);
    s.wait(4.4);
    s.paint(kComb, {0, 0}, {251.5, 669.2, 551.5, 889.2}, 30);
    s.wait(4.2);
    s.paint(kScissors, kScissorsPoint, {245.5, 676.2, 505.5, 776.2}, 30);
    s.wait(4.2);
    s.shot("perm-8-bangs");
    s.rub(kComb, {0, 0}, {251.5, 769.2, 551.5, 889.2}, 4);
    s.wait(4.4);
    s.shot("perm-9-iron");
    s.rub(kIron, kIronPoint, {165, 379, 621, 788}, 2);
    s.wait(3.4);
    s.shot("perm-10-panel");
    s.tap({686, 825});
    s.wait(0.3);
    s.tap({686, 715});
    s.wait(2.3);
    s.shot("perm-11-decorated");
    s.tap({715, 1079});
    s.wait(2.5);
    s.shot("perm-12-success");
    s.wait(4.5);
    s.shot("perm-13-hub");
}

class PermEndToEnd : public HostScriptTest {};

TEST_F(PermEndToEnd, TheHairPermIsPlayedFromTheHubToItsSuccessAndBack) {
    HairScript s;
    toTheSectioning(s);
    sectioning(s);
    curling(s);
    ASSERT_EQ(run(s.text() + "quit\n"), 0) << messages;
    expectCleanMessages();
    EXPECT_EQ(layers(), (std::vector<std::string>{"LogoScene", "StartScene", "MainScene", "HairPerm", "HairPerm1",
                                                  "HairPerm2", "HairPerm3", "MainScene"}))
        << events;
    // The cape and the shower, the washing, the sectioning and the curling.
    EXPECT_EQ(storedHearts(), 2 + 4 + 9 + 8);
    expectEachShotNew({"perm-0-hub", "perm-1-comb", "perm-2-part", "perm-3-clip", "perm-4-pinned", "perm-5-unclip",
                       "perm-6-back", "perm-7-front", "perm-8-bangs", "perm-9-iron", "perm-10-panel",
                       "perm-11-decorated", "perm-12-success", "perm-13-hub"});
    // Back on the same stretch of the room, without the perm's station.
    EXPECT_NE(shot("perm-0-hub"), shot("perm-13-hub"));
}

}  // namespace
