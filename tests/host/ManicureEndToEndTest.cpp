#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

struct P {
    double x, y;
};

// A script of the manicure from the hub, written out from the places the
// steps put their pictures on the placeholder content (design points, the
// whole design area visible): the hand is 520 x 820 with its lower-left
// corner at (124, 0.5).
class ManicureScript {
public:
    std::string text() const { return out_.str(); }

    void line(const std::string& l) { out_ << l << "\n"; }
    void wait(double s) { out_ << "wait " << s << "\n"; }
    void tap(P p) { out_ << "tap " << p.x << " " << p.y << "\n"; }
    void shot(const std::string& name) { out_ << "screenshot " << name << ".png\n"; }
    // The finger takes a tool at its rest and moves it so that its working
    // point, `offset` from the tool, passes the points.
    void work(P rest, P offset, const std::vector<P>& points, double speed) {
        std::vector<P> path = {rest};
        for (const P& p : points) path.push_back({p.x - offset.x, p.y - offset.y});
        double length = 0;
        for (std::size_t i = 1; i < path.size(); ++i)
            length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        out_ << "drag";
        for (const P& p : path) out_ << " " << p.x << " " << p.y;
        out_ << " " << std::max(0.05, length / speed) << "\n";
    }

    static P onHand(double x, double y) { return {124 + x, 0.5 + y}; }
    // Back and forth over a box, rows `gap` apart, reaching `margin` past it.
    static std::vector<P> rows(double x0, double x1, double y0, double y1, double gap, double margin) {
        std::vector<P> out;
        bool right = true;
        for (double y = y0 + gap / 2; y < y1 + gap / 2; y += gap, right = !right) {
            const double yy = std::min(y, y1 - 2);
            out.push_back({right ? x0 - margin : x1 + margin, yy});
            out.push_back({right ? x1 + margin : x0 - margin, yy});
        }
        return out;
    }
    static std::vector<P> wiggle(P at, double reach, int n) {
        std::vector<P> out = {at};
        for (int i = 0; i < n; ++i) {
            out.push_back({at.x + reach, at.y});
            out.push_back({at.x - reach, at.y});
        }
        out.push_back(at);
        return out;
    }

private:
    std::ostringstream out_;
};

