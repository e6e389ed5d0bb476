#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KillRun.h"
#include "SavedGame.h"

namespace killtest {

// A folder of its own per test: the game's writable folder "w" that the
// kills hit, seeded by the test, and room for the runs' traces.
class KillFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the writable folder and writes the files into it.
    void seed(const FolderFiles& files);
    KillRun kill(const std::vector<std::string>& argv, long killAt, const std::string& work = "work");

    // The host on a script, headless at a small size (the drawing is most of
    // a frame's cost).
    std::vector<std::string> hostArgs(const std::string& script) const;
    // Starts the host again on the killed folder: the logo, the title, the
    // hub and the album, with the shim counting but never killing. The
    // failures are added to `problems`.
    KillRun restartHost(std::vector<std::string>& problems);
    // Restarts the host on the killed folder and expects a clean start that
    // finds the saves as they were before it.
    void expectRestartKeepsTheSaves(const SavedGame& before);

    // Sweeps the kill points first, first + step, ... until a run completes,
    // each on a freshly seeded folder; check() sees every run, killed or not.
    // The number of kill points tried.
    template <class Seed, class Check>
    int sweep(const std::vector<std::string>& argv, long first, long step, Seed seedFolder, Check check) {
        int tried = 0;
        for (long at = first;; at += step) {
            seedFolder();
            const KillRun run = kill(argv, at);
            if (run.killed) ++tried;
            check(run, at);
            if (!run.killed || ::testing::Test::HasFatalFailure()) break;
            if (at > kMaxKillPoint) {
                ADD_FAILURE() << "still killed at " << at;
                break;
            }
        }
        std::printf("kill points tried: %d (from %ld in steps of %ld)\n", tried, first, step);
        ::testing::Test::RecordProperty("kill_points", tried);
        return tried;
    }

    static constexpr long kMaxKillPoint = 2000;

    fs::path root;
    fs::path writable;
};

// A store file holding these lines inside its root.
std::string store(const std::string& entries);
// A JPEG photo of one colour.
std::string photo(unsigned char red, unsigned char green);

// The complaining lines of a program's messages.
std::vector<std::string> complaints(const std::string& messages);

// The fields the game keeps, compared.
bool sameSaves(const SavedGame& a, const SavedGame& b);

}  // namespace killtest
