#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HostScriptTest.h"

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
    // The last heart's flow ends 2 s after its snap.
    return s + "wait 2.5\n";
}

// Each sweep is followed by the poll (1 s), the heart's flow (2 s) and the
// next tool's way in (1 s).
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
    s += "wait 3\n";
    // Every new bulb on every spot: one without a place glides back.
    for (const Point& slot : kTraySlots)
        for (const Point& spot : kBulbSpots) s += drag({slot, spot}, 0.2) + "wait 0.6\n";
    s += "wait 3\n";
    s += drag(rows({708, 288}, 170, 630, {580, 620, 660, 700, 740, 780, 820, 860, 880}), 4) + kAfterSweep;
    return s + drag(rows({688, 288}, 140, 640, {610, 700, 790, 880}), 3) + kAfterSweep +
           "screenshot 05-floor.png\n";
}

class CleanGameEndToEnd : public HostScriptTest {
protected:
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
};

TEST_F(CleanGameEndToEnd, ThePlayerTidiesCleansTheToolsTheTableAndRepairsTheMirror) {
    ASSERT_EQ(run(toTheHubsLeftEnd() + kIntoTheSalonCleaning + tidyUp() + cleanTheTools() + cleanTheTable() + repairTheMirror() +
                  "quit\n"),
              0)
        << messages;
    expectCleanMessages();
    const std::vector<std::string> shown = layers();
    const std::vector<std::string> chain = {"CleanGame", "CleanGame1", "CleanGame2", "CleanGame3", "CleanGame4"};
    ASSERT_GE(shown.size(), chain.size()) << events;
    EXPECT_EQ(std::vector<std::string>(shown.end() - static_cast<long>(chain.size()), shown.end()), chain) << events;

    // The broken bulbs were released when they went into the barrel, the
    // ten on the mirror when the mirror step ended.
    const int broken = count(messages, "relese MirrorBulb") - 10;
    ASSERT_TRUE(broken == 3 || broken == 4) << messages;
    EXPECT_EQ(count(messages, "relese MirrorDirt"), 1);
    EXPECT_EQ(storedHearts(), 5 + 4 + 1 + (2 * broken + 2));

    expectEachShotNew({"01-tidy-up", "02-tools", "03-table", "04-mirror", "05-floor"});
}

}  // namespace
