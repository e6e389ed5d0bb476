#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "HostScriptTest.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"

namespace {

// Design points of the salon cleaning, on the design frame (visible centre
// (384, 576)).
struct Point {
    double x, y;
};

// The five start slots: a point inside the tool that slid there, whichever
// tool it is (the two kinds of tools stop at slightly different targets).
const Point kSlots[] = {{196, 626}, {374, 620}, {272, 300}, {451, 216}, {634, 251}};
// The five outlines.
const Point kOutlines[] = {{136, 762}, {192, 868}, {268, 756}, {477, 660}, {624, 665}};

// A drag through the points in the time given.
std::string drag(const std::vector<Point>& points, double seconds) {
    std::ostringstream out;
    out << "drag";
    for (const Point& p : points) out << ' ' << p.x << ' ' << p.y;
    out << ' ' << seconds << '\n';
    return out.str();
}

std::string tap(const Point& p) {
    std::ostringstream out;
    out << "tap " << p.x << ' ' << p.y << '\n';
    return out.str();
}

// From a tool's rest, rows across [x0, x1] at each height, to and fro.
std::vector<Point> rows(Point from, double x0, double x1, std::initializer_list<double> ys) {
    std::vector<Point> out = {from};
    bool leftwards = true;
    for (double y : ys) {
        out.push_back({leftwards ? x1 : x0, y});
        out.push_back({leftwards ? x0 : x1, y});
        leftwards = !leftwards;
    }
    return out;
}

// Into the salon cleaning from its station at the hub's left end.
const char* const kIntoTheSalonCleaning = "tap 163 766\nwait 1.2\n";

// Every slot's tool tried on every outline: the arrangement is random, so
// the one that fits snaps and the others glide home (0.5 s) before the next
// try. A slot already emptied grabs nothing.
std::string tidyUp() {
    std::string s = "wait 1\nscreenshot 01-tidy-up.png\n";
    for (const Point& from : kSlots)
        for (const Point& to : kOutlines) s += drag({from, to}, 0.3) + "wait 0.6\n";
    // The last snap may come with the last try: its heart's flow (2 s),
    // the cover and the spray bottle's way in (1 s).
    return s + "wait 3.5\n";
}

// Each sweep may end the task only as it ends: then the poll (up to 1 s),
// the heart's flow (2 s) and the next tool's way in (1 s).
const char* const kAfterSweep = "wait 4.5\n";

// The scissors, then the comb (both left of the centre), sprayed and wiped.
// The bottle rests right of the target, the brush 21 left of it; the rag's
// brush lies 20 below the rag's centre.
std::string cleanTheTools() {
    std::string s = "wait 0.5\nscreenshot 02-tools.png\n";
    s += drag(rows({504, 576}, 180, 500, {500, 540, 580, 620, 660}), 3) + kAfterSweep;
    s += drag(rows({524, 576}, 150, 500, {556, 636}), 2) + kAfterSweep + "wait 0.5\n";
    s += drag(rows({509, 576}, 180, 500, {520, 560, 600, 640}), 3) + kAfterSweep;
    return s + drag(rows({529, 576}, 150, 520, {566, 626}), 2) + kAfterSweep;
}

// The hair on the table, under the small rag that came up from below.
std::string cleanTheTable() {
    return "wait 1\nscreenshot 03-table.png\n" + drag(rows({384, 516}, 220, 580, {572, 637}), 2) + kAfterSweep;
}

// The mirror, shown whole above the centre from (82, 456): its ten bulb
// spots, the barrel (and then the tray) at (576, 110) and its dirt.
const Point kBulbSpots[] = {{117, 728}, {180, 844}, {314, 904}, {454, 904}, {590, 846},
                            {650, 728}, {590, 614}, {454, 550}, {314, 550}, {180, 616}};
// Points inside one new bulb of the tray's row whether it holds three or
// four: x 576 -76, -15, +15 and +76 at the row's height.
const Point kTraySlots[] = {{500, 130}, {561, 130}, {591, 130}, {652, 130}};

std::string repairTheMirror() {
    std::string s = "wait 1\nscreenshot 04-mirror.png\n";
    // A lit bulb does not move; each broken one goes into the barrel.
    for (const Point& spot : kBulbSpots) s += drag({spot, {576, 110}}, 0.2) + "wait 0.3\n";
    // The last may go with the last drag: its heart's flow, the tray's way.
    s += "wait 3.5\n";
    // Every new bulb on every spot: one without a place glides back.
    for (const Point& slot : kTraySlots)
        for (const Point& spot : kBulbSpots) s += drag({slot, spot}, 0.2) + "wait 0.6\n";
    // The heart's flow, the bottle's wait and way in (1.5 s).
    s += "wait 4.5\n";
    s += drag(rows({708, 288}, 170, 630, {580, 620, 660, 700, 740, 780, 820, 860, 880}), 4) + kAfterSweep;
    return s + drag(rows({688, 288}, 140, 640, {610, 700, 790, 880}), 3) + kAfterSweep;
}

// The hair on the floor, under the broom, whose brush lies 100 below it.
std::string sweepTheFloor() {
    return "wait 0.5\nscreenshot 05-floor.png\n" +
           drag(rows({384, 636}, 180, 590, {440, 490, 540, 590, 640}), 3) + kAfterSweep;
}

// The nine bubbles' first places: around the clean water + (0, 150).
const Point kBubbles[] = {{328, 667}, {78, 417},  {178, 517}, {478, 417}, {378, 517},
                          {78, 817},  {178, 717}, {478, 817}, {278, 467}};

// The bucket at the layer's origin, its clean water at (278, 467): the
// detergent from its rest, its brush at its lower-left corner; then the
// swab, whose brush lies at (-5, -12) from it, rubs round inside the water
// until the froth is whole. The bubbles come exactly 2 s after that, each
// at its first place and only slowly drifting from it: every place is
// tapped over and over from a little before, once a frame.
std::string cleanTheBucket() {
    std::string s = "screenshot 06-bucket.png\n" + drag(rows({718, 864}, 160, 500, {500, 560, 620, 660}), 2.5) +
                    kAfterSweep + "wait 0.5\n";
    std::vector<Point> rub = {{718, 864}};
    for (int lap = 0; lap < 6; ++lap) rub.insert(rub.end(), {{165, 432}, {405, 432}, {405, 527}, {165, 527}});
    s += drag(rub, 2.5) + "wait 0.7\n";
    for (int round = 0; round < 12; ++round)
        for (const Point& b : kBubbles) s += tap(b);
    // The last bubble's heart, the cover and the swab's way in.
    return s + "wait 3.5\n";
}

// The three floor layers, 420 high across the width, with the swab (brush
// 5 left of it, 12 below), the spray can and the mop; then the success
// wobbles for 4 s and the hub comes back.
std::string cleanTheFloors() {
    std::string s = "screenshot 07-floors.png\n";
    s += drag(rows({708, 576}, 40, 745, {52, 152, 252, 352, 422}), 3) + kAfterSweep;
    s += drag(rows({708, 576}, 30, 760, {50, 150, 250, 350, 420}), 3) + kAfterSweep;
    s += drag(rows({688, 576}, 30, 740, {40, 140, 240, 340, 410}), 3) + "wait 3.5\nscreenshot 08-success.png\n";
    return s + "wait 5\nscreenshot 09-hub-again.png\n";
}

class CleanGameEndToEnd : public HostScriptTest {
protected:
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    // The mean colour of a square of the screenshot around a design point.
    std::uint32_t colourAt(const std::string& name, const Point& p) const;
};

TEST_F(CleanGameEndToEnd, ThePlayerCleansTheWholeSalonAndComesBackToTheHub) {
    ASSERT_EQ(run(toTheHubsLeftEnd() + "screenshot 00-hub.png\n" + kIntoTheSalonCleaning + tidyUp() +
                  cleanTheTools() + cleanTheTable() + repairTheMirror() + sweepTheFloor() + cleanTheBucket() +
                  cleanTheFloors() + "quit\n",
                  // Only the screenshots' frames drawn: the run is long.
                  "--draw-every 1000"),
              0)
        << messages;
    expectCleanMessages();
    const std::vector<std::string> shown = layers();
    const std::vector<std::string> chain = {"CleanGame",  "CleanGame1", "CleanGame2", "CleanGame3",
                                            "CleanGame4", "CleanGame5", "CleanGame6", "MainScene"};
    ASSERT_GE(shown.size(), chain.size()) << events;
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<long>(chain.size()), shown.end()), chain) << events;

    // The broken bulbs were released when they went into the barrel, the
    // ten on the mirror when the mirror step ended.
    const int broken = count(messages, "relese MirrorBulb") - 10;
    ASSERT_TRUE(broken == 3 || broken == 4) << messages;
    EXPECT_EQ(count(messages, "relese MirrorDirt"), 1);
    EXPECT_EQ(storedHearts(), 5 + 4 + 1 + (2 * broken + 2) + 1 + 11 + 3);

    expectEachShotNew({"00-hub", "01-tidy-up", "02-tools", "03-table", "04-mirror", "05-floor", "06-bucket",
                       "07-floors", "08-success", "09-hub-again"});
    // The station faded out of the room.
    EXPECT_NE(colourAt("00-hub", {163, 766}), colourAt("09-hub-again", {163, 766}));
    // Out of the hub and back once: the banner hidden and an interstitial
    // each way, the banner again from the first step and on the hub.
    EXPECT_EQ(requests({12, 13, 31}), (std::vector<int>{12, 13, 31, 12, 13, 31, 12}))
        << testsupport::readFile(root() / "record.txt");
}

std::uint32_t CleanGameEndToEnd::colourAt(const std::string& name, const Point& p) const {
    eng::Image* shot = eng::Image::createWithFile((root() / "shots" / (name + ".png")).string());
    if (!shot) return 0;
    // 192 x 288 shows the design at a quarter, rows from the top.
    const int cx = static_cast<int>(p.x / 4), cy = static_cast<int>((1152 - p.y) / 4);
    std::uint32_t sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
        for (int x = cx - 4; x <= cx + 4; ++x, ++n)
            for (int c = 0; c < 3; ++c) sum[c] += shot->rowAt(y)[x * 4 + c];
    eng::AutoreleasePool::current().drain();
    return (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
}

}  // namespace
