#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "KillFixture.h"

namespace {

using namespace killtest;

// A run of the saves' driver: the store and album it starts from and the
// saves it makes, in order.
struct Plan {
    std::string name;
    int hearts = 0;  // -1: not even the folder
    std::set<int> bought;
    std::array<int, 5> waiting{};
    std::array<int, 5> frames{};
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

// Shop entries and their prices in the shipped list.
constexpr std::pair<int, int> kShop[] = {{2, 3}, {3, 3}, {4, 4}, {5, 3}};

constexpr int kShards = 2;
// Kill points at which the host itself starts again on the folder: the
// first few at which a rename, the moment a save takes effect, was cut.
constexpr int kHostRestartsPerShard = 2;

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

FolderFiles seedsOf(const Plan& plan) {
    FolderFiles files;
    std::string entries = "  <int key=\"heartData_hasNums_qmtr\">" + std::to_string(plan.hearts) + "</int>\n";
    for (int b : plan.bought) entries += "  <bool key=\"repairBought_item" + std::to_string(b) + "\">true</bool>\n";
    if (plan.damaged) entries += kUnreadableEntry;
    if (plan.hearts >= 0) files["UserDefault.xml"] = store(entries);
    std::string index;
    for (int i = 0; i < 5; ++i) {
        for (auto [key, n] : {std::pair{"photo_wait_", plan.waiting[i]}, std::pair{"photo_frame_", plan.frames[i]}}) {
            if (!n) continue;
            index += "<key>" + std::string(key) + std::to_string(i + 1) + "</key><string>" + std::to_string(n) +
                     "</string>";
            files["location_photo_" + std::to_string(n) + ".jpg"] = photo(static_cast<unsigned char>(n * 20), 90);
        }
    }
    if (!index.empty())
        files["photosLocation.plist"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>" + index + "</dict>\n</plist>\n";
    if (plan.damaged) files["photosLocation.plist"] = kUnreadableIndex;
    return files;
}

// What the game holds, as the driver prints it.
struct State {
    int hearts = 0;
    std::set<int> bought;
    std::array<int, 5> waiting{};
    std::array<int, 5> frames{};

    bool operator==(const State&) const = default;
};

State stateOf(const SavedGame& g) { return {g.hearts, g.bought, g.waiting, g.frames}; }

std::string describe(const State& s) {
    std::ostringstream out;
    out << "hearts " << s.hearts << ", bought {";
    for (int b : s.bought) out << ' ' << b;
    out << " }, waiting";
    for (int n : s.waiting) out << ' ' << n;
    out << ", frames";
    for (int n : s.frames) out << ' ' << n;
    return out.str();
}

// The driver's announcements: the saves ended and begun, and the state at
// the start and after each ended save.
struct Progress {
    std::vector<std::string> ended;
    std::string inFlight;
    std::vector<int> photos;  // the numbers of the ended photo saves
    std::vector<State> states;
};

Progress progressOf(const std::string& out) {
    Progress p;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, save;
        words >> word;
        if (word == "state") {
            State s;
            std::istringstream parts(line.substr(6, line.find(';') - 6));
            parts >> s.hearts;
            for (int b; parts >> b;) s.bought.insert(b);
            std::istringstream slots(line.substr(line.find(';') + 1));
            std::string sep;
            for (int& n : s.waiting) slots >> n;
            slots >> sep;
            for (int& n : s.frames) slots >> n;
            p.states.push_back(s);
        } else if (word == "begin") {
            words >> p.inFlight;
        } else if (word == "end") {
            words >> save;
            p.ended.push_back(save);
            p.inFlight.clear();
            int n = 0;
            if (save == "photo" && words >> n) p.photos.push_back(n);
        }
    }
    return p;
}

int priceOf(const std::string& save, int& entry) {
    int price = 0;
    return std::sscanf(save.c_str(), "buy%d-%d", &entry, &price) == 2 ? price : -1;
}

// The waiting photos after a photo save: the waiting ones close ranks, the
// new one joins at the end, and the oldest leaves when all five were taken.
std::array<int, 5> withPhoto(const std::array<int, 5>& waiting, int number) {
    std::vector<int> w;
    for (int n : waiting)
        if (n) w.push_back(n);
    w.push_back(number);
    if (w.size() > 5) w.erase(w.begin());
    std::array<int, 5> out{};
    std::copy(w.begin(), w.end(), out.begin());
    return out;
}

// After a kill the game holds what it held after its last ended save, or
// what the save in flight makes of it: a heart more, a photo added, a photo
// hung; a purchase is recorded first and paid for then, so it may be
// recorded and not yet paid, but never paid and not recorded.
bool isReachable(const State& disk, const State& last, const std::string& inFlight) {
    if (disk == last) return true;
    State next = last;
    int entry = 0, waitSlot = 0, frame = 0;
    if (inFlight == "heart") {
        ++next.hearts;
        return disk == next;
    }
    if (const int price = priceOf(inFlight, entry); price >= 0) {
        next.bought.insert(entry);
        if (disk == next) return true;
        next.hearts -= price;
        return disk == next;
    }
    if (inFlight == "photo") {
        for (int n = 1; n <= 10; ++n) {
            next.waiting = withPhoto(last.waiting, n);
            if (disk == next) return true;
        }
        return false;
    }
    if (std::sscanf(inFlight.c_str(), "hang%d", &frame) == 1) {
        for (int slot = 5; slot >= 1; --slot)
            if (last.waiting[slot - 1]) waitSlot = slot;
    } else if (std::sscanf(inFlight.c_str(), "frame%d-%d", &waitSlot, &frame) != 2) {
        return false;
    }
    if (waitSlot < 1 || waitSlot > 5 || frame < 1 || frame > 5 || !last.waiting[waitSlot - 1]) return false;
    next.frames[frame - 1] = last.waiting[waitSlot - 1];
    next.waiting[waitSlot - 1] = 0;
    return disk == next;
}

class SaverKillTest : public KillFolderTest {
protected:
    std::vector<std::string> saverArgs(const std::vector<std::string>& saves) const {
        std::vector<std::string> args = {SALON_KILL_SAVER, writable.string(), SALON_CONTENT_DIR};
        args.insert(args.end(), saves.begin(), saves.end());
        return args;
    }

