#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "KillFixture.h"

namespace {

using namespace killtest;

// Ten hearts, an empty album. The hair cut's cape goes onto the model (a
// heart, stored as it lands); home; the dress-up game's camera, its photo
// saved to the album, closed; home. Taps at the design points of the
// placeholder content.
constexpr const char* kScript = R"(wait 5.5
tap 404 636
wait 4
tap 279 236
wait 2.6
drag 678 138 401 390 0.3
wait 3
tap 60 1079
wait 1.5
# Two pans of the room to the dress-up game
drag 50 1000 710 1000 1
wait 1
drag 50 1000 710 1000 1
wait 1
tap 434 706
wait 5
# The camera, then the photo view's save button and its close
tap 714 1080
wait 2
tap 544 280
wait 3
tap 566 906
wait 1
tap 60 1079
wait 1.5
)";

constexpr int kHearts = 10;
constexpr int kAwarded = 1;
// Shards of the sweep, run as tests of their own in parallel.
constexpr int kShards = 4;

class StepKill : public KillFolderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        KillFolderTest::SetUp();
        std::ofstream(root / "script.txt") << kScript;
        seeded = {{"UserDefault.xml", store("  <int key=\"heartData_hasNums_qmtr\">10</int>\n")}};
    }

    FolderFiles seeded;
};

TEST_P(StepKill, EveryKillDuringAStepsHeartAndAFinalesPhotoLeavesWholeSaves) {
    const std::vector<std::string> args = hostArgs((root / "script.txt").string());
    // The game does the same on every run, so a later kill point never
    // finds less saved than an earlier one.
    int hearts = kHearts;
    std::size_t photos = 0;
    sweep(
        args, GetParam() + 1, kShards, [&] { seed(seeded); },
        [&](const KillRun& run, long at) {
            SCOPED_TRACE("kill point " + std::to_string(at) + ": " + run.describe());
            if (!run.killed) {
                ASSERT_EQ(run.exitCode, 0) << run.messages;
                EXPECT_TRUE(writtenInPlace(run).empty());
            }
            EXPECT_EQ(folderProblems(writable, seeded, run), std::vector<std::string>{});
            const SavedGame before = readSavedGame(writable);
            // Hearts whole, stored or not; the photo in the album with its
            // picture, or not there at all.
            EXPECT_TRUE(before.problems.empty()) << before.describe();
            EXPECT_GE(before.hearts, hearts) << before.describe();
            EXPECT_LE(before.hearts, kHearts + kAwarded) << before.describe();
            EXPECT_LE(before.albumNumbers().size(), 1u) << before.describe();
            EXPECT_GE(before.albumNumbers().size(), photos) << before.describe();
            hearts = before.hearts;
            photos = before.albumNumbers().size();
            if (!run.killed) {
                EXPECT_EQ(before.hearts, kHearts + kAwarded);
                EXPECT_EQ(before.albumNumbers(), (std::set<int>{1})) << before.describe();
            }

            expectRestartKeepsTheSaves(before);
        });
}

INSTANTIATE_TEST_SUITE_P(Shards, StepKill, ::testing::Range(0, kShards));

}  // namespace
