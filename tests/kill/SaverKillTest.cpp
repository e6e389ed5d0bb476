#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "KillFixture.h"

namespace {

using namespace killtest;

// A run of the saves' driver: the store and album it starts from and the
// saves it makes, in order.
struct Plan {
    const char* name;
    int hearts;  // -1: no store file
    std::set<int> bought;
    std::array<int, 5> waiting;
    std::array<int, 5> frames;
    std::vector<std::string> saves;
    // Seeded damage: a store entry that cannot be read and an index that is
    // no property list; their complaints are expected until a save replaces
    // them.
    bool damaged = false;
};

const Plan kPlans[] = {
    // From an empty album: hearts landing, photos saved and hung, a purchase.
    {"HeartsPhotosAndAPurchase",
     1,
     {},
     {},
     {},
     {"heart", "heart", "photo", "photo", "buy2-3", "photo", "frame1-3", "heart"}},
    // Every number in use: the next photo takes the number of the oldest
    // waiting one and replaces its file; hanging one throws a framed one out.
    {"AFullAlbumAndTwoPurchases",
     7,
     {2},
     {6, 7, 8, 9, 0},
     {1, 2, 3, 4, 5},
     {"photo", "photo", "frame1-2", "buy3-3", "buy4-4", "heart"}},
    // The first run: not even the folder; a free decoration.
    {"FromNothing", -1, {}, {}, {}, {"heart", "photo", "frame1-1", "buy0-0"}},
    // What cannot be read is kept aside, by a copy or a rename, as the
    // saves begin.
    {"AfterDamage", 3, {}, {}, {}, {"heart", "photo", "buy2-3"}, true},
};

constexpr const char* kUnreadableIndex = "<plist><dict><key>photo_wait_1</key>";
constexpr const char* kUnreadableEntry = "  <int key=\"x\">many</int>\n";

// The complaints a damaged seed brings, until a save replaces it.
std::vector<std::string> unexpected(const std::vector<std::string>& lines, bool damaged) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const bool seededDamage = line.find("skipping unreadable entry <int key=\"x\">many") != std::string::npos ||
                                  line.find("1 unreadable entries; a copy of") != std::string::npos ||
                                  line.find("unreadable index kept as") != std::string::npos;
        if (!(damaged && seededDamage)) out.push_back(line);
    }
    return out;
}

constexpr int kShards = 2;
// Kill points at which the host itself starts again on the folder: the
// first few at which a rename, the moment a save takes effect, was cut.
constexpr int kHostRestartsPerShard = 2;

int priceOf(const std::string& save, int& entry) {
    int price = 0;
    return std::sscanf(save.c_str(), "buy%d-%d", &entry, &price) == 2 ? price : -1;
}

// Which saves the driver announced as begun and as ended.
struct Progress {
    std::vector<std::string> ended;
    std::string inFlight;
    std::vector<int> photos;  // the numbers of the ended photo saves
};

Progress progressOf(const std::string& out) {
    Progress p;
    std::istringstream in(out);
    for (std::string word, save; in >> word >> save;) {
        if (word == "begin") {
            p.inFlight = save;
            continue;
        }
        p.ended.push_back(save);
        p.inFlight.clear();
        if (save == "photo") {
            int n = 0;
            in >> n;
            p.photos.push_back(n);
        }
    }
    return p;
}