    // What was damaged is still there, whole, in its place or aside.
    void checkDamageKept(const Plan& plan, const FolderFiles& seeded) const {
        if (!plan.damaged) return;
        const FolderFiles now = readFolder(writable);
        for (const std::string name : {"UserDefault.xml", "photosLocation.plist"}) {
            const std::string& original = seeded.at(name);
            const bool kept = (now.count(name) && now.at(name) == original) ||
                              (now.count(name + ".damaged") && now.at(name + ".damaged") == original);
            EXPECT_TRUE(kept) << name << " is lost";
        }
    }

    // One more heart and one more photo, by the driver again: everything
    // stays and both are added.
    void checkSavingGoesOn(const Plan& plan, const FolderFiles& seeded) {
        const SavedGame before = readSavedGame(writable);
        const KillRun run = kill(saverArgs({"heart", "photo"}), 0, "again");
        ASSERT_FALSE(run.killed);
        ASSERT_EQ(run.exitCode, 0) << run.messages;
        EXPECT_EQ(unexpected(complaints(run.messages), plan.damaged), std::vector<std::string>{});
        const Progress p = progressOf(run.out);
        ASSERT_EQ(p.photos.size(), 1u) << run.out;
        ASSERT_EQ(p.states.size(), 3u) << run.out;
        EXPECT_EQ(p.states.front(), stateOf(before)) << "the game reads " << describe(p.states.front());
        const SavedGame after = readSavedGame(writable);
        EXPECT_TRUE(after.problems.empty()) << after.describe();
        EXPECT_EQ(stateOf(after), p.states.back()) << after.describe();
        State expected = stateOf(before);
        ++expected.hearts;
        expected.waiting = withPhoto(expected.waiting, p.photos[0]);
        EXPECT_EQ(stateOf(after), expected) << after.describe();
        checkDamageKept(plan, seeded);
    }

