#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

// The program itself, headless at a quarter of the design size (192 x 288,
// the design's own aspect, so design points are the visible ones), on a
// script in a folder of its own, with its events, messages, requests and
// store read back afterwards.
class HostScriptTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }

    // options: more of the host's, such as "--draw-every 1000".
    int run(const std::string& script, const std::string& options = "") {
        namespace fs = std::filesystem;
        testsupport::writeFile(root() / "script.txt", script);
        fs::create_directories(root() / "writable");
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --headless --size 192x288 --script " +
                                    (root() / "script.txt").string() + " --output " + (root() / "shots").string() +
                                    " --events " + (root() / "events.txt").string() + " --record " +
                                    (root() / "record.txt").string() + " --writable " +
                                    (root() / "writable").string() + " " + options + " 2> " +
                                    (root() / "messages.txt").string();
        const int status = std::system(command.c_str());
        messages = testsupport::readFile(root() / "messages.txt");
        events = testsupport::readFile(root() / "events.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path root() const { return dir.path(); }
    std::string shot(const std::string& name) const {
        return testsupport::readFile(root() / "shots" / (name + ".png"));
    }
    int storedHearts() const {
        const std::string store = testsupport::readFile(root() / "writable/UserDefault.xml");
        const std::string key = "<int key=\"heartData_hasNums_qmtr\">";
        const std::size_t at = store.find(key);
        return at == std::string::npos ? 0 : std::atoi(store.c_str() + at + key.size());
    }
    // The Java side's requests of these actions, in order, by number.
    std::vector<int> requests(std::initializer_list<int> wanted) const {
        std::vector<int> out;
        std::istringstream in(testsupport::readFile(root() / "record.txt"));
        for (std::string kind, rest; in >> kind && std::getline(in, rest);) {
            const int action = std::atoi(rest.c_str());
            if (kind != "void") continue;
            for (int w : wanted)
                if (action == w) out.push_back(action);
        }
        return out;
    }
    // The step layers in the order they were shown.
    std::vector<std::string> layers() const {
        std::vector<std::string> out;
        std::istringstream in(events);
        for (std::string time, kind, name; in >> time >> kind && std::getline(in, name);)
            if (kind == "layer") out.push_back(name.substr(name.find_first_not_of(' ')));
        return out;
    }
    void expectCleanMessages() const {
        for (const char* word :
             {"could not be built", "cannot find", "Can not find key", "has no animation", "no picture"})
            EXPECT_EQ(messages.find(word), std::string::npos) << word << "\n" << messages;
    }
    // Each screenshot exists and differs from the one before it.
    void expectEachShotNew(const std::vector<std::string>& names) const {
        std::string previous;
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const std::string bytes = shot(name);
            ASSERT_FALSE(bytes.empty());
            EXPECT_NE(bytes, previous) << "the same screen as the one before";
            previous = bytes;
        }
    }

    // Script lines.
    static std::string line(const char* command, std::initializer_list<double> numbers) {
        std::ostringstream out;
        out << command;
        for (double n : numbers) out << ' ' << n;
        out << '\n';
        return out.str();
    }
    // From the title to the hub and across to its left end, where the
    // pedicure, the face spa and the salon cleaning stand.
    static std::string toTheHubsLeftEnd() {
        std::string s = "wait 5.5\ntap 404 636\nwait 4\n";
        for (int i = 0; i < 4; ++i) s += "drag 50 1000 710 1000 1\nwait 1\n";
        return s;
    }

    testsupport::TempDir dir{"salon-script-e2e"};
    std::string messages;
    std::string events;
};