std::string manicureScript() {
    ManicureScript s;
    // Title, hub, two pans to the manicure's station.
    for (const char* l : {"wait 5.5", "tap 404 636", "wait 4", "drag 50 1000 710 1000 1", "wait 1",
                          "drag 50 1000 710 1000 1", "wait 1", "tap 110 356", "wait 1.5"})
        s.line(l);
    s.shot("01-clipper");
    const P nextStep = {715, 1079};
    // Clip: the clipper (scaled 0.78) rests at (192, 906.9), its working
    // point (-30.9, -31.5) from it; the long nails are 440 x 110 under the
    // hand's top edge.
    const P tipsLow = ManicureScript::onHand(44, 706), tipsHigh = ManicureScript::onHand(484, 816);
    s.work({192, 906.9}, {-30.9, -31.5}, ManicureScript::rows(tipsLow.x, tipsHigh.x, tipsLow.y, tipsHigh.y, 20, 30),
           2400);
    s.wait(3.5);
    s.shot("02-clipped");
    // Buff: over each rough nail in turn, moves of 50 units (a fifth of an
    // opacity step short of 16 each).
    std::vector<P> nails;
    for (const P& n : {P{520 / 13.0, 820 / 1.6 + 4}, P{520 / 4.3 - 18, 820 / 1.1 - 19}, P{520 / 2.2 - 3, 820 - 29.0},
                       P{520 / 1.4 + 12, 820 / 1.1 + 1}, P{520 / 1.1 + 18, 820 / 1.3 + 16}}) {
        const std::vector<P> w = ManicureScript::wiggle(ManicureScript::onHand(n.x, n.y), 25, 13);
        nails.insert(nails.end(), w.begin(), w.end());
    }
    s.work({192, 906.9}, {0, 0}, nails, 2400);
    s.wait(3.5);
    s.shot("03-buffed");
    // Colour: the nail pen rests at (60, 864), its paint (-33, -92) from it;
    // the mask is 440 x 100.
    const P maskLow = ManicureScript::onHand(46, 707), maskHigh = ManicureScript::onHand(486, 807);
    s.work({60, 864}, {-33, -92}, ManicureScript::rows(maskLow.x, maskHigh.x, maskLow.y, maskHigh.y, 20, 30), 2400);
    s.wait(3.5);
    s.shot("04-coloured");
    s.tap(nextStep);
    s.wait(1.5);
    // Nail patterns: the pen rests at (50, 864), its paint (-40, -120) from it.
    const P pen = {50, 864}, paint = {-40, -120};
    const P nailRow = ManicureScript::onHand(266.5, 758);
    s.work(pen, paint, {{nailRow.x - 180, nailRow.y}, {nailRow.x + 180, nailRow.y}}, 1500);
    s.wait(3.5);
    s.shot("05-nail-pattern");
    s.tap(nextStep);
    s.wait(1.5);
    // The hand pattern, 400 x 400 on the middle of the hand.
    const P middle = ManicureScript::onHand(260, 820 / 2.1);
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
    const P shine = ManicureScript::onHand(266, 820 / 2.2);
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

class ManicureEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "salon-manicure-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "writable");
        std::ofstream(dir / "script.txt") << manicureScript();
    }
    void TearDown() override {
        eng::AutoreleasePool::current().drain();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int run() {
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --headless --size 192x288 --script " +
                                    (dir / "script.txt").string() + " --output " + (dir / "shots").string() +
                                    " --record " + (dir / "record.txt").string() + " --events " +
                                    (dir / "events.txt").string() + " --writable " + (dir / "writable").string() +
                                    " 2> " + (dir / "messages.txt").string();
        const int status = std::system(command.c_str());
        messages = readFile(dir / "messages.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
    std::string messages;
};

TEST_F(ManicureEndToEnd, APlayerClipsBuffsPaintsAndSpraysTheNailsAndReturnsToTheHub) {
    ASSERT_EQ(run(), 0) << messages;
    for (const char* word : {"could not be built", "cannot find", "Can not find key", "has no animation", "no picture",
                             "cannot be made"})
        EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;
    const std::string events = readFile(dir / "events.txt");
    const std::size_t in = events.find("layer NailSalon"), out = events.rfind("layer MainScene");
    ASSERT_NE(in, std::string::npos) << events;
    EXPECT_GT(out, in) << events;

    // One heart for the clip, five for the nails, one for each painting and
    // one for the shine.
    const std::string store = readFile(dir / "writable/UserDefault.xml");
    EXPECT_NE(store.find("<int key=\"heartData_hasNums_qmtr\">10</int>"), std::string::npos) << store;

    // The Java side hears what any mini-game asks: the banner and the
    // interstitials on the way in and out, nothing of the steps.
    std::vector<int> actions;
    std::istringstream record(readFile(dir / "record.txt"));
    for (std::string kind, line; record >> kind && std::getline(record, line);)
        if (kind == "void") actions.push_back(std::atoi(line.c_str()));
    const std::vector<int> expected = {21, 14, 19, 20, 12, 13, 31, 12, 13, 31, 12};
    EXPECT_EQ(actions, expected) << readFile(dir / "record.txt");

    std::string previous;
    for (const char* name : {"01-clipper", "02-clipped", "03-buffed", "04-coloured", "05-nail-pattern",
                             "06-hand-pattern", "07-spray", "08-success", "09-hub"}) {
        SCOPED_TRACE(name);
        const fs::path path = dir / "shots" / (std::string(name) + ".png");
        ASSERT_TRUE(fs::exists(path));
        const std::string bytes = readFile(path);
        EXPECT_NE(bytes, previous) << "the same screen as the one before";
        previous = bytes;
    }
}

}  // namespace