    // Sweeps the plan's kill points; after each kill the folder holds what
    // the completed saves left, the game reads a state it passed through
    // (or the one the save in flight was making), the host may start on it
    // and the driver saves on. The number of kill points tried.
    int sweepPlan(const Plan& plan, long first, long step, int hostRestarts) {
        const FolderFiles seeded = seedsOf(plan);
        const std::vector<std::string> args = saverArgs(plan.saves);
        int restarted = 0;
        const int tried = sweep(
            args, first, step,
            [&] {
                seed(seeded);
                if (plan.hearts < 0) fs::remove(writable);
            },
            [&](const KillRun& run, long at) {
                SCOPED_TRACE(plan.name + ", kill point " + std::to_string(at) + ": " + run.describe());
                const Progress p = progressOf(run.out);
                if (!run.killed) {
                    ASSERT_EQ(run.exitCode, 0) << run.messages;
                    EXPECT_TRUE(writtenInPlace(run).empty());
                    EXPECT_EQ(p.ended, plan.saves);
                }
                EXPECT_EQ(folderProblems(writable, seeded, run), std::vector<std::string>{});
                const SavedGame before = readSavedGame(writable);
                EXPECT_EQ(unexpected(before.problems, plan.damaged), std::vector<std::string>{}) << before.describe();
                EXPECT_TRUE(before.looks.empty()) << before.describe();
                checkDamageKept(plan, seeded);
                // Killed before the driver could say anything: the seeds as
                // the game reads them.
                const State last = p.states.empty() ? stateOf(readSavedGame(writable)) : p.states.back();
                EXPECT_TRUE(isReachable(stateOf(before), last, p.inFlight))
                    << "after the kill: " << before.describe() << "\nlast saved: " << describe(last)
                    << "\nin flight: " << p.inFlight;

                if (run.killed && run.events.back().call == "rename" && restarted < hostRestarts) {
                    ++restarted;
                    std::vector<std::string> problems;
                    restartHost(problems);
                    EXPECT_EQ(unexpected(problems, plan.damaged), std::vector<std::string>{});
                    const SavedGame after = readSavedGame(writable);
                    EXPECT_TRUE(sameSaves(before, after)) << "before the host: " << before.describe()
                                                          << "\nafter it: " << after.describe();
                }
                checkSavingGoesOn(plan, seeded);
            });
        EXPECT_EQ(restarted, hostRestarts);
        return tried;
    }
};

class SaverKill : public SaverKillTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(SaverKill, EveryKillDuringTheSavesLeavesWholeAgreeingSaves) {
    const Plan& plan = kPlans[std::get<0>(GetParam())];
    sweepPlan(plan, std::get<1>(GetParam()) + 1, kShards, kHostRestartsPerShard);
}

INSTANTIATE_TEST_SUITE_P(Plans, SaverKill,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kPlans))),
                                            ::testing::Range(0, kShards)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return kPlans[std::get<0>(info.param)].name + "_" + std::to_string(std::get<1>(info.param));
                         });

// A plan of its own for a seed: some hearts, a partly filled album, and
// hearts, photos, hangings and purchases the hearts allow.
Plan randomPlan(unsigned seed) {
    std::uint64_t s = seed * 2654435761u + 1;
    auto next = [&](unsigned n) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s >> 33) % n);
    };
    Plan plan;
    plan.name = "random plan " + std::to_string(seed);
    plan.hearts = next(7);
    std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 9; i > 0; --i) std::swap(numbers[i], numbers[next(i + 1)]);
    std::size_t used = 0;
    for (int i = 0; i < 5; ++i) {
        if (next(2)) plan.waiting[i] = numbers[used++];
        if (next(2)) plan.frames[i] = numbers[used++];
    }
    int hearts = plan.hearts;
    std::set<int> bought;
    const int saves = 5 + next(6);
    for (int i = 0; i < saves; ++i) {
        const int kind = next(4);
        if (kind == 1) {
            plan.saves.push_back("photo");
        } else if (kind == 2) {
            plan.saves.push_back("hang" + std::to_string(1 + next(5)));
        } else {
            std::string buy;
            for (const auto& [entry, price] : kShop) {
                if (!buy.empty() || bought.count(entry) || price > hearts) continue;
                buy = "buy" + std::to_string(entry) + "-" + std::to_string(price);
            }
            if (kind == 3 && !buy.empty()) {
                int entry = 0;
                hearts -= priceOf(buy, entry);
                bought.insert(entry);
                plan.saves.push_back(buy);
            } else {
                ++hearts;
                plan.saves.push_back("heart");
            }
        }
    }
    return plan;
}

int envNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// SALON_KILL_PLANS plans (2 by default), from the seed SALON_KILL_SEED (1),
// each swept at every kill point; a longer run sets a larger number.
TEST_F(SaverKillTest, RandomPlansSurviveEveryKill) {
    const int plans = envNumber("SALON_KILL_PLANS", 2);
    const int firstSeed = envNumber("SALON_KILL_SEED", 1);
    int tried = 0;
    for (int i = 0; i < plans && !HasFailure(); ++i) {
        const Plan plan = randomPlan(static_cast<unsigned>(firstSeed + i));
        std::string saves;
        for (const std::string& save : plan.saves) saves += " " + save;
        std::printf("%s: %d hearts,%s\n", plan.name.c_str(), plan.hearts, saves.c_str());
        tried += sweepPlan(plan, 1, 1, i == 0 ? 1 : 0);
    }
    std::printf("kill points tried in %d random plans: %d\n", plans, tried);
}

}  // namespace
