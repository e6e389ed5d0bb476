#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "support/TempDir.h"

// A script of a mini-game played from the hub, written out from the places
// its steps put their pictures (design points, the whole design area
// visible), and a run of the headless host on it at a small frame size.
class StepScript {
public:
    struct P {
        double x, y;
    };

    std::string text() const { return out_.str(); }

    void line(const std::string& l) { out_ << l << "\n"; }
    void wait(double s) { out_ << "wait " << s << "\n"; }
    void tap(P p) { out_ << "tap " << p.x << " " << p.y << "\n"; }
    void shot(const std::string& name) { out_ << "screenshot " << name << ".png\n"; }
    // From the title to the hub, `pans` drags to the left end of the room.
    void toTheHub(int pans) {
        for (const char* l : {"wait 5.5", "tap 404 636", "wait 4"}) line(l);
        for (int i = 0; i < pans; ++i) {
            line("drag 50 1000 710 1000 1");
            wait(1);
        }
    }
    void drag(const std::vector<P>& path, double speed) {
        double length = 0;
        for (std::size_t i = 1; i < path.size(); ++i)
            length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        out_ << "drag";
        for (const P& p : path) out_ << " " << p.x << " " << p.y;
        out_ << " " << std::max(0.05, length / speed) << "\n";
    }
    // The finger takes a tool at its rest and moves it so that its working
    // point, `offset` from the tool, passes the points.
    void work(P rest, P offset, const std::vector<P>& points, double speed) {
        std::vector<P> path = {rest};
        for (const P& p : points) path.push_back({p.x - offset.x, p.y - offset.y});
        drag(path, speed);
    }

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
    // `turns` circles of radius r round a point: every move a frame is about
    // as long as the finger goes, whatever the phase (a straight back and
    // forth can alias with the frames into moves of a few units).
    static std::vector<P> circles(P at, double r, int turns) {
        std::vector<P> out;
        for (int i = 0; i <= turns * 24; ++i) {
            const double a = 2 * M_PI * i / 24;
            out.push_back({at.x + r * std::cos(a), at.y + r * std::sin(a)});
        }
        return out;
    }
    static std::vector<P> join(std::vector<P> a, const std::vector<P>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

private:
    std::ostringstream out_;
};

class StepEndToEnd : public ::testing::Test {
protected:
    void TearDown() override {
        eng::AutoreleasePool::current().drain();
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    int run(const std::string& script) {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "salon-steps-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return -1;
        dir = tmpl;
        fs::create_directories(dir / "writable");
        std::ofstream(dir / "script.txt") << script;
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --headless --size 192x288 --script " +
                                    (dir / "script.txt").string() + " --output " + (dir / "shots").string() +
                                    " --record " + (dir / "record.txt").string() + " --events " +
                                    (dir / "events.txt").string() + " --writable " + (dir / "writable").string() +
                                    " 2> " + (dir / "messages.txt").string();
        const int status = std::system(command.c_str());
        messages = testsupport::readFile(dir / "messages.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const std::string& name) const { return testsupport::readFile(dir / name); }
    // None of the lines that tell of something missing or broken.
    void expectCleanMessages() const {
        for (const char* word : {"could not be built", "cannot find", "Can not find key", "has no animation",
                                 "no picture", "cannot be made"})
            EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;
    }
    int storedHearts() const {
        const std::string store = file("writable/UserDefault.xml");
        const std::string key = "<int key=\"heartData_hasNums_qmtr\">";
        const std::size_t at = store.find(key);
        return at == std::string::npos ? 0 : std::atoi(store.c_str() + at + key.size());
    }
    // The bridge's action requests, in order.
    std::vector<int> actions() const {
        std::vector<int> out;
        std::istringstream record(file("record.txt"));
        for (std::string kind, line; record >> kind && std::getline(record, line);)
            if (kind == "void") out.push_back(std::atoi(line.c_str()));
        return out;
    }
    // Each screenshot there, and none the same as the one before.
    void expectEachShotChanges(const std::vector<std::string>& names) const {
        std::string previous;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const std::filesystem::path path = dir / "shots" / (name + ".png");
            ASSERT_TRUE(std::filesystem::exists(path));
            const std::string bytes = testsupport::readFile(path);
            EXPECT_NE(bytes, previous) << "the same screen as the one before";
            previous = bytes;
        }
    }

    std::filesystem::path dir;
    std::string messages;
};
