#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "HairScript.h"
#include "HostScriptTest.h"
#include "engine/image/Image.h"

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
    // The pixels of a screenshot 30 design units around a design point (the
    // shots are a quarter of the design size).
    std::string patch(const std::string& name, P at) const {
        eng::Image* image = eng::Image::createWithFile((root() / "shots" / (name + ".png")).string());
        if (!image) return {};
        std::string out;
        const int cx = static_cast<int>(at.x / 4), cy = image->getHeight() - static_cast<int>(at.y / 4);
        for (int y = cy - 4; y <= cy + 4; ++y)
            if (y >= 0 && y < image->getHeight())
                for (int x = cx - 4; x <= cx + 4; ++x)
                    if (x >= 0 && x < image->getWidth())
                        out.append(reinterpret_cast<const char*>(image->rowAt(y) + x * 4), 3);
        image->release();
        return out;
    }
    // The station's own colour, the commonest around its middle before,
    // has all but left that place after (the stations bob, so a little
    // may stay at the edges).
    void expectStationGone(const std::string& before, const std::string& after, P at) const {
        const std::string was = patch(before, at), is = patch(after, at);
        ASSERT_FALSE(was.empty());
        ASSERT_FALSE(is.empty());
        std::map<std::string, int> counts;
        for (std::size_t i = 0; i + 3 <= was.size(); i += 3) ++counts[was.substr(i, 3)];
        auto commonest = counts.begin();
        for (auto c = counts.begin(); c != counts.end(); ++c)
            if (c->second > commonest->second) commonest = c;
        int left = 0;
        for (std::size_t i = 0; i + 3 <= is.size(); i += 3) left += is.compare(i, 3, commonest->first) == 0;
        EXPECT_LT(left * 4, commonest->second) << "the station still stands there";
    }
    // The banner and the interstitials of one mini-game entered and left.
    void expectOneGamesRequests() const {
        EXPECT_EQ(requests({12, 13, 31}), (std::vector<int>{12, 13, 31, 12, 13, 31, 12}));
    }
};

std::vector<std::string> washingShots(const std::string& game) {
    return {game + "-cape", game + "-1-shampoo", game + "-2-lather", game + "-3-rinse", game + "-4-blow-dry"};
}

// The hair cut's cutting on the placeholders: the blow-dried hair's lower
// part (380 x 150) at (398.5, 553.5), the cut hair 420 x 420 at (401.5,
// 710.5) with its lower part (380 x 140) at (401.5, 550.5), the hair water
// (400 x 200) at (401.5, 805.5), the bangs' band 300 x 220 from (251.5,
// 582.5), the lower bangs (260 x 100) at (401.5, 722.5). The clipper and
// the spray rest at (708, 864), the scissors' box's middle at (708, 864.6),
// the combs at (708, 864) after the clipper and (728, 864) when new.
void cutTheHair(HairScript& s) {
    s.wait(1.2);
    s.shot("cut-5-clip");
    s.paint({708, 864}, {-42, -64}, {208.5, 478.5, 588.5, 628.5}, 30);
    s.wait(4.3);
    s.shot("cut-6-comb");
    s.rub({708, 864}, {0, 0}, {187.5, 450.5, 607.5, 850.5});
    s.wait(3.2);
    s.shot("cut-7-cut");
    s.paint({708, 864.6}, {40, -100.6}, {211.5, 480.5, 591.5, 620.5}, 30);
    s.wait(4.3);
    s.shot("cut-8-spray");
    s.rub({708, 864}, {-49, 3.5}, {201.5, 705.5, 601.5, 905.5}, 2);
    s.wait(5.8);
    s.shot("cut-9-bangs");
    s.paint({728, 864}, {0, 0}, {251.5, 582.5, 551.5, 802.5}, 30);
    s.wait(4.3);
    s.shot("cut-10-cut-bangs");
    s.paint({708, 864.6}, {40, -100.6}, {271.5, 672.5, 531.5, 772.5}, 30);
    s.wait(5.0);
    s.shot("cut-11-success");
    s.wait(5.5);
}

