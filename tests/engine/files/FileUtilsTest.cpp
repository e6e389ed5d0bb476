/*
 * Exercises file lookup, whole-file reading, the writable folder and atomic writing against real
 * files in a temporary folder. FileUtils is a singleton, so the fixture resets it before and after
 * the test body to keep roots and search paths from leaking between tests. Expected log counts add
 * up within a test, since one LogCapture lives as long as the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so nothing is written below
        // an empty root path.
        ASSERT_FALSE(root.path().empty());
        files().reset();
    }
    void TearDown() override { files().reset(); }
    static FileUtils& files() { return FileUtils::getInstance(); }

    testsupport::TempDir root{"fileutils"};
    testsupport::LogCapture logs;
};

// The same name lies in two folders, so the order of the list decides the answer. One search path
// ends in a slash and the other does not, yet the results must match the full paths exactly.
TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    const std::string inImage = root.write("image/a.png", "image");
    const std::string inList = root.write("datalist/a.png", "list");
    const std::string onlyList = root.write("datalist/b.plist", "b");
    const std::string atRoot = root.write("c.txt", "c");
    root.write("image/sub/d.png", "d");
    files().setResourceRoot(root.path());  // no slash at the end
    files().setSearchPaths({"image", "datalist/"});

    EXPECT_EQ(files().fullPathForFilename("a.png"), inImage);
    EXPECT_EQ(files().fullPathForFilename("b.plist"), onlyList);
    EXPECT_EQ(files().fullPathForFilename("c.txt"), atRoot);
    EXPECT_EQ(files().fullPathForFilename("sub/d.png"), root.file("image/sub/d.png"));
    EXPECT_EQ(files().fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files().fullPathForFilename(""), "");
    EXPECT_FALSE(files().isFileExist("missing.png"));
    EXPECT_FALSE(files().isFileExist("image")) << "a folder is not a file";

    files().setSearchPaths({"datalist", "image"});
    EXPECT_EQ(files().fullPathForFilename("a.png"), inList);
    files().addSearchPath(root.file("image"));  // absolute search path
    // With the root pointing at a folder that was never made, the two relative search paths find
    // nothing. Only the absolute one added last can still give inImage.
    files().setResourceRoot(root.file("nowhere"));
    EXPECT_EQ(files().fullPathForFilename("a.png"), inImage);
    EXPECT_EQ(files().getSearchPaths().size(), 3u);
}

// The root and the search path both name x, so joining either to the absolute name would give a
// path that does not exist.
TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    const std::string abs = root.write("x/y.bin", "y");
    files().setResourceRoot(root.file("x"));
    files().setSearchPaths({"x"});
    EXPECT_TRUE(files().isAbsolutePath(abs));
    EXPECT_FALSE(files().isAbsolutePath("y.bin"));
    EXPECT_EQ(files().fullPathForFilename(abs), abs);
    EXPECT_EQ(files().fullPathForFilename(root.file("x/none.bin")), "");
    EXPECT_EQ(files().getFileData(abs).value_or("?"), "y");
}

TEST_F(FileUtilsTest, FileDataIsReadWhole) {
    // The length is passed because the bytes include a NUL. Without it the string would end after
    // "a" and the test would no longer cover binary data.
    const std::string bytes("a\0b\r\n\xff", 6);
    root.write("image/raw.bin", bytes);
    files().setResourceRoot(root.path());
    files().setSearchPaths({"image"});
    ASSERT_TRUE(files().getFileData("raw.bin").has_value());
    EXPECT_EQ(*files().getFileData("raw.bin"), bytes);
    root.write("image/empty.bin", "");
    // An empty file must give an empty string, not an empty optional; the "?" fallback would show
    // the difference.
    EXPECT_EQ(files().getFileData("empty.bin").value_or("?"), "");
    EXPECT_FALSE(files().getFileData("missing.bin").has_value());
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInASlash) {
    EXPECT_EQ(files().getWritablePath(), "./") << "unset";
    const fs::path w = root.file("data/user");
    // Neither data nor data/user exists yet, so both levels have to be created.
    files().setWritablePath(w.string());
    EXPECT_TRUE(fs::is_directory(w));
    EXPECT_EQ(files().getWritablePath(), w.string() + "/");
    EXPECT_TRUE(logs.lines.empty());

    // A file where the folder should be: the path is kept, the failure logged.
    root.write("blocked", "file");
    files().setWritablePath(root.file("blocked/inner"));
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(files().getWritablePath(), root.file("blocked/inner") + "/");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeOrNotAtAll) {
    const fs::path target = root.file("photos.plist");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "first"));
    EXPECT_EQ(root.read("photos.plist"), "first");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "second, longer"));
    // Three characters replace fourteen, so writing over the old bytes in place would leave part
    // of "second, longer" behind.
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "3rd"));
    EXPECT_EQ(root.read("photos.plist"), "3rd") << "shorter content leaves no tail";
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));

    // Into a folder that does not exist: refused, logged.
    EXPECT_FALSE(FileUtils::writeFileAtomically(root.file("no/such.plist"), "x"));
    EXPECT_EQ(logs.lines.size(), 1u);

    // The last step cannot happen (a non-empty folder holds the name): what
    // was there stays, and no temporary file is left behind.
    root.write("held/keep.txt", "keep");
    EXPECT_FALSE(FileUtils::writeFileAtomically(root.file("held"), "x"));
    EXPECT_EQ(root.read("held/keep.txt"), "keep");
    EXPECT_FALSE(fs::exists(root.file("held.tmp")));
    // This is the running total: one line from the missing folder above and one from the
    // replacement that failed here.
    EXPECT_EQ(logs.lines.size(), 2u);
}

}  // namespace
