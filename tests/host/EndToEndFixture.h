#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

// The program `salon` run headless on a script in a folder of its own, at a
// quarter of the design size (192 x 288) so the frames draw quickly: its
// writable folder, screenshots, record of requests and messages.
class EndToEndRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        dir = folder_.path();
        std::filesystem::create_directories(dir / "writable");
    }
    void TearDown() override { eng::AutoreleasePool::current().drain(); }

    // The exit status.
    int run(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --headless --size 192x288 --script " +
                                    (dir / "script.txt").string() + " --output " + (dir / "shots").string() +
                                    " --record " + (dir / "record.txt").string() + " --writable " +
                                    (dir / "writable").string() + " 2> " + (dir / "messages.txt").string();
        const int status = std::system(command.c_str());
        messages = testsupport::readFile(dir / "messages.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The requests of these actions, in order, by their numbers.
    std::vector<int> actions(const std::set<int>& wanted) const {
        std::vector<int> out;
        for (const auto& [action, text] : requests())
            if (wanted.count(action)) out.push_back(action);
        return out;
    }
    // The texts of one action's requests, as the record writes them.
    std::vector<std::string> texts(int action) const {
        std::vector<std::string> out;
        for (const auto& [a, text] : requests())
            if (a == action) out.push_back(text);
        return out;
    }

    std::filesystem::path dir;
    std::string messages;

private:
    // Plain requests: the action and the rest of the line after the tag.
    std::vector<std::pair<int, std::string>> requests() const {
        std::vector<std::pair<int, std::string>> out;
        std::istringstream in(testsupport::readFile(dir / "record.txt"));
        for (std::string kind, line; in >> kind && std::getline(in, line);) {
            if (kind != "void") continue;
            std::istringstream fields(line);
            int action = 0, tag = 0;
            fields >> action >> tag;
            std::string text;
            std::getline(fields >> std::ws, text);
            out.emplace_back(action, text);
        }
        return out;
    }

    testsupport::TempDir folder_{"salon-e2e"};
};

// Sampled colours of a screenshot; one colour means a blank screen.
inline std::set<std::uint32_t> colours(const std::filesystem::path& path) {
    std::set<std::uint32_t> out;
    eng::Image* shot = eng::Image::createWithFile(path.string());
    if (!shot) return out;
    for (int y = 0; y < shot->getHeight(); y += 5) {
        const std::uint8_t* row = shot->rowAt(y);
        for (int x = 0; x < shot->getWidth(); x += 5) {
            const std::uint8_t* p = row + x * 4;
            out.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return out;
}