// The finale: the panel (its drawer 120 wide from x 626, cells 110 high
// from y 880 down), the model 360 x 800 at (302, 526) wearing her hair at
// (303, 745); an item tapped, another dragged onto her hair, a photo taken
// and saved, the view closed and home by the next-step button.
void dressAndPhotograph(HairScript& s) {
    s.shot("cut-12-finale");
    s.tap({686, 715});
    s.wait(1.0);
    s.line("drag 686 605 303 745 0.6");
    s.wait(1.0);
    s.shot("cut-13-dressed");
    s.tap({715, 1079});
    s.wait(1.2);
    s.shot("cut-14-photo");
    s.tap({546, 279});
    s.wait(2.5);
    s.tap({567, 904});
    s.wait(1.5);
    s.shot("cut-15-closed");
    s.tap({715, 1079});
    s.wait(1.5);
    s.shot("cut-16-hub");
}

TEST_F(HairEndToEnd, TheHairCutIsWashedCutDressedAndPhotographed) {
    HairScript s;
    toTheHub(s);
    s.shot("cut-hub-before");
    s.tap({279, 236});
    s.wait(2.6);
    s.shot("cut-cape");
    s.line("drag 678 138 401 390 0.3");
    s.wait(2.0);
    wash(s, {{678 - 708, 754 - 864}, {672 - 678, 924 - 864}, {203.5, 472.5, 563.5, 752.5}, 60, {0, 912 - 1052},
              {173.5, 372.5, 593.5, 812.5}, {173.5, 367.5, 593.5, 807.5}, {678, 864}},
         "cut");
    cutTheHair(s);
    dressAndPhotograph(s);
    ASSERT_EQ(play(s), 0) << messages;
    expectCleanMessages();
    const std::vector<std::string> chain = {"LogoScene", "StartScene", "MainScene", "HairCut", "HairCut1",
                                            "HairCut2",  "HairCut3",   "MainScene"};
    EXPECT_EQ(layers(), chain) << events;
    // The finale adds no heart.
    EXPECT_EQ(storedHearts(), 1 + 4 + 6);
    // The banner and interstitials of the way in, the photo view's (hiding
    // the banner, then an interstitial and the banner again as it closes),
    // and the way out.
    EXPECT_EQ(requests({12, 13, 31}), (std::vector<int>{12, 13, 31, 12, 13, 31, 12, 13, 31, 12}));
    EXPECT_TRUE(std::filesystem::exists(root() / "writable/photosLocation.plist"));
    EXPECT_TRUE(std::filesystem::exists(root() / "writable/location_photo_1.jpg"));
    std::vector<std::string> shots = washingShots("cut");
    shots.insert(shots.end(), {"cut-5-clip", "cut-6-comb", "cut-7-cut", "cut-8-spray", "cut-9-bangs", "cut-10-cut-bangs",
                               "cut-11-success", "cut-12-finale", "cut-13-dressed", "cut-14-photo", "cut-15-closed",
                               "cut-16-hub"});
    expectEachShotNew(shots);
    // Completed, the hair cut's station has faded in the room.
    expectStationGone("cut-hub-before", "cut-16-hub", {279, 236});
}

