#include <cmath>
#include <string>
#include <vector>

#include "HostScriptTest.h"
#include "host/DragPath.h"

namespace {

struct Point {
    double x, y;
};

// Design points of the face spa on the placeholder content (visible area
// = design area). Tools follow the finger's deltas, so a drag starts on
// the tool at rest and its brush keeps its offset from the finger.
constexpr Point kFaceSpaStation{463, 725};

// A drag through points at an even speed (units a second).
std::string drag(const std::vector<Point>& points, double speed) {
    std::vector<double> xy;
    for (const Point& p : points) xy.insert(xy.end(), {p.x, p.y});
    std::string s = "drag";
    for (double v : xy) s += " " + std::to_string(v);
    return s + " " + std::to_string(host::DragPath(xy).length() / speed) + "\n";
}
// The finger from the tool's rest along the brush's path.
std::string dragBrush(Point rest, Point brushAtRest, const std::vector<Point>& brushPath, double speed = 900) {
    std::vector<Point> finger = {rest};
    for (const Point& p : brushPath) finger.push_back({p.x + rest.x - brushAtRest.x, p.y + rest.y - brushAtRest.y});
    return drag(finger, speed);
}
// Back and forth in rows `apart` units apart over an area (x, y, w, h).
std::vector<Point> rows(double x, double y, double w, double h, double apart) {
    std::vector<Point> out;
    bool right = true;
    for (double row = y + apart / 2; row < y + h; row += apart, right = !right) {
        out.push_back({right ? x - 20 : x + w + 20, row});
        out.push_back({right ? x + w + 20 : x - 20, row});
    }
    return out;
}
std::string wait(double seconds) { return "wait " + std::to_string(seconds) + "\n"; }
std::string screenshot(const std::string& name) { return "screenshot " + name + ".png\n"; }
std::string tap(Point p) { return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n"; }

// Cleaning: the cotton (its brush at its centre) over the dirty mask, then
// the tweezers (their tip 87 below the finger) carry each eyelash from the
// face to 40 above a tray tip.
std::string cleansing() {
    std::string s = wait(0.6) + screenshot("01-cotton");
    s += dragBrush({684, 864}, {684, 864}, rows(238.5, 594, 300, 440, 70)) + wait(0.3) + screenshot("02-wiped");
    s += wait(3.5) + screenshot("03-eyelashes");
    const Point rest{736.35, 979.1}, tip{735.8, 892.1};
    s += dragBrush(rest, tip, {{237.2, 800.1}, {140, 131.2}}) + wait(0.6);
    s += dragBrush(rest, tip, {{552.7, 799.1}, {316, 131.2}}) + wait(0.3) + screenshot("04-tray");
    return s + wait(3.5);
}

// Cleaning1: the shampoo onto the hand, the lather over the hair, the
// rinse back and forth over it at 35 units a move (the rinse counts moves
// of 10 or more), the towel, then a tap on each of the 23 places an acne
// can take on the enlarged face, so the run does not depend on the draw.
std::string washing() {
    std::string s = screenshot("05-shampoo");
    s += dragBrush({708, 864}, {685, 766}, rows(344, 505, 160, 120, 50)) + wait(0.3) + screenshot("06-shampooed");
    s += wait(4.5) + screenshot("07-lather");
    s += dragBrush({678, 864}, {672, 924}, rows(167.5, 750, 440, 200, 90)) + wait(0.3) + screenshot("08-lathered");
    s += wait(3.5) + screenshot("09-rinse");
    std::vector<Point> rinse = {{200, 850}};
    for (int i = 0; i < 10; ++i) rinse.push_back({i % 2 == 0 ? 580.0 : 200.0, 850});
    s += dragBrush({140, 1112}, {140, 972}, rinse, 2100) + wait(0.3) + screenshot("10-rinsed");
    s += wait(2.5) + screenshot("11-towel");
    s += tap({384, 1120}) + wait(0.3) + screenshot("12-wrapped");
    s += wait(3.5) + screenshot("13-acne");
    const Point places[] = {{214, 456}, {250, 458}, {289, 468}, {184, 490}, {293, 492}, {155, 499},
                            {316, 497}, {159, 513}, {206, 525}, {288, 529}, {338, 529}, {351, 551},
                            {272, 548}, {214, 557}, {134, 552}, {238, 537}, {250, 593}, {216, 645},
                            {263, 663}, {208, 693}, {248, 718}, {306, 705}, {263, 721}};
    // The enlarged model's lower-left corner, and its scale to the small one.
    const Point corner{-88.5, -816.24};
    for (const Point& p : places) s += tap({corner.x + p.x * 1.9528662, corner.y + p.y * 1.9528662}) + wait(0.1);
    return s + wait(0.3) + screenshot("14-popped") + wait(3.3);
}

// Cleaning2: the scissors (their blade up and left of the finger) along
// the strip; the mud onto the hand and over the face; two taps in the
// drawer once its list has scrolled in, the next-step button; the clock;
// each pad from its place onto a tray tip; the cotton and the shower over
// the mask.
std::string mask() {
    std::string s = screenshot("15-scissors");
    s += dragBrush({79.2, 812.6}, {-16.3, 858.6}, {{330, 746}, {690, 746}}) + wait(0.3) + screenshot("16-cut");
    s += wait(4.2) + screenshot("17-mud");
    s += dragBrush({698, 864}, {768, 764}, rows(344, 505, 160, 120, 45)) + wait(0.3) + screenshot("18-mudded");
    s += wait(4.2) + screenshot("19-face");
    s += dragBrush({678, 864}, {672, 916}, rows(262.2, 607.2, 280, 440, 110)) + wait(0.3) + screenshot("20-masked");
    s += wait(4.5) + screenshot("21-panel");
    s += tap({686, 825}) + wait(0.3) + tap({686, 715}) + wait(0.3) + screenshot("22-pads");
    s += wait(2.3) + tap({715, 1079}) + wait(2) + screenshot("23-clock");
    s += wait(7.5) + screenshot("24-tray");
    s += drag({{277, 844}, {168, 91.2}}, 900) + wait(0.3) + drag({{507, 844}, {288, 91.2}}, 900) + wait(0.3);
    s += screenshot("25-trayed") + wait(3.2) + screenshot("26-cotton");
    s += dragBrush({678, 864}, {678, 864}, rows(262.2, 607.2, 280, 440, 55)) + wait(0.3) + screenshot("27-wiped");
    s += wait(4) + screenshot("28-shower");
    s += dragBrush({698, 864}, {598, 994}, rows(292.2, 637.2, 220, 380, 130)) + wait(0.3) + screenshot("29-rinsed");
    return s + wait(4.2);
}

// Cleaning3: the lotion onto the hand and over the face, then the success
// show, which goes home by itself; the face spa's station then fades out.
std::string lotion() {
    std::string s = screenshot("30-lotion");
    s += dragBrush({708, 864}, {667.8, 754}, rows(344, 505, 160, 120, 45)) + wait(0.3) + screenshot("31-lotioned");
    s += wait(4.2) + screenshot("32-face");
    s += dragBrush({678, 864}, {672, 916}, rows(253.5, 584.8, 300, 460, 130)) + wait(0.3) + screenshot("33-creamed");
    return s + wait(3) + screenshot("34-success") + wait(6.5) + screenshot("35-hub");
}

class FaceSpaEndToEnd : public HostScriptTest {};

TEST_F(FaceSpaEndToEnd, TheFaceSpaIsPlayedWithDragsAndTapsFromTheHubToItsSuccessAndBack) {
    const std::string script = toTheHubsLeftEnd() + screenshot("00-hub") + tap(kFaceSpaStation) + wait(1.2) +
                               cleansing() + washing() + mask() + lotion() + "quit\n";
    ASSERT_EQ(run(script), 0) << messages;
    expectCleanMessages();
    const std::vector<std::string> shown = layers();
    ASSERT_GE(shown.size(), 5u) << events;
    EXPECT_EQ(std::vector<std::string>(shown.end() - 5, shown.end()),
              (std::vector<std::string>{"Cleaning", "Cleaning1", "Cleaning2", "Cleaning3", "MainScene"}))
        << events;
    EXPECT_EQ(storedHearts(), 3 + 10 + 9 + 2);
    expectEachShotNew({"00-hub",      "01-cotton",    "02-wiped",  "03-eyelashes", "04-tray",    "05-shampoo",
                       "06-shampooed", "07-lather",   "08-lathered", "09-rinse",   "10-rinsed",  "11-towel",
                       "12-wrapped",  "13-acne",      "14-popped", "15-scissors",  "16-cut",     "17-mud",
                       "18-mudded",   "19-face",      "20-masked", "21-panel",     "22-pads",    "23-clock",
                       "24-tray",     "25-trayed",    "26-cotton", "27-wiped",     "28-shower",  "29-rinsed",
                       "30-lotion",   "31-lotioned",  "32-face",   "33-creamed",   "34-success", "35-hub"});
    // Back on the same stretch of the room, without the face spa's station.
    EXPECT_NE(shot("00-hub"), shot("35-hub"));
}

}  // namespace
