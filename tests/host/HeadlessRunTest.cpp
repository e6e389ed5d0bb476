/*
 * Runs the built host program as a separate process and judges it only from outside: exit status,
 * stderr text, a screenshot and the text files it writes. Each test passes a script to the
 * fixture's run(), which blocks until the process has ended. Only then are the messages, record,
 * events and shots worth reading. All of these live in a temporary folder made for the one test,
 * so tests share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using testsupport::readFile;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The program itself, run on a script in a temporary folder.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string. On failure `dir`
        // stays empty and the test body is skipped.
        std::string tmpl = (fs::temp_directory_path() / "salon-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // The error_code overload below keeps a failed removal from throwing out of the teardown.
        eng::AutoreleasePool::current().drain();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The exit status; the program's messages land in `messages`.
    int run(const std::string& script, const std::string& extra = "") {
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the program reads it.
        std::ofstream(dir / "script.txt") << script;
        // The shell splits `extra` into words, so one string can carry an option and its value, as
        // in "--channel OPPO".
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --headless --script " +
                                    (dir / "script.txt").string() + " --output " + (dir / "shots").string() +
                                    " --record " + (dir / "record.txt").string() + " --writable " +
                                    (dir / "writable").string() + " " + extra + " 2> " +
                                    (dir / "messages.txt").string();
        const int status = std::system(command.c_str());
        messages = readFile(dir / "messages.txt");
        // Exit statuses run from 0 to 255, so -1 can't be mistaken for one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> record() const { return lines(readFile(dir / "record.txt")); }

    fs::path dir;
    std::string messages;
};

TEST_F(HeadlessRun, TheLogoOnScreenTheNativeSideReadyAndAnInterstitialAfterTimeAway) {
    ASSERT_EQ(run("wait 1\n"
                  "screenshot logo.png\n"
                  "pause 100\n"
                  "wait 0.1\n"
                  "quit\n"
                  "wait 5\n",
                  "--size 600x900"),
              0)
        << messages;

    eng::Image* shot = eng::Image::createWithFile((dir / "shots/logo.png").string());
    ASSERT_NE(shot, nullptr) << messages;
    EXPECT_EQ(shot->getWidth(), 600);
    EXPECT_EQ(shot->getHeight(), 900);
    std::set<std::uint32_t> colours;
    // Every seventh pixel both ways gives 86 x 129 samples of the 600 x 900 shot, enough to find
    // its main colours.
    for (int y = 0; y < shot->getHeight(); y += 7) {
        const std::uint8_t* row = shot->rowAt(y);
        for (int x = 0; x < shot->getWidth(); x += 7) {
            const std::uint8_t* p = row + x * 4;
            // Packs red, green and blue into one number and leaves out the fourth byte; 255, 255,
            // 255 becomes 0xffffff.
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    }
    EXPECT_GE(colours.size(), 3u) << "a blank screenshot";
    EXPECT_TRUE(colours.count(0xffffff)) << "no white page behind the logo";

    const std::vector<std::string> r = record();
    auto at = [&](const std::string& line) {
        for (std::size_t i = 0; i < r.size(); ++i)
            if (r[i] == line) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("void 14 0 \"\""), 0) << readFile(dir / "record.txt");
    // A missing line gives -1, which is never greater, so this proves the second request was made
    // as well as its order.
    EXPECT_GT(at("void 31 0 \"0\""), at("void 14 0 \"\""));
    // The quit came before the last wait.
    EXPECT_NE(messages.find("the script ended after 66 frames"), std::string::npos) << messages;
}

TEST_F(HeadlessRun, OnOppoNoInterstitialFollowsTheTimeAway) {
    ASSERT_EQ(run("wait 0.5\npause 1000\nwait 0.5\n", "--channel OPPO"), 0) << messages;
    const std::vector<std::string> r = record();
    // Finding this line first shows that the record was written, so the absence checked next means
    // something.
    EXPECT_NE(std::find(r.begin(), r.end(), "void 14 0 \"\""), r.end());
    // Searching backwards from position 0 can match only at the start of the line.
    for (const std::string& line : r) EXPECT_EQ(line.rfind("void 31 ", 0), std::string::npos) << line;
    EXPECT_NE(messages.find("oppo not 90s"), std::string::npos) << messages;
}

TEST_F(HeadlessRun, TheEventsNameEachLayerShownAndWhatWasPlayedWithTheirTimes) {
    // Play, the hub, the hair cut's station and home again.
    ASSERT_EQ(run("wait 5.5\ntap 404 636\nwait 4\ntap 279 236\nwait 1.2\ntap 60 1079\nwait 1\n",
                  "--size 192x288 --events " + (dir / "events/events.txt").string()),
              0)
        << messages;
    std::vector<std::string> layers;
    std::vector<std::string> audio;
    double last = 0;
    for (const std::string& line : lines(readFile(dir / "events/events.txt"))) {
        std::istringstream in(line);
        double time = -1;
        std::string kind, rest;
        in >> time >> kind;
        std::getline(in, rest);
        EXPECT_GE(time, last) << line;
        last = time;
        // `rest` still begins with the space after the kind, which substr(1) drops: " HairCut"
        // becomes "HairCut".
        if (kind == "layer") layers.push_back(rest.substr(1));
        else if (kind == "audio") audio.push_back(rest.substr(1));
        else ADD_FAILURE() << line;
    }
    EXPECT_EQ(layers, (std::vector<std::string>{"LogoScene", "StartScene", "MainScene", "HairCut", "MainScene"}));
    EXPECT_NE(std::find(audio.begin(), audio.end(), "playBackgroundMusic sound/bg_hair.mp3 loop"), audio.end());
    EXPECT_NE(std::find(audio.begin(), audio.end(), "stopAllEffects"), audio.end());
    // The script's waits add up to 11.7 seconds, and the tap for home comes after 10.7 of them.
    EXPECT_LT(last, 12.0);
    EXPECT_GT(last, 10.0);
}

TEST_F(HeadlessRun, ABadScriptIsRefusedBeforeTheGameStarts) {
    EXPECT_EQ(run("wait 1\nhop 2\n"), 2);
    EXPECT_NE(messages.find("line 2: unknown command hop"), std::string::npos) << messages;
    // The first line is valid, yet not even it was run: no record file exists.
    EXPECT_FALSE(fs::exists(dir / "record.txt"));
}

}  // namespace