// The hair dye's cutting: the sprayed hair (260 x 240) at (384.25, 776.5),
// the cut hairs 420 x 440 and their lower parts (380 x 120), the bangs'
// band 300 x 220 from (269.2, 672); the new combs rest at (728, 864), the
// scissors' box's middle at (708, 864.6), the clipper (made from the comb)
// at (728, 864) with its working point 40 above, the comb made from it at
// (708, 864).
void cutTheDyedHair(HairScript& s) {
    s.wait(2.2);
    s.shot("dye-6-comb");
    s.rub({728, 864}, {0, 0}, {254.2, 656.5, 514.2, 896.5}, 2);
    s.wait(3.2);
    s.shot("dye-7-cut");
    s.paint({708, 864.6}, {35, -100.6}, {212.5, 240, 592.5, 360}, 30);
    s.wait(4.3);
    s.shot("dye-8-comb");
    s.rub({728, 864}, {0, 0}, {167.5, 308, 587.5, 748});
    s.wait(3.2);
    s.shot("dye-9-clip");
    s.paint({728, 864}, {0, 40}, {255, 307.5, 635, 427.5}, 40);
    s.wait(4.3);
    s.shot("dye-10-comb");
    s.rub({708, 864}, {0, 0}, {174, 340.5, 594, 780.5});
    s.wait(3.2);
    s.shot("dye-11-bangs");
    s.paint({728, 864}, {0, 0}, {269.2, 672, 569.2, 892}, 30);
    s.wait(4.8);
    s.shot("dye-12-cut-bangs");
    s.paint({708, 864.6}, {35, -100.6}, {289.2, 727, 549.2, 827}, 30);
    s.wait(4.8);
    s.shot("dye-13-comb");
    s.rub({728, 864}, {0, 0}, {167.2, 277, 587.2, 717});
    s.wait(3.0);
}

// The colouring: the model (520 x 900) stands at (384, 450), the dye's
// shape (440 x 480) at (384.5, 521.5); the colour pen rests at (537.6,
// 288) with its paint point (-13, -70) from there, where the finger takes
// it. Then the next-step button, the success show and the finale, where
// an item is tapped in the drawer (120 wide from x 626, cells 110 high
// from y 880 down) before home.
void dyeAndDress(HairScript& s) {
    s.shot("dye-14-colouring");
    s.paint({524.6, 218}, {0, 0}, {164.5, 281.5, 604.5, 761.5}, 50);
    s.wait(3.5);
    s.shot("dye-15-dyed");
    s.tap({715, 1079});
    s.wait(1.5);
    s.shot("dye-16-success");
    s.wait(5.0);
    s.shot("dye-17-finale");
    s.tap({686, 715});
    s.wait(1.0);
    s.shot("dye-18-dressed");
    s.tap({60, 1079});
    s.wait(1.5);
}

TEST_F(HairEndToEnd, TheHairDyeIsWashedCutDyedAndDressed) {
    HairScript s;
    toTheHub(s);
    s.shot("dye-hub-before");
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
    s.wait(2.0);
    cutTheDyedHair(s);
    dyeAndDress(s);
    s.shot("dye-hub");
    ASSERT_EQ(play(s), 0) << messages;
    expectCleanMessages();
    const std::vector<std::string> chain = {"LogoScene", "StartScene", "MainScene", "HairDye", "HairDye1",
                                            "HairDye2",  "HairDye3",   "HairDye4",  "MainScene"};
    EXPECT_EQ(layers(), chain) << events;
    // The colouring's one heart; the finale adds none.
    EXPECT_EQ(storedHearts(), 1 + 5 + 8 + 1);
    expectOneGamesRequests();
    std::vector<std::string> shots = washingShots("dye");
    shots.insert(shots.end(), {"dye-5-spray", "dye-6-comb", "dye-7-cut", "dye-8-comb", "dye-9-clip", "dye-10-comb",
                               "dye-11-bangs", "dye-12-cut-bangs", "dye-13-comb", "dye-14-colouring", "dye-15-dyed",
                               "dye-16-success", "dye-17-finale", "dye-18-dressed", "dye-hub"});
    expectEachShotNew(shots);
    // Completed, the hair dye's station has faded in the room.
    expectStationGone("dye-hub-before", "dye-hub", {501, 378});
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
    const std::vector<std::string> chain = {"LogoScene", "StartScene", "MainScene", "HairPerm",
                                            "HairPerm1", "HairPerm2",  "MainScene"};
    EXPECT_EQ(layers(), chain) << events;
    EXPECT_EQ(storedHearts(), 2 + 4);
    expectOneGamesRequests();
    std::vector<std::string> shots = washingShots("perm");
    shots.insert(shots.end(), {"perm-next", "perm-hub"});
    expectEachShotNew(shots);
}

}  // namespace
