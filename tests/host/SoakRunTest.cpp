#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ContentList.h"
#include "Writers.h"
#include "engine/base/AutoreleasePool.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Five chains of three sessions of four game-minutes, the chains side by
// side (the test reserves that many processors). Drawing the screen costs
// most of a frame under the sanitizers, so it is drawn every sixteenth
// frame; what the game draws into its own render textures is drawn as ever.
constexpr int kChains = 5;
constexpr int kSessions = 3;
constexpr int kSeconds = 240;
constexpr int kDrawEvery = 16;
// The first chains help the game along: a session heads for the station
// its seed names (seed % 9), every station once and the three longest
// chains twice; the last chain plays at random only.
constexpr int kDirectedChains = 4;
constexpr int kSeeds[kChains][kSessions] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {15, 16, 17}, {18, 19, 20}};

struct Session {
    int status = -1;
    std::string summary;
    std::string messages;
    int heartsFrom = -1;
    int heartsTo = -1;
    double minutes = 0;
    std::set<std::string> visited;
    std::set<std::string> entered;
    std::set<std::string> finished;
};

using testsupport::readFile;

// The end of a long log, for a failure message.
std::string tail(const std::string& text, std::size_t lines) {
    std::size_t at = text.size();
    for (std::size_t n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The names a summary lists after the label, up to the next ";".
std::set<std::string> names(const std::string& summary, const std::string& label) {
    std::set<std::string> out;
    const std::size_t at = summary.find("; " + label);
    if (at == std::string::npos) return out;
    const std::size_t from = at + 2 + label.size();
    std::istringstream in(summary.substr(from, summary.find(';', from) - from));
    for (std::string name; in >> name;) out.insert(name);
    return out;
}

void parseSummary(Session& s) {
    std::istringstream in(s.messages);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("salon: soak seed ", 0) == 0) s.summary = line;
    std::smatch m;
    if (std::regex_search(s.summary, m, std::regex(R"(\(([0-9.]+) game-minutes\))"))) s.minutes = std::stod(m[1]);
    if (std::regex_search(s.summary, m, std::regex(R"(hearts (-?[0-9]+)->(-?[0-9]+))"))) {
        s.heartsFrom = std::stoi(m[1]);
        s.heartsTo = std::stoi(m[2]);
    }
    s.visited = names(s.summary, "visited:");
    s.entered = names(s.summary, "entered:");
    s.finished = names(s.summary, "finished:");
}

// One session of the program on the writable folder below dir; its
// messages are kept as `name`.txt there.
Session runSession(const fs::path& dir, const std::string& name, int seed, int seconds, bool directed) {
    const fs::path messages = dir / (name + ".txt");
    const std::string command = std::string(SALON_HOST_PROGRAM) + " --soak " + std::to_string(seconds) + " --seed " +
                                std::to_string(seed) + " --directed " + (directed ? "100" : "0") + " --draw-every " +
                                std::to_string(kDrawEvery) + " --writable " + (dir / "writable").string() +
                                " > /dev/null 2> " + messages.string();
    const int status = std::system(command.c_str());
    Session s;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.messages = readFile(messages);
    parseSummary(s);
    return s;
}

// One chain: sessions one after another on the same writable folder, as a
// player starts the game again after leaving it.
void runChain(const fs::path& dir, int chain, std::vector<Session>& out) {
    for (int i = 0; i < kSessions; ++i) {
        out.push_back(runSession(dir, "session-" + std::to_string(i), kSeeds[chain][i], kSeconds,
                                 chain < kDirectedChains));
        if (out.back().status != 0) return;
    }
}

void seedAlbum(const fs::path& writable) {
    std::string index = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (int n = 1; n <= 3; ++n) {
        const content::ParseResult parsed =
            content::parseContentList("picture location_photo_" + std::to_string(n) + ".jpg size=96x144");
        std::string error;
        ASSERT_TRUE(content::writePicture(parsed.entries.at(0), writable.string(), error)) << error;
        index += "<key>photo_wait_" + std::to_string(n) + "</key><string>" + std::to_string(n) + "</string>\n";
    }
    std::ofstream(writable / "photosLocation.plist") << index << "</dict></plist>\n";
    eng::AutoreleasePool::current().drain();
}

TEST(SoakRun, SessionsOfRandomPlayKeepHeartsStoreAndAlbumWhole) {
    testsupport::TempDir dir;
    std::vector<std::vector<Session>> chains(kChains);
    std::vector<int> seeded(kChains, 0);
    std::vector<std::thread> threads;
    for (int c = 0; c < kChains; ++c) {
        const fs::path folder = fs::path(dir.path()) / ("chain-" + std::to_string(c));
        fs::create_directories(folder / "writable");
        // The first chain starts as a new install; the others own hearts,
        // so the shop sells.
        if (c > 0) {
            seeded[c] = 20 * c;
            std::ofstream(folder / "writable" / "UserDefault.xml")
                << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keyValueStore version=\"1\">\n"
                << "<int key=\"heartData_hasNums_qmtr\">" << seeded[c] << "</int>\n</keyValueStore>\n";
        }
        // Some hold photos waiting to be framed, so the album has work.
        if (c >= kChains - 2) seedAlbum(folder / "writable");
        threads.emplace_back(runChain, folder, c, std::ref(chains[c]));
    }
    for (std::thread& t : threads) t.join();

    double minutes = 0;
    int sessions = 0, bought = 0;
    std::set<std::string> visited;
    // Step layers: sessions that entered and finished each.
    std::map<std::string, std::pair<int, int>> layers;
    for (int c = 0; c < kChains; ++c) {
        int hearts = seeded[c];
        for (std::size_t i = 0; i < chains[c].size(); ++i) {
            const Session& s = chains[c][i];
            SCOPED_TRACE("chain " + std::to_string(c) + " session " + std::to_string(i));
            ASSERT_EQ(s.status, 0) << tail(s.messages, 80);
            ASSERT_FALSE(s.summary.empty()) << tail(s.messages, 40);
            EXPECT_NE(s.summary.find("; ok; "), std::string::npos) << s.summary;
            // What one session left is what the next one finds.
            EXPECT_EQ(s.heartsFrom, hearts) << s.summary;
            hearts = s.heartsTo;
            minutes += s.minutes;
            ++sessions;
            std::smatch m;
            if (std::regex_search(s.summary, m, std::regex(R"(, ([0-9]+) bought\))"))) bought += std::stoi(m[1]);
            visited.insert(s.visited.begin(), s.visited.end());
            for (const std::string& name : s.entered) ++layers[name].first;
            for (const std::string& name : s.finished) ++layers[name].second;
        }
    }
    std::string all;
    for (const std::string& name : visited) all += " " + name;
    int framed = 0;
    for (int c = kChains - 2; c < kChains; ++c) {
        const std::string index = readFile(fs::path(dir.path()) / ("chain-" + std::to_string(c)) / "writable" /
                                           "photosLocation.plist");
        for (std::size_t at = index.find("photo_frame_"); at != std::string::npos;
             at = index.find("photo_frame_", at + 1)) {
            const std::size_t value = index.find("<string>", at);
            if (value != std::string::npos && index.compare(value, 10, "<string>0<") != 0) ++framed;
        }
    }
    std::printf("soak: %d sessions, %.1f game-minutes, %d shop entries bought, %d photos framed; visited:%s\n",
                sessions, minutes, bought, framed, all.c_str());
    std::printf("%-14s %8s %9s\n", "step layer", "entered", "finished");
    for (const auto& [name, counts] : layers) std::printf("%-14s %8d %9d\n", name.c_str(), counts.first, counts.second);
    EXPECT_EQ(sessions, kChains * kSessions);
    // Most sessions run their full time; a few end when the player leaves.
    EXPECT_GT(minutes, 0.6 * kChains * kSessions * kSeconds / 60.0);
    for (const char* place : {"StartScene", "MainScene", "RepairTableView", "PhotoAlbumGame", "Pedicure", "NailSalon",
                              "HairPerm", "HairCut", "HairDye", "Dressup", "Cleaning", "CleanGame", "Makeup"})
        EXPECT_TRUE(visited.count(place)) << place << " never reached;" << all;
}

// Every step layer of the nine chains.
const char* const kStepLayers[] = {
    "Pedicure",  "Pedicure1",  "Pedicure2",  "NailSalon",  "NailSalon1", "HairPerm",   "HairPerm1",
    "HairPerm2", "HairPerm3",  "HairCut",    "HairCut1",   "HairCut2",   "HairCut3",   "HairDye",
    "HairDye1",  "HairDye2",   "HairDye3",   "HairDye4",   "Dressup",    "Cleaning",   "Cleaning1",
    "Cleaning2", "Cleaning3",  "CleanGame",  "CleanGame1", "CleanGame2", "CleanGame3", "CleanGame4",
    "CleanGame5", "CleanGame6", "Makeup",    "Makeup1",    "Makeup2",    "Makeup3",    "Makeup4"};

// Directed sessions that play one chain deep, each a test of its own so
// that CTest runs them side by side. A seed plays the same session on every
// run (SoakSeed), so each was chosen once for the layers it enters, and
// names them; together they enter every step layer. A change to the game or
// to directed play changes the sessions: then pick seeds again from the
// summaries of `scripts/soak --directed 100` (its ten game-minutes serve as
// they are; `salon --events` tells when each layer came, for a shorter run).
struct DeepSession {
    int seed;
    int seconds;
    const char* layers;
};

const DeepSession kDeepSessions[] = {
    {81, 190, "Pedicure Pedicure1 Pedicure2"},
    {15, 260, "NailSalon NailSalon1 Cleaning Cleaning1 Cleaning2 Cleaning3"},
    {11, 170, "HairPerm HairPerm1 HairPerm2 HairPerm3"},
    {57, 180, "HairCut HairCut1 HairCut2 HairCut3"},
    {58, 170, "HairDye HairDye1 HairDye2 HairDye3 HairDye4"},
    {10, 200, "Makeup Makeup1 Makeup2 Makeup3 Makeup4 Dressup"},
    {70, 300, "CleanGame CleanGame1 CleanGame2 CleanGame3 CleanGame4 CleanGame5 CleanGame6"},
};

void PrintTo(const DeepSession& deep, std::ostream* out) { *out << "seed " << deep.seed << ", " << deep.seconds << " s"; }

std::set<std::string> words(const char* text) {
    std::istringstream in(text);
    std::set<std::string> out;
    for (std::string w; in >> w;) out.insert(w);
    return out;
}

class SoakDeep : public testing::TestWithParam<DeepSession> {};

TEST_P(SoakDeep, EntersTheLayersItsSeedReaches) {
    const DeepSession& deep = GetParam();
    testsupport::TempDir dir;
    fs::create_directories(fs::path(dir.path()) / "writable");
    const Session s = runSession(dir.path(), "session", deep.seed, deep.seconds, true);
    ASSERT_EQ(s.status, 0) << tail(s.messages, 80);
    ASSERT_FALSE(s.summary.empty()) << tail(s.messages, 40);
    EXPECT_NE(s.summary.find("; ok; "), std::string::npos) << s.summary;
    EXPECT_EQ(s.heartsFrom, 0) << s.summary;
    std::string missing, entered, finished;
    for (const std::string& name : words(deep.layers))
        if (!s.entered.count(name)) missing += " " + name;
    for (const std::string& name : s.entered) entered += " " + name;
    for (const std::string& name : s.finished) finished += " " + name;
    std::printf("soak seed %d, %.1f game-minutes; entered:%s; finished:%s\n", deep.seed, s.minutes, entered.c_str(),
                finished.c_str());
    EXPECT_TRUE(missing.empty()) << "seed " << deep.seed << " no longer enters" << missing << "; " << s.summary;
}

INSTANTIATE_TEST_SUITE_P(Chains, SoakDeep, testing::ValuesIn(kDeepSessions),
                         [](const testing::TestParamInfo<DeepSession>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

TEST(SoakDeepPlan, EntersEveryStepLayer) {
    const std::set<std::string> all(std::begin(kStepLayers), std::end(kStepLayers));
    std::set<std::string> planned;
    for (const DeepSession& deep : kDeepSessions)
        for (const std::string& name : words(deep.layers)) {
            EXPECT_TRUE(all.count(name)) << "seed " << deep.seed << " names " << name << ", no step layer";
            planned.insert(name);
        }
    std::string missing;
    for (const std::string& name : all)
        if (!planned.count(name)) missing += " " + name;
    EXPECT_TRUE(missing.empty()) << "no directed session enters" << missing;
}

// A seed names its session: what the game draws from its random source,
// seeded from the clock, repeats with it, so a failed seed can be replayed.
TEST(SoakSeed, PlaysTheSameSessionInEveryRun) {
    testsupport::TempDir dir;
    std::string summaries[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path folder = fs::path(dir.path()) / ("run-" + std::to_string(run));
        fs::create_directories(folder / "writable");
        Session s;
        const std::string command = std::string(SALON_HOST_PROGRAM) + " --soak 60 --seed 16 --directed 100" +
                                    " --draw-every " + std::to_string(kDrawEvery) + " --writable " +
                                    (folder / "writable").string() + " > /dev/null 2> " + (folder / "m.txt").string();
        const int status = std::system(command.c_str());
        s.messages = readFile(folder / "m.txt");
        parseSummary(s);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tail(s.messages, 40);
        summaries[run] = s.summary;
    }
    EXPECT_FALSE(summaries[0].empty());
    EXPECT_EQ(summaries[0], summaries[1]);
}

}  // namespace
