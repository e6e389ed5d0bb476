/*
 * Checks a key-value store kept in an XML file: what it reads at start, what outlives a restart,
 * and what happens to files it cannot use. The store is a singleton, so a restart is played by
 * reloading it, which drops unflushed values and reads the disk again. Each test has its own
 * temporary folder as the writable path, and captured log lines show whether a problem was
 * reported. Tables of cases cover the states of the file at start and the sequences of writes;
 * separate tests cover failing flushes, odd keys and repeated damage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A whole file in the store's format, with one entry of each kind.
const char* kGoodFile =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<keyValueStore version=\"1\">\n"
    "  <int key=\"hearts\">7</int>\n"
    "  <bool key=\"muted\">true</bool>\n"
    "</keyValueStore>\n";

class UserDefaultTest : public ::testing::Test {
protected:
    // The writable path must be set before the reload, because the store picks its file when it
    // loads.
    void SetUp() override {
        Director::getInstance().reset();
        ASSERT_FALSE(folder_.path().empty());
        FileUtils::getInstance().setWritablePath(folder_.path());
        store().reload();
    }

    // Reloading drops changes a test left pending, so they cannot turn up in the next one.
    void TearDown() override {
        store().reload();
        FileUtils::getInstance().reset();
        Director::getInstance().reset();
    }

    static UserDefault& store() { return UserDefault::getInstance(); }
    // What a new process would see.
    static void restart() { store().reload(); }
    fs::path file() const { return folder_.file(UserDefault::kFileName); }
    // A flush goes through this neighbouring file, so an interrupted write leaves the real one
    // whole.
    fs::path tmpFile() const { return folder_.file(std::string(UserDefault::kFileName) + ".tmp"); }
    // Finds the copies kept of damaged files by a part of their name. The result is sorted because
    // a directory is listed in no particular order.
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder_.path())) {
            if (e.path().filename().string().find(".damaged") != std::string::npos) out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    testsupport::TempDir folder_{"salon-store"};
    // Captures from the construction of the fixture, so lines logged during SetUp count as well.
    testsupport::LogCapture logs_;
};

// What is on disk before the process starts, and what the store then reads.
struct StartCase {
    const char* name;
    const char* file;  // null: no file
    const char* strayTmp;  // null: none
    int hearts;  // read with default -1
    bool muted;  // read with default false
    // Whether loading must log at least one line.
    bool logs;
    // Whether exactly one copy of the damaged file must be kept.
    bool setAside;
};

// Damage has two degrees. A file that is not a complete store gives only defaults: the one cut off
// mid-write loses even its finished hearts entry. In a well-formed store only the bad entry is
// lost, so hearts reads 7 beside an unreadable coins. Both kinds are logged and a copy is kept. A
// value of the other kind is no damage, and a stray temporary file is logged and removed but not
// kept.
const StartCase kStartCases[] = {
    {"no file", nullptr, nullptr, -1, false, false, false},
    {"good file", kGoodFile, nullptr, 7, true, false, false},
    {"wrong types read as defaults",
     "<keyValueStore><bool key=\"hearts\">true</bool><int key=\"muted\">1</int></keyValueStore>", nullptr, -1, false,
     false, false},
    {"not xml", "\x01\x02garbage<<", nullptr, -1, false, true, true},
    {"empty file", "", nullptr, -1, false, true, true},
    {"cut off mid-write", "<keyValueStore>\n  <int key=\"hearts\">7</int>\n  <bool key=\"mu", nullptr, -1, false,
     true, true},
    {"foreign xml", "<plist version=\"1.0\"><dict><key>hearts</key><integer>7</integer></dict></plist>", nullptr, -1,
     false, true, true},
    {"stray temporary file beside a good one", kGoodFile, "<keyValueStore><int key=\"hearts\">99</int>", 7, true, true,
     false},
    {"stray temporary file alone", nullptr, "<keyValueStore><int key=\"hearts\">99</int></keyValueStore>", -1, false,
     true, false},
    {"unreadable entry among good ones",
     "<keyValueStore><int key=\"hearts\">7</int><int key=\"coins\">lots</int><bool key=\"muted\">true</bool>"
     "</keyValueStore>",
     nullptr, 7, true, true, true},
    {"integer out of range", "<keyValueStore><int key=\"hearts\">99999999999</int></keyValueStore>", nullptr, -1,
     false, true, true},
    {"bool spelled otherwise", "<keyValueStore><bool key=\"muted\">yes</bool></keyValueStore>", nullptr, -1, false,
     true, true},
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// Test names may hold only letters, digits and underscores, so "no file" becomes no_file. Case
// names must differ in more than punctuation, or two tests would get the same name.
std::string testName(const char* name) {
    std::string n;
    for (const char* p = name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

class UserDefaultStartTest : public UserDefaultTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(UserDefaultStartTest, ReadsWhatIsOnDisk) {
    const StartCase& c = GetParam();
    // A null pointer means no file, while an empty string creates an empty one, which counts as
    // damaged.
    if (c.file) writeFile(file(), c.file);
    if (c.strayTmp) writeFile(tmpFile(), c.strayTmp);
    restart();

    EXPECT_EQ(store().getIntegerForKey("hearts", -1), c.hearts);
    EXPECT_EQ(store().getBoolForKey("muted", false), c.muted);
    EXPECT_EQ(!logs_.lines.empty(), c.logs);
    EXPECT_FALSE(fs::exists(tmpFile())) << "an unfinished write is never picked up later";

    std::vector<fs::path> aside = asideFiles();
    if (c.setAside) {
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), c.file) << "the damaged file is kept byte for byte";
    } else {
        EXPECT_TRUE(aside.empty());
    }

    // A flush afterwards leaves the kept copy alone and produces a file that
    // reads back.
    store().setIntegerForKey("after", 5);
    ASSERT_TRUE(store().flush());
    restart();
    EXPECT_EQ(store().getIntegerForKey("after"), 5);
    // The entries saved from a partly damaged file must also pass through the flush, or they would
    // be lost on this restart.
    EXPECT_EQ(store().getIntegerForKey("hearts", -1), c.hearts);
    if (c.setAside) {
        EXPECT_EQ(readFile(asideFiles().at(0)), c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDefaultStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return testName(info.param.name); });

// Writes and restarts in one process's life, and what survives them.
struct LifeCase {
    const char* name;
    // Gets the live store; whatever it leaves unflushed is gone after the reload.
    std::function<void(UserDefault&)> before;  // then the process ends
    int hearts;  // read with default -1 after the restart
    bool flag;  // "IsNew" read with default false after the restart
};

// A flush writes the store as a whole, so it takes along earlier pending writes of other keys. A
// key holds one kind at a time: hearts written as a bool reads as the default -1 when asked for as
// an integer.
const LifeCase kLifeCases[] = {
    {"flushed write is kept",
     [](UserDefault& s) {
         s.setIntegerForKey("hearts", 3);
         s.flush();
     },
     3, false},
    {"unflushed write is lost", [](UserDefault& s) { s.setIntegerForKey("hearts", 3); }, -1, false},
    {"unflushed write after a flush is lost, the flushed value stays",
     [](UserDefault& s) {
         s.setIntegerForKey("hearts", 3);
         s.flush();
         s.setIntegerForKey("hearts", 4);
     },
     3, false},
    {"unflushed write rides along with a later flush",
     [](UserDefault& s) {
         s.setBoolForKey("IsNew", true);
         s.setIntegerForKey("hearts", 1);
         s.flush();
     },
     1, true},
    {"a key changing kind takes the new kind",
     [](UserDefault& s) {
         s.setIntegerForKey("IsNew", 1);
         s.setBoolForKey("IsNew", true);
         s.setBoolForKey("hearts", true);
         s.flush();
     },
     -1, true},
    {"extremes round-trip",
     [](UserDefault& s) {
         // The smallest int has no positive counterpart, so it would catch parsing that reads the
         // digits first and negates them afterwards.
         s.setIntegerForKey("hearts", INT_MIN);
         s.flush();
     },
     INT_MIN, false},
};

void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

class UserDefaultLifeTest : public UserDefaultTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(UserDefaultLifeTest, SurvivesRestartOnlyWhenFlushed) {
    const LifeCase& c = GetParam();
    c.before(store());
    restart();
    EXPECT_EQ(store().getIntegerForKey("hearts", -1), c.hearts);
    EXPECT_EQ(store().getBoolForKey("IsNew", false), c.flag);
    // Losing unflushed writes is normal and must not be logged.
    EXPECT_TRUE(logs_.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UserDefaultLifeTest, ::testing::ValuesIn(kLifeCases),
                         [](const auto& info) { return testName(info.param.name); });

TEST_F(UserDefaultTest, ValuesReadBackBeforeAnyFlush) {
    store().setIntegerForKey("hearts", 12);
    store().setBoolForKey("muted", true);
    EXPECT_EQ(store().getIntegerForKey("hearts"), 12);
    EXPECT_TRUE(store().getBoolForKey("muted"));
    // The stored 12 is not converted to true; the default passed in decides the result.
    EXPECT_EQ(store().getBoolForKey("hearts", true), true) << "an integer key read as bool gives the default";
    EXPECT_EQ(store().getIntegerForKey("muted", 9), 9);
    EXPECT_FALSE(fs::exists(file())) << "nothing reaches the disk before a flush";
}

TEST_F(UserDefaultTest, RewritingTheSameValueLeavesNothingToFlush) {
    store().setIntegerForKey("hearts", 2);
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("hearts", 2);
    // Writing an equal value does not mark the store as changed, so no needless flush is due.
    EXPECT_FALSE(store().hasPendingChanges());
    // The same key with another kind does count as a change.
    store().setBoolForKey("hearts", true);
    EXPECT_TRUE(store().hasPendingChanges());
}

TEST_F(UserDefaultTest, OddKeysRoundTrip) {
    // Keys with markup characters, quotes, whitespace control characters, non-ASCII bytes or a
    // leading digit must survive being written to XML and parsed again.
    const std::vector<std::string> keys = {"userDef_repair_%i", "with space", "q\"uo'te <&> amp;",
                                           "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", "tab\there", "line\nbreak", "1leading"};
    int v = 0;
    // Every key gets its own number, from 1 to 7, so two keys mixed up on the way would show.
    for (const auto& k : keys) store().setIntegerForKey(k, ++v);
    ASSERT_TRUE(store().flush());
    restart();
    v = 0;
    for (const auto& k : keys) EXPECT_EQ(store().getIntegerForKey(k, -1), ++v) << k;
    EXPECT_TRUE(logs_.lines.empty());
}

TEST_F(UserDefaultTest, EmptyKeyIsRefusedWithALogLine) {
    store().setIntegerForKey("", 3);
    EXPECT_FALSE(store().hasPendingChanges());
    EXPECT_EQ(store().getIntegerForKey("", -1), -1);
    // The refused write and the read together log exactly one line.
    EXPECT_EQ(logs_.lines.size(), 1u);
}

// A failed flush must lose nothing: the old file stays byte for byte, and the new value stays
// pending so that a later flush can write it without another set.
TEST_F(UserDefaultTest, FailedFlushKeepsChangesPendingAndTheOldFileWhole) {
    store().setIntegerForKey("hearts", 1);
    ASSERT_TRUE(store().flush());
    std::string before = readFile(file());

    // The folder becomes unwritable: the temporary file cannot be created.
    fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Tries out the permissions instead of trusting them. The probe is removed in either case, and
    // removing a file that does not exist is no error.
    bool canStillWrite = std::ofstream(folder_.file("probe")).good();  // root ignores permissions
    fs::remove(folder_.file("probe"));
    if (canStillWrite) {
        fs::permissions(folder_.path(), fs::perms::owner_all);
        // Stand in with a folder where the temporary file must go.
        fs::create_directory(tmpFile());
    }
    store().setIntegerForKey("hearts", 2);
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(store().hasPendingChanges());
    EXPECT_EQ(readFile(file()), before);
    EXPECT_FALSE(logs_.lines.empty());

    // Undoes both kinds of obstacle, whichever was used, before the flush is tried again.
    fs::permissions(folder_.path(), fs::perms::owner_all);
    fs::remove_all(tmpFile());
    EXPECT_TRUE(store().flush());
    restart();
    EXPECT_EQ(store().getIntegerForKey("hearts"), 2);
}

// The second copy needs a name of its own; reusing the first name would destroy the data kept
// earlier.
TEST_F(UserDefaultTest, RepeatedDamageNeverOverwritesAnEarlierKeptCopy) {
    writeFile(file(), "first damage");
    restart();
    EXPECT_EQ(store().getIntegerForKey("hearts", -1), -1);
    writeFile(file(), "second damage");
    restart();
    EXPECT_EQ(store().getIntegerForKey("hearts", -1), -1);

    std::vector<std::string> contents;
    for (const auto& p : asideFiles()) contents.push_back(readFile(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first damage", "second damage"}));
}

// The sound entry is read again after each restart although nothing was flushed, so the file stays
// usable in place while a copy is kept. Loading the same damage three times must not pile up three
// copies.
TEST_F(UserDefaultTest, RestartsWithoutAFlushKeepOneCopyOfAPartlyDamagedFile) {
    const char* text = "<keyValueStore><int key=\"hearts\">4</int><int key=\"x\">?</int></keyValueStore>";
    writeFile(file(), text);
    for (int i = 0; i < 3; ++i) {
        restart();
        EXPECT_EQ(store().getIntegerForKey("hearts"), 4);
    }
    ASSERT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(readFile(asideFiles()[0]), text);
}

TEST_F(UserDefaultTest, StoreFollowsTheWritableFolderAtLoad) {
    store().setIntegerForKey("hearts", 5);
    ASSERT_TRUE(store().flush());
    fs::path other = folder_.file("other");
    // Changes the path under a loaded store. A later flush would still go to the old file, because
    // only a load looks the folder up.
    FileUtils::getInstance().setWritablePath(other.string());
    EXPECT_EQ(store().getFilePath(), file().string()) << "a loaded store keeps its file";
    restart();
    // The new folder has no store yet, so the 5 written to the old one is not seen.
    EXPECT_EQ(store().getIntegerForKey("hearts", -1), -1);
    EXPECT_EQ(store().getFilePath(), (other / UserDefault::kFileName).string());
}

}  // namespace

// Runs through the ways a path can exist without being readable, as listed by the test support.
// The load gives defaults, and the next flush must still succeed with the original moved out of
// its way.
TEST_F(UserDefaultTest, AFileThatExistsButCannotBeReadIsSetAsideNotOverwritten) {
    for (const testsupport::UnreadableFile& c : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(c.what);
        // The list is a finished copy, so entries can be deleted while it is walked. remove_all
        // also handles directories.
        for (const fs::path& p : asideFiles()) fs::remove_all(p);
        fs::remove_all(file());
        ASSERT_TRUE(c.make(file()));
        // Otherwise a message from the previous round could satisfy the check below.
        logs_.lines.clear();
        restart();
        EXPECT_EQ(store().getIntegerForKey("hearts", -1), -1);
        EXPECT_TRUE(logs_.contains("cannot be read"));
        store().setIntegerForKey("hearts", 3);
        ASSERT_TRUE(store().flush());

        const std::vector<fs::path> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(c.isIt(aside[0])) << "kept as it was";
        // The new file must read back normally once the unreadable one is gone from its place.
        restart();
        EXPECT_EQ(store().getIntegerForKey("hearts", -1), 3);
    }
}
