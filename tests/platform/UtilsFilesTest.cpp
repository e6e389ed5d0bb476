/*
 * Runs the file helpers of RXUtils against real files in a temporary folder and checks their
 * results and log lines. The fixture points both the engine's writable path and the private folder
 * prefix into that folder. A folder under the prefix is listed from disk, while another one is
 * handed to the folder-list query, which the tests replace with a lambda that records the request
 * and makes up the reply. The last test only takes path texts apart, so it needs neither the
 * fixture nor a disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "platform/RXUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The prefix, the query, the writable path and the Director belong to the process, not to the
// fixture, so whatever SetUp or a test changes there has to be put back in TearDown.
class UtilsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance().reset();
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with paths
        // built on an empty folder name.
        ASSERT_FALSE(tmp_.path().empty());
        eng::FileUtils::getInstance().setWritablePath(tmp_.file("writable"));
        RXUtils::setPrivateFolderPrefix(tmp_.path().c_str());
    }
    void TearDown() override {
        RXUtils::setPrivateFolderPrefix(nullptr);
        // The lambdas set by the tests capture locals by reference, and those are gone once the
        // body returns; an empty query keeps a later test from calling into them.
        RXUtils::setFolderListQuery({});
        eng::FileUtils::getInstance().reset();
        eng::Director::getInstance().reset();
    }

    TempDir tmp_{"salon-utils"};
};

TEST_F(UtilsFiles, PrivateFolderListsVisibleFilesWithTheSuffixSorted) {
    tmp_.write("pics/b.png", "b");
    tmp_.write("pics/a.png", "a");
    tmp_.write("pics/.hidden.png", "h");
    tmp_.write("pics/notes.txt", "t");
    // A folder whose name ends in the suffix. It must stay out of the result, so the suffix alone
    // does not make an entry count as a file.
    fs::create_directories(tmp_.file("pics/c.png"));
    const std::string folder = tmp_.file("pics");
    std::vector<std::string> out;
    RXUtils::getFolderFiles(folder.c_str(), out, ".png", 1);
    EXPECT_EQ(out, (std::vector<std::string>{folder + "/a.png", folder + "/b.png"}));
}

// The last argument picks the order: 0 leaves names as found, 1 sorts upwards, 2 reverses. Sorting
// covers what the caller already had in the vector, so "zzz" moves behind the paths, which start
// with a slash.
TEST_F(UtilsFiles, OrderSortsOrReversesTheWholeVectorIncludingEarlierElements) {
    tmp_.write("p/m.png", "");
    tmp_.write("p/n.png", "");
    const std::string folder = tmp_.file("p");
    std::vector<std::string> sorted = {"zzz"};
    RXUtils::getFolderFiles(folder.c_str(), sorted, ".png", 1);
    EXPECT_EQ(sorted, (std::vector<std::string>{folder + "/m.png", folder + "/n.png", "zzz"}));

    std::vector<std::string> reversed = {"first"};
    RXUtils::getFolderFiles(folder.c_str(), reversed, ".png", 2);
    // The order in which a folder yields its entries is not fixed, so only the count and the old
    // element's new place at the end can be checked. The count is asserted first because back() on
    // an empty vector is undefined.
    ASSERT_EQ(reversed.size(), 3u);
    EXPECT_EQ(reversed.back(), "first");

    std::vector<std::string> asFound;
    RXUtils::getFolderFiles(folder.c_str(), asFound, "", 0);
    EXPECT_EQ(asFound.size(), 2u) << "an empty suffix takes every file";
}

TEST_F(UtilsFiles, PrivateFolderThatCannotBeOpenedAddsNothing) {
    LogCapture log;
    std::vector<std::string> out = {"kept"};
    RXUtils::getFolderFiles(tmp_.file("missing").c_str(), out, ".png", 0);
    EXPECT_EQ(out, (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(log.contains("cannot open"));
}

TEST_F(UtilsFiles, EntryThatCannotBeStattedIsSkipped) {
    tmp_.write("s/real.png", "");
    // The link is listed as an entry of the folder, but stat follows it to a target that does not
    // exist and fails. The entry is logged and left out, and the rest of the listing goes on.
    fs::create_symlink(tmp_.file("s/gone.png"), tmp_.file("s/dangling.png"));
    const std::string folder = tmp_.file("s");
    LogCapture log;
    std::vector<std::string> out;
    RXUtils::getFolderFiles(folder.c_str(), out, ".png", 1);
    EXPECT_EQ(out, (std::vector<std::string>{folder + "/real.png"}));
    EXPECT_TRUE(log.contains("dangling.png"));
}

// The request is the folder and the suffix joined by a bar, and each name in the reply is closed
// by a bar. The empty name between two bars still counts and yields the folder with a slash, which
// also shows that the reply is not filtered by the suffix again.
TEST_F(UtilsFiles, ForeignFolderIsListedByTheJavaSideWithQuery28) {
    std::vector<std::pair<int, std::string>> asked;
    RXUtils::setFolderListQuery([&](int action, const char* text) {
        asked.emplace_back(action, text);
        return std::string("one.png|two.png||three.png|tail");
    });
    std::vector<std::string> out;
    RXUtils::getFolderFiles("/sdcard/Pictures", out, ".png", 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, 28);
    EXPECT_EQ(asked[0].second, "/sdcard/Pictures|.png");
    EXPECT_EQ(out, (std::vector<std::string>{"/sdcard/Pictures/one.png", "/sdcard/Pictures/two.png",
                                             "/sdcard/Pictures/", "/sdcard/Pictures/three.png"}))
        << "the text after the last bar is not a name";
}

// The first two names hold a slash. The third, "x..png", has none but is refused for its two dots
// in a row, even though they are not a path step. Each refusal logs one line, hence three.
TEST_F(UtilsFiles, ForeignNamesThatLeaveTheFolderAreSkipped) {
    RXUtils::setFolderListQuery([](int, const char*) { return std::string("../etc.png|a/b.png|x..png|ok.png|"); });
    LogCapture log;
    std::vector<std::string> out;
    RXUtils::getFolderFiles("/sdcard/x", out, ".png", 0);
    EXPECT_EQ(out, (std::vector<std::string>{"/sdcard/x/ok.png"}));
    EXPECT_EQ(log.lines.size(), 3u);
}

// A bar separates folder from suffix in the request, so "/sdcard/a|b|.png" could not be split back
// reliably. The counter proves that the query is never reached.
TEST_F(UtilsFiles, ForeignFolderHoldingABarIsNotSent) {
    int asked = 0;
    RXUtils::setFolderListQuery([&](int, const char*) {
        ++asked;
        return std::string("a.png|");
    });
    LogCapture log;
    std::vector<std::string> out;
    RXUtils::getFolderFiles("/sdcard/a|b", out, ".png", 0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(log.lines.empty());
}

TEST_F(UtilsFiles, WritableSubFolderIsCreatedWithEveryLevel) {
    const std::string base = eng::FileUtils::getInstance().getWritablePath();
    EXPECT_EQ(RXUtils::getWritableFolderPath(nullptr), base);
    const std::string path = RXUtils::getWritableFolderPath("photos/2024/may");
    // The sub-folder is appended with nothing in between, so the writable path must already end in
    // a slash although SetUp passed it without one.
    EXPECT_EQ(path, base + "photos/2024/may");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(RXUtils::getWritableFolderPath("photos/2024/may"), path) << "an existing folder is fine";
    EXPECT_EQ(RXUtils::getCachesFolderPath("cache"), base + "cache");
    EXPECT_TRUE(fs::is_directory(base + "cache"));
}

TEST_F(UtilsFiles, WritableSubFolderRefusesDotDotAndReportsFailure) {
    LogCapture log;
    EXPECT_EQ(RXUtils::getWritableFolderPath("../outside"), "");
    // The dots are refused at a deeper level too, not just at the start of the name.
    EXPECT_EQ(RXUtils::getWritableFolderPath("a/../../b"), "");
    EXPECT_FALSE(fs::exists(tmp_.file("outside")));

    // A plain file stands where a folder is wanted, first as the last level and then as a middle
    // one. An existing path is therefore not enough; it has to be a folder. With the two refusals
    // above this makes four log lines.
    tmp_.write("writable/plain", "a file, not a folder");
    EXPECT_EQ(RXUtils::getWritableFolderPath("plain"), "");
    EXPECT_EQ(RXUtils::getWritableFolderPath("plain/below"), "");
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST_F(UtilsFiles, CopyFileCopiesEveryByteAndReplacesTheTarget) {
    // The length is given because a zero byte in the middle would end the string early. The
    // literal has 11 bytes, and 12 takes in its closing zero as well.
    const std::string data("bin\0ary\r\n\x1a\xff", 12);
    tmp_.write("src.bin", data);
    // At 22 bytes the old target is longer than the 12 copied, so a copy that did not shorten the
    // file would leave a visible tail.
    tmp_.write("dst.bin", "old and longer content");
    const std::string from = tmp_.file("src.bin");
    const std::string to = tmp_.file("dst.bin");
    EXPECT_TRUE(RXUtils::copyFile(from.c_str(), to.c_str()));
    EXPECT_EQ(tmp_.read("dst.bin"), data);
    EXPECT_FALSE(fs::exists(to + ".tmp"));
}

// Five refusals, one log line each: a missing source, the same path twice, the same file under
// another name, a target in a missing folder and a null source.
TEST_F(UtilsFiles, CopyFileFailuresLeaveTheTargetAsItWas) {
    tmp_.write("keep.txt", "keep");
    const std::string keep = tmp_.file("keep.txt");
    LogCapture log;
    EXPECT_FALSE(RXUtils::copyFile(tmp_.file("missing").c_str(), keep.c_str()));
    EXPECT_FALSE(RXUtils::copyFile(keep.c_str(), keep.c_str()));
    // The paths differ as text but lead to one file, so comparing strings would not notice it.
    // Emptying the target for writing would then destroy the source.
    const std::string sameFileOtherName = tmp_.file("./keep.txt");
    EXPECT_FALSE(RXUtils::copyFile(keep.c_str(), sameFileOtherName.c_str()));
    EXPECT_FALSE(RXUtils::copyFile(keep.c_str(), tmp_.file("no/such/folder/x").c_str()));
    EXPECT_FALSE(RXUtils::copyFile(nullptr, keep.c_str()));
    EXPECT_EQ(tmp_.read("keep.txt"), "keep");
    EXPECT_EQ(log.lines.size(), 5u);
}

TEST_F(UtilsFiles, ExistsAndDelete) {
    tmp_.write("gone.txt", "x");
    const std::string path = tmp_.file("gone.txt");
    EXPECT_TRUE(RXUtils::fileExists(path.c_str()));
    EXPECT_EQ(RXUtils::deleteFile(path.c_str()), 0);
    EXPECT_FALSE(RXUtils::fileExists(path.c_str()));
    // The result is 0 only for a file that was really removed, so deleting the same path again
    // reports failure.
    EXPECT_NE(RXUtils::deleteFile(path.c_str()), 0);
    EXPECT_FALSE(RXUtils::fileExists(nullptr));
}

// A path with the folder (up to and including the last slash), the name after it, and the number
// expected from that name.
struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    int number;
};

TEST(UtilsPaths, FolderNameAndNumberOfAPath) {
    // In these rows a number is read only if the path has both a slash and a dot, wherever the dot
    // is: "12.png" and "dir/12" give -1, but "./12" gives 12 through the dot in its folder. A name
    // that does not start with a number gives 0, and one too large for an int stops at 2147483647.
    const PathCase cases[] = {
        {"a/b/c.png", "a/b/", "c.png", 0},
        {"dir/12.png", "dir/", "12.png", 12},
        {"12.png", "", "12.png", -1},
        {"dir/12", "dir/", "12", -1},
        {"./12", "./", "12", 12},
        {"/x.y/7", "/x.y/", "7", 7},
        {"d/3.tar.gz", "d/", "3.tar.gz", 3},
        {"d/-4.png", "d/", "-4.png", -4},
        {"d/99999999999.png", "d/", "99999999999.png", 2147483647},
        {"dir/", "dir/", "", -1},
        {"", "", "", -1},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RXUtils::getFilePath(c.path), c.folder);
        EXPECT_EQ(RXUtils::getFileName(c.path), c.name);
        EXPECT_EQ(RXUtils::getFileNameNo(c.path), c.number);
    }
    EXPECT_EQ(RXUtils::getFilePath(nullptr), "");
    EXPECT_EQ(RXUtils::getFileName(nullptr), "");
    EXPECT_EQ(RXUtils::getFileNameNo(nullptr), -1);
}

}  // namespace
