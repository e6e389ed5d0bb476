#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fileutils-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        files().reset();
        setLogSink([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override {
        setLogSink({});
        files().reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static FileUtils& files() { return FileUtils::getInstance(); }
    std::string write(const std::string& rel, const std::string& data) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << data;
        return p.string();
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path root;
    std::vector<std::string> logs;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    const std::string inImage = write("image/a.png", "image");
    const std::string inList = write("datalist/a.png", "list");
    const std::string onlyList = write("datalist/b.plist", "b");
    const std::string atRoot = write("c.txt", "c");
    write("image/sub/d.png", "d");
    files().setResourceRoot(root.string());  // no slash at the end
    files().setSearchPaths({"image", "datalist/"});

    EXPECT_EQ(files().fullPathForFilename("a.png"), inImage);
    EXPECT_EQ(files().fullPathForFilename("b.plist"), onlyList);
    EXPECT_EQ(files().fullPathForFilename("c.txt"), atRoot);
    EXPECT_EQ(files().fullPathForFilename("sub/d.png"), (root / "image/sub/d.png").string());
    EXPECT_EQ(files().fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files().fullPathForFilename(""), "");
    EXPECT_FALSE(files().isFileExist("missing.png"));
    EXPECT_FALSE(files().isFileExist("image")) << "a folder is not a file";

    files().setSearchPaths({"datalist", "image"});
    EXPECT_EQ(files().fullPathForFilename("a.png"), inList);
    files().addSearchPath((root / "image").string());  // absolute search path
    files().setResourceRoot((root / "nowhere").string());
    EXPECT_EQ(files().fullPathForFilename("a.png"), inImage);
    EXPECT_EQ(files().getSearchPaths().size(), 3u);
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedAsTheyAre) {
    const std::string abs = write("x/y.bin", "y");
    files().setResourceRoot((root / "x").string());
    files().setSearchPaths({"x"});
    EXPECT_TRUE(files().isAbsolutePath(abs));
    EXPECT_FALSE(files().isAbsolutePath("y.bin"));
    EXPECT_EQ(files().fullPathForFilename(abs), abs);
    EXPECT_EQ(files().fullPathForFilename((root / "x/none.bin").string()), "");
    EXPECT_EQ(files().getFileData(abs).value_or("?"), "y");
}

TEST_F(FileUtilsTest, FileDataIsReadWhole) {
    const std::string bytes("a\0b\r\n\xff", 6);
    write("image/raw.bin", bytes);
    files().setResourceRoot(root.string());
    files().setSearchPaths({"image"});
    ASSERT_TRUE(files().getFileData("raw.bin").has_value());
    EXPECT_EQ(*files().getFileData("raw.bin"), bytes);
    write("image/empty.bin", "");
    EXPECT_EQ(files().getFileData("empty.bin").value_or("?"), "");
    EXPECT_FALSE(files().getFileData("missing.bin").has_value());
}

TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsInASlash) {
    EXPECT_EQ(files().getWritablePath(), "./") << "unset";
    const fs::path w = root / "data" / "user";
    files().setWritablePath(w.string());
    EXPECT_TRUE(fs::is_directory(w));
    EXPECT_EQ(files().getWritablePath(), w.string() + "/");
    EXPECT_TRUE(logs.empty());

    // A file where the folder should be: the path is kept, the failure logged.
    write("blocked", "file");
    files().setWritablePath((root / "blocked" / "inner").string());
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(files().getWritablePath(), (root / "blocked" / "inner").string() + "/");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeOrNotAtAll) {
    const fs::path target = root / "photos.plist";
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "first"));
    EXPECT_EQ(read(target), "first");
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "second, longer"));
    ASSERT_TRUE(FileUtils::writeFileAtomically(target.string(), "3rd"));
    EXPECT_EQ(read(target), "3rd") << "shorter content leaves no tail";
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));

    // Into a folder that does not exist: refused, logged.
    EXPECT_FALSE(FileUtils::writeFileAtomically((root / "no" / "such.plist").string(), "x"));
    EXPECT_EQ(logs.size(), 1u);

    // The last step cannot happen (a non-empty folder holds the name): what
    // was there stays, and no temporary file is left behind.
    write("held/keep.txt", "keep");
    EXPECT_FALSE(FileUtils::writeFileAtomically((root / "held").string(), "x"));
    EXPECT_EQ(read(root / "held/keep.txt"), "keep");
    EXPECT_FALSE(fs::exists(root / "held.tmp"));
    EXPECT_EQ(logs.size(), 2u);
}

}  // namespace
