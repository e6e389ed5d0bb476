#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HairScript.h"
#include "HostScriptTest.h"

namespace {

using P = HairScript::P;

// The hub's way in: the title's play button, and for the perm two pans of
// the room to its middle.
void toTheHub(HairScript& s) {
    for (const char* l : {"wait 5.5", "tap 404 636", "wait 4"}) s.line(l);
}

// The washing on the placeholders: the hand 600 x 700 on the bottom edge,
// the shampoo (160 x 120) at (424, 565); the bottle rests at (708, 864),
// the small hand at (678, 864), the water cock at (140, 1052), the blower
// at (678, 864) in the hair cut (it is the cock retextured) and (668, 864)
// in the others. Offsets are from the tool's middle to its working point.
struct Washing {
    P shampooBrush;           // from the bottle
    P latherBrush;            // from the small hand
    HairScript::Box froth;
    double latherGap;
    P cockBrush;              // from the cock
    HairScript::Box hair;     // rinsed away
    HairScript::Box washed;   // blown dry
    P blower;
};

void wash(HairScript& s, const Washing& w, const std::string& game) {
    s.wait(1.3);
    s.shot(game + "-1-shampoo");
    s.paint({708, 864}, w.shampooBrush, {344, 505, 504, 625}, 20);
    s.wait(4.6);
    s.shot(game + "-2-lather");
    s.paint({678, 864}, w.latherBrush, w.froth, w.latherGap);
    s.wait(4.2);
    s.shot(game + "-3-rinse");
    s.rub({140, 1052}, w.cockBrush, w.hair);
    s.wait(3.2);
    s.shot(game + "-4-blow-dry");
    s.rub(w.blower, {558 - 678, 923 - 864}, w.washed);
    s.wait(3.2);
}

class HairEndToEnd : public HostScriptTest {
protected:
    int play(const HairScript& s) { return run(s.text() + "quit\n"); }
    // The banner and the interstitials of one mini-game entered and left.
    void expectOneGamesRequests() const {
        EXPECT_EQ(requests({12, 13, 31}), (std::vector<int>{12, 13, 31, 12, 13, 31, 12}));
    }
};

std::vector<std::string> washingShots(const std::string& game) {
    return {game + "-cape", game + "-1-shampoo", game + "-2-lather", game + "-3-rinse", game + "-4-blow-dry"};
}

TEST_F(HairEndToEnd, TheHairCutIsCapedAndWashed) {
    HairScript s;
    toTheHub(s);
    s.tap({279, 236});
    s.wait(2.6);
    s.shot("cut-cape");
    s.line("drag 678 138 401 390 0.3");
    s.wait(2.0);
    wash(s, {{678 - 708, 754 - 864}, {672 - 678, 924 - 864}, {203.5, 472.5, 563.5, 752.5}, 60, {0, 912 - 1052},
              {173.5, 372.5, 593.5, 812.5}, {173.5, 367.5, 593.5, 807.5}, {678, 864}},
         "cut");
    s.shot("cut-next");
    s.tap({60, 1079});
    s.wait(1.5);
    s.shot("cut-hub");
    ASSERT_EQ(play(s), 0) << messages;
    expectCleanMessages();
    EXPECT_EQ(layers(), (std::vector<std::string>{"LogoScene", "StartScene", "MainScene", "HairCut", "HairCut1", "HairCut2", "MainScene"}))
        << events;
    EXPECT_EQ(storedHearts(), 1 + 4);
    expectOneGamesRequests();
    std::vector<std::string> shots = washingShots("cut");
    shots.insert(shots.end(), {"cut-next", "cut-hub"});
    expectEachShotNew(shots);
}

TEST_F(HairEndToEnd, TheHairDyeIsCapedWashedAndSprayed) {
    HairScript s;
    toTheHub(s);
    s.tap({501, 378});
    s.wait(1.6);
    s.shot("dye-cape");
    s.line("drag 678 138 387 300 0.3");
    s.wait(2.0);
    wash(s, {{679 - 708, 766 - 864}, {648 - 678, 916 - 864}, {225, 535.4, 585, 815.4}, 60, {0, 902 - 1052},
              {175, 435.4, 595, 895.4}, {189.9, 425.4, 609.9, 885.4}, {668, 864}},
         "dye");
    s.wait(0.3);
    s.shot("dye-5-spray");
    // The nozzle (0.6 of 160 x 220) rests at (576, 288); its working point
    // is (30, -87) from the middle of its box.
    s.paint({576, 288}, {30, -87}, {247, 437, 507, 677}, 40);
    s.wait(3.5);
    s.shot("dye-next");
    s.tap({60, 1079});
    s.wait(1.5);
    s.shot("dye-hub");
    ASSERT_EQ(play(s), 0) << messages;
    expectCleanMessages();
    EXPECT_EQ(layers(), (std::vector<std::string>{"LogoScene", "StartScene", "MainScene", "HairDye", "HairDye1", "HairDye2", "MainScene"}))
        << events;
    EXPECT_EQ(storedHearts(), 1 + 5);
    expectOneGamesRequests();
    std::vector<std::string> shots = washingShots("dye");
    shots.insert(shots.end(), {"dye-5-spray", "dye-next", "dye-hub"});
    expectEachShotNew(shots);
}

TEST_F(HairEndToEnd, TheHairPermIsCapedShoweredAndWashed) {
    HairScript s;
    toTheHub(s);
    for (const char* l : {"drag 50 1000 710 1000 1", "wait 1", "drag 50 1000 710 1000 1", "wait 1"}) s.line(l);
    s.tap({640, 314});
    s.wait(1.6);
    s.shot("perm-cape");
    s.line("drag 678 138 393 340 0.3");
    s.wait(3.8);
    s.line("drag 140 1052 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 567 630 397 780 "
           "567 630 397 780 567 630 397 780 1.9");
    s.wait(2.2);
    wash(s, {{685 - 708, 766 - 864}, {668 - 678, 924 - 864}, {209, 438.5, 569, 718.5}, 50, {0, 917 - 1052},
              {179, 338.5, 599, 798.5}, {179, 338.5, 599, 798.5}, {668, 864}},
         "perm");
    s.shot("perm-next");
    s.tap({60, 1079});
    s.wait(1.5);
    s.shot("perm-hub");
    ASSERT_EQ(play(s), 0) << messages;
    expectCleanMessages();
    EXPECT_EQ(layers(), (std::vector<std::string>{"LogoScene", "StartScene", "MainScene", "HairPerm", "HairPerm1", "HairPerm2", "MainScene"}))
        << events;
    EXPECT_EQ(storedHearts(), 2 + 4);
    expectOneGamesRequests();
    std::vector<std::string> shots = washingShots("perm");
    shots.insert(shots.end(), {"perm-next", "perm-hub"});
    expectEachShotNew(shots);
}

}  // namespace