class SaverKill : public KillFolderTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    void SetUp() override {
        KillFolderTest::SetUp();
        plan = &kPlans[std::get<0>(GetParam())];
        std::string entries = "  <int key=\"heartData_hasNums_qmtr\">" + std::to_string(plan->hearts) + "</int>\n";
        for (int b : plan->bought) entries += "  <bool key=\"repairBought_item" + std::to_string(b) + "\">true</bool>\n";
        if (plan->damaged) entries += kUnreadableEntry;
        if (plan->hearts >= 0) seeded["UserDefault.xml"] = store(entries);
        if (plan->damaged) seeded["photosLocation.plist"] = kUnreadableIndex;
        std::string index;
        for (int i = 0; i < 5; ++i) {
            for (auto [key, n] : {std::pair{"photo_wait_", plan->waiting[i]}, std::pair{"photo_frame_", plan->frames[i]}}) {
                if (!n) continue;
                index += "<key>" + std::string(key) + std::to_string(i + 1) + "</key><string>" + std::to_string(n) +
                         "</string>";
                seeded["location_photo_" + std::to_string(n) + ".jpg"] = photo(static_cast<unsigned char>(n * 20), 90);
            }
        }
        if (!index.empty())
            seeded["photosLocation.plist"] =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + index + "</dict>\n</plist>\n";
    }

    std::vector<std::string> saverArgs(const std::vector<std::string>& saves) const {
        std::vector<std::string> args = {SALON_KILL_SAVER, writable.string(), SALON_CONTENT_DIR};
        args.insert(args.end(), saves.begin(), saves.end());
        return args;
    }

    // Hearts, purchases and photos agree with the saves that ended before
    // the kill; the one in flight may or may not have taken effect.
    void checkAgreement(const SavedGame& g, const Progress& p) const {
        EXPECT_EQ(unexpected(g.problems, plan->damaged), std::vector<std::string>{}) << g.describe();
        int base = std::max(plan->hearts, 0);
        std::set<int> bought = plan->bought;
        for (const std::string& save : p.ended) {
            int entry = 0;
            if (save == "heart") ++base;
            if (const int price = priceOf(save, entry); price >= 0) {
                base -= price;
                bought.insert(entry);
            }
        }
        std::set<int> allowedHearts = {base};
        std::set<int> allowedBought = bought;
        int entry = 0;
        if (p.inFlight == "heart") allowedHearts.insert(base + 1);
        if (const int price = priceOf(p.inFlight, entry); price >= 0 && g.bought.count(entry)) {
            // Recorded first, then paid for: never paid without the record.
            allowedHearts.insert(base - price);
            allowedBought.insert(entry);
        }
        EXPECT_TRUE(allowedHearts.count(g.hearts)) << g.describe();
        EXPECT_EQ(g.bought, allowedBought) << g.describe();
        EXPECT_TRUE(g.looks.empty()) << g.describe();
        for (int n : p.photos) EXPECT_TRUE(g.albumNumbers().count(n)) << "photo " << n << " is lost: " << g.describe();
    }

    // One more heart and one more photo, by the driver again: everything
    // stays and both are added.
    void checkSavingGoesOn(const SavedGame& before) {
        const KillRun run = kill(saverArgs({"heart", "photo"}), 0, "again");
        ASSERT_FALSE(run.killed);
        ASSERT_EQ(run.exitCode, 0) << run.messages;
        EXPECT_EQ(unexpected(complaints(run.messages), plan->damaged), std::vector<std::string>{});
        const Progress p = progressOf(run.out);
        ASSERT_EQ(p.photos.size(), 1u) << run.out;
        const SavedGame after = readSavedGame(writable);
        EXPECT_TRUE(after.problems.empty()) << after.describe();
        EXPECT_EQ(after.hearts, before.hearts + 1);
        checkDamageKept();
        EXPECT_EQ(after.bought, before.bought);
        EXPECT_EQ(after.frames, before.frames);
        // The new photo joins the waiting ones; when all five were taken the
        // oldest leaves.
        std::vector<int> waiting;
        for (int n : before.waiting)
            if (n) waiting.push_back(n);
        waiting.push_back(p.photos[0]);
        if (waiting.size() > 5) waiting.erase(waiting.begin());
        waiting.resize(5);
        EXPECT_EQ(std::vector<int>(after.waiting.begin(), after.waiting.end()), waiting) << after.describe();
    }

    // What was damaged is still there, whole, in its place or aside.
    void checkDamageKept() const {
        if (!plan->damaged) return;
        for (const char* name : {"UserDefault.xml", "photosLocation.plist"}) {
            const FolderFiles now = readFolder(writable);
            const std::string& original = seeded.at(name);
            const bool kept = (now.count(name) && now.at(name) == original) ||
                              (now.count(std::string(name) + ".damaged") &&
                               now.at(std::string(name) + ".damaged") == original);
            EXPECT_TRUE(kept) << name << " is lost";
        }
    }

    const Plan* plan = nullptr;
    FolderFiles seeded;
};

TEST_P(SaverKill, EveryKillDuringTheSavesLeavesWholeAgreeingSaves) {
    const std::vector<std::string> args = saverArgs(plan->saves);
    int hostRestarts = 0;
    sweep(
        args, std::get<1>(GetParam()) + 1, kShards,
        [&] {
            seed(seeded);
            if (plan->hearts < 0) fs::remove(writable);
        },
        [&](const KillRun& run, long at) {
            SCOPED_TRACE("kill point " + std::to_string(at) + ": " + run.describe());
            if (!run.killed) {
                ASSERT_EQ(run.exitCode, 0) << run.messages;
                EXPECT_TRUE(writtenInPlace(run).empty());
                EXPECT_EQ(progressOf(run.out).ended, plan->saves);
            }
            EXPECT_EQ(folderProblems(writable, seeded, run), std::vector<std::string>{});
            const SavedGame before = readSavedGame(writable);
            checkAgreement(before, progressOf(run.out));
            checkDamageKept();

            if (run.killed && run.events.back().call == "rename" && hostRestarts < kHostRestartsPerShard) {
                ++hostRestarts;
                std::vector<std::string> problems;
                restartHost(problems);
                EXPECT_EQ(unexpected(problems, plan->damaged), std::vector<std::string>{});
                const SavedGame after = readSavedGame(writable);
                EXPECT_TRUE(sameSaves(before, after)) << "before the host: " << before.describe()
                                                      << "\nafter it: " << after.describe();
            }
            checkSavingGoesOn(readSavedGame(writable));
        });
    EXPECT_EQ(hostRestarts, kHostRestartsPerShard);
}

INSTANTIATE_TEST_SUITE_P(Plans, SaverKill, ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kPlans))), ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return std::string(kPlans[std::get<0>(info.param)].name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
