#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "KillFixture.h"

namespace {

using namespace killtest;

// Ten hearts, two waiting photos; the player hangs both in frames of the
// album, goes home and buys two decorations of three hearts each (shop
// entries 2 and 3, the third and fourth of the list). Taps at the design
// points of the placeholder content.
constexpr const char* kScript = R"(wait 5
tap 404 636
wait 3
# The album: the first waiting photo to frame 3, the second to frame 1
tap 559 834
wait 1.2
drag 244 100 389 582 0.5
wait 1
drag 314 110 269 288 0.5
wait 1
tap 60 1079
wait 1
# The shop, entry 2 and entry 3, each confirmed at the buy alert
tap 688 1077
wait 1.2
tap 686 580
wait 0.6
tap 494 596
wait 1
tap 686 460
wait 0.6
tap 494 596
wait 1
)";

struct Purchase {
    int entry;
    int price;
};
constexpr Purchase kPurchases[] = {{2, 3}, {3, 3}};
constexpr int kHearts = 10;
// Shards of the sweep, run as tests of their own in parallel.
constexpr int kShards = 4;

class HostKill : public KillFolderTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        KillFolderTest::SetUp();
        std::ofstream(root / "script.txt") << kScript;
        seeded = {{"UserDefault.xml", store("  <int key=\"heartData_hasNums_qmtr\">10</int>\n")},
                  {"photosLocation.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n"
                                           "<dict><key>photo_wait_1</key><string>1</string>"
                                           "<key>photo_wait_2</key><string>2</string></dict>\n</plist>\n"},
                  {"location_photo_1.jpg", photo(250, 20)},
                  {"location_photo_2.jpg", photo(20, 250)}};
    }

    // Hearts, purchases and album agree with each other and with the
    // saves made before the kill.
    static void checkAgreement(const SavedGame& g) {
        EXPECT_TRUE(g.problems.empty()) << g.describe();
        // Bought in order; a decoration shows only once bought.
        std::size_t bought = 0;
        while (bought < std::size(kPurchases) && g.bought.count(kPurchases[bought].entry)) ++bought;
        EXPECT_EQ(g.bought.size(), bought) << g.describe();
        for (const auto& [slot, variant] : g.looks) EXPECT_TRUE(g.bought.count(slot)) << g.describe();
        // Every bought one paid for, except perhaps the last when the kill
        // came between recording it and taking its hearts; never hearts
        // taken without the purchase.
        int paid = 0;
        for (std::size_t i = 0; i < bought; ++i) paid += kPurchases[i].price;
        const bool allPaid = g.hearts == kHearts - paid;
        const bool lastUnpaid = bought > 0 && g.hearts == kHearts - paid + kPurchases[bought - 1].price;
        EXPECT_TRUE(allPaid || lastUnpaid) << g.describe();
        // The two photos stay in the album, waiting or framed.
        EXPECT_EQ(g.albumNumbers(), (std::set<int>{1, 2})) << g.describe();
    }

    FolderFiles seeded;
};

TEST_P(HostKill, EveryKillDuringTheAlbumAndTheShopLeavesWholeAgreeingSaves) {
    const std::vector<std::string> args = hostArgs((root / "script.txt").string());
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
            checkAgreement(before);
            if (!run.killed) {
                EXPECT_EQ(before.hearts, kHearts - 6);
                EXPECT_EQ(before.bought, (std::set<int>{2, 3}));
                EXPECT_EQ(before.frames, (std::array<int, 5>{2, 0, 1, 0, 0}));
            }

            expectRestartKeepsTheSaves(before);
        });
}

INSTANTIATE_TEST_SUITE_P(Shards, HostKill, ::testing::Range(0, kShards));

}  // namespace
