/*
 * Pins the contents of the sound table: one test walks every row and tallies totals, the others
 * compare chosen rows field by field or probe for keys. Each test gets the rows through the
 * fixture's table(), which runs InitData() before handing out the shared static map, so no test
 * relies on another having loaded it. The totals are exact, so adding, removing or retiming a row
 * means adjusting the counts here as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "AudioFixture.h"

namespace {

using Table = ConfigDataTemplate<SoundTemplate>;

// Empty pieces in the middle are kept, so "a,,b" gives three, but a separator at the very end adds
// none and an empty text gives an empty vector.
std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, sep)) out.push_back(piece);
    return out;
}

class SoundTable : public AudioFixture {
protected:
    // Runs InitData() again for each test in the same process, so the row count in Shape holds
    // only while a repeated load adds no extra rows.
    static const Table::Map& table() {
        SoundTemplate::InitData();
        return Table::mapdata;
    }
};

}  // namespace

TEST_F(SoundTable, Shape) {
    const auto& rows = table();
    EXPECT_EQ(rows.size(), 203u);

    // Counts distinct files: sound/choose_002.mp3 is named by both Choose:choose_001 and
    // Choose:choose_002 but enters the set once.
    std::set<std::string> files;
    int looping = 0, loopingEffects = 0, timed = 0, selfBlocked = 0;
    for (const auto& [key, row] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(row->key, key);
        EXPECT_EQ(row->volume, 1.0f);
        EXPECT_EQ(row->playMode, "NoRepetitionRandom");
        EXPECT_EQ(row->delay, 0.0f);
        for (const std::string& f : splitOn(row->files, ':')) {
            EXPECT_EQ(f.rfind("sound/", 0), 0u) << f;
            EXPECT_TRUE(f.ends_with(".mp3")) << f;
            files.insert(f);
        }
        // Rows fall into three groups: looping, timed one-shots that must name blockers, and
        // one-shots with neither duration nor blockers. With 20 looping and 46 timed out of 203,
        // the last group holds 137.
        if (row->loop) {
            ++looping;
            EXPECT_TRUE(row->blockers.empty());
            if (key.rfind("BGM:", 0) == 0) {
                EXPECT_EQ(row->duration, 0.0f);
            } else {
                ++loopingEffects;
                EXPECT_EQ(row->duration, 100000.0f);
            }
        } else if (row->duration > 0.f) {
            ++timed;
            EXPECT_FALSE(row->blockers.empty());
            // Only a row whose whole blocker text is its own key counts. Common:common_008 does;
            // Game8:game8_005 lists itself beside another key and does not.
            if (row->blockers == key) ++selfBlocked;
        } else {
            EXPECT_EQ(row->duration, 0.0f);
            EXPECT_TRUE(row->blockers.empty());
        }
    }
    EXPECT_EQ(files.size(), 136u);
    EXPECT_EQ(looping, 20);
    EXPECT_EQ(loopingEffects, 16);
    EXPECT_EQ(timed, 46);
    EXPECT_EQ(selfBlocked, 39);
}

TEST_F(SoundTable, ExactRows) {
    struct Case {
        const char* key;
        const char* files;
        bool loop;
        // Compared exactly with the stored float, so the values need the f suffix: 0.7 as a double
        // differs from 0.7f.
        float duration;
        const char* blockers;
    };
    const Case cases[] = {
        {"BGM:homePage", "sound/bg_homepage.mp3", true, 0.f, ""},
        {"Common:button03", "sound/button.mp3", false, 0.f, ""},
        {"Common:common_008", "sound/common_011.mp3", false, 2.0f, "Common:common_008"},
        {"Common:common_010", "sound/common_005.mp3", false, 1.0f,
         "Game1:game1_003,Game3:game3_011,Game8:game8_005"},
        {"Common:common_013", "sound/common_015.mp3", false, 3.5f, "Common:common_012"},
        {"Game2:game2_008", "sound/game2_005.mp3", true, 100000.f, ""},
        {"Game3:game3_024", "sound/game3_024.mp3", false, 0.3f, "Game3:game3_024"},
        {"Game8:game8_005", "sound/common_010.mp3", false, 0.7f, "Game8:game8_005,Common:common_010"},
        {"Wlecome:welcome_001", "sound/welcome_001.mp3", false, 0.f, ""},
        {"Choose:choose_001",
         "sound/choose_001.mp3:sound/choose_002.mp3:sound/choose_003.mp3:sound/choose_004.mp3:"
         "sound/choose_005.mp3:sound/choose_006.mp3:sound/choose_007.mp3:sound/choose_008.mp3:"
         "sound/choose_009.mp3",
         false, 2.3f, "Choose:choose_001,Choose:choose_002"},
    };
    const auto& rows = table();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto it = rows.find(c.key);
        // Must stop the test here, since the next line dereferences the iterator.
        ASSERT_NE(it, rows.end());
        const SoundTemplate& row = *it->second;
        EXPECT_EQ(row.files, c.files);
        EXPECT_EQ(row.loop, c.loop);
        EXPECT_EQ(row.duration, c.duration);
        EXPECT_EQ(row.blockers, c.blockers);
    }
}

TEST_F(SoundTable, CutOffBlockersOfChoose002StandAsStored) {
    const auto& rows = table();
    const SoundTemplate& row = *rows.at("Choose:choose_002");
    EXPECT_EQ(row.files,
              "sound/choose_002.mp3:sound/choose_003.mp3:sound/choose_005.mp3:sound/choose_006.mp3:"
              "sound/choose_007.mp3");
    // The stored text ends inside a key: of the 16 pieces, index 14 is the last complete one, and
    // the remainder "Game4:game4" matches no row.
    EXPECT_EQ(row.blockers.size(), 255u);
    std::vector<std::string> blockers = splitOn(row.blockers, ',');
    ASSERT_EQ(blockers.size(), 16u);
    EXPECT_EQ(blockers.front(), "Choose:choose_001");
    EXPECT_EQ(blockers[14], "Game4:game4_011");
    EXPECT_EQ(blockers.back(), "Game4:game4");
    EXPECT_EQ(rows.count("Game4:game4"), 0u);
}

TEST_F(SoundTable, KeysAreCaseSensitiveAndMisspellingsStay) {
    const auto& rows = table();
    // The odd spelling is the real key, so correcting it in the table alone would break lookups
    // that use it.
    EXPECT_EQ(rows.count("Wlecome:welcome_001"), 1u);
    EXPECT_EQ(rows.count("Welcome:welcome_001"), 0u);
    EXPECT_EQ(rows.count("common:button"), 0u);
    EXPECT_EQ(rows.count("Common:common_002"), 0u);
    EXPECT_EQ(rows.count("Common:button "), 0u);
}
