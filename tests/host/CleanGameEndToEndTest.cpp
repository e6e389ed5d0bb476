#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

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

std::string line(const char* command, std::initializer_list<double> numbers) {
    std::ostringstream out;
    out << command;
    for (double n : numbers) out << ' ' << n;
    out << '\n';
    return out.str();
}

// From the title to the hub and across to its left end, where the salon
// cleaning's station stands, then into it.
std::string intoTheSalonCleaning() {
    std::string s = "wait 5.5\ntap 404 636\nwait 4\n";
    for (int i = 0; i < 4; ++i) s += "drag 50 1000 710 1000 1\nwait 1\n";
    return s + "tap 163 766\nwait 1.2\n";
}

// Every slot's tool tried on every outline: the arrangement is random, so
// the one that fits snaps and the others glide home (0.5 s) before the next
// try. A slot already emptied grabs nothing.
std::string tidyUp() {
    std::string s = "wait 1\nscreenshot 01-tidy-up.png\n";
    for (const Point& from : kSlots)
        for (const Point& to : kOutlines) s += line("drag", {from.x, from.y, to.x, to.y, 0.3}) + "wait 0.6\n";
    // The last heart's flow ends 2 s after its snap.
    return s + "wait 2.5\nscreenshot 02-tools-cleaned.png\n";
}

class CleanGameEndToEnd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    int run(const std::string& script) {
        testsupport::writeFile(root() / "script.txt", script);
        fs::create_directories(root() / "writable");
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --headless --size 192x288 --script " +
                                    (root() / "script.txt").string() + " --output " + (root() / "shots").string() +
                                    " --events " + (root() / "events.txt").string() + " --writable " +
                                    (root() / "writable").string() + " 2> " + (root() / "messages.txt").string();
        const int status = std::system(command.c_str());
        messages = readFile(root() / "messages.txt");
        events = readFile(root() / "events.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path root() const { return dir.path(); }
    std::string shot(const std::string& name) const { return readFile(root() / "shots" / (name + ".png")); }
    int storedHearts() const {
        const std::string store = readFile(root() / "writable/UserDefault.xml");
        const std::string key = "<int key=\"heartData_hasNums_qmtr\">";
        const std::size_t at = store.find(key);
        return at == std::string::npos ? 0 : std::atoi(store.c_str() + at + key.size());
    }
    // The step layers in the order they were shown.
    std::vector<std::string> layers() const {
        std::vector<std::string> out;
        std::istringstream in(events);
        for (std::string time, kind, name; in >> time >> kind && std::getline(in, name);)
            if (kind == "layer") out.push_back(name.substr(name.find_first_not_of(' ')));
        return out;
    }
    static int count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    void expectCleanMessages() const {
        for (const char* word : {"could not be built", "cannot find", "Can not find key", "has no animation",
                                 "no picture"})
            EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;
    }

    testsupport::TempDir dir{"salon-clean-e2e"};
    std::string messages;
    std::string events;
};

TEST_F(CleanGameEndToEnd, TheToolsAreTidiedWithDragsAndTheMirrorGoesOn) {
    ASSERT_EQ(run(intoTheSalonCleaning() + tidyUp() + "quit\n"), 0) << messages;
    expectCleanMessages();
    const std::vector<std::string> shown = layers();
    ASSERT_GE(shown.size(), 2u) << events;
    EXPECT_EQ(shown[shown.size() - 2], "CleanGame") << events;
    EXPECT_EQ(shown.back(), "CleanGame1") << events;
    EXPECT_EQ(storedHearts(), 5);
    EXPECT_FALSE(shot("01-tidy-up").empty());
    EXPECT_NE(shot("01-tidy-up"), shot("02-tools-cleaned"));
}

}  // namespace
