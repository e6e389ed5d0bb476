/*
 * Checks the preloaded kill shim by launching this same test binary as its child. The fixture
 * empties a work folder, sets an environment variable and runs the child; a static initializer in
 * the child sees the variable, performs a fixed sequence of file calls and exits before any test
 * starts. The recorded events and the files left behind are then compared with that sequence,
 * first for a full run, then for kills at chosen calls.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "KillRun.h"

namespace {

using namespace killtest;

// Run as the child of the shim's own tests (this program again, with the
// variable set): a save through a temporary file and a rename, a write
// outside the folder, a removal, a folder and a file written in place by a
// relative name. The calls below the folder are numbered in the comments.
[[maybe_unused]] const bool kChild = [] {
    // Unset in the test process itself, so the initializer returns at once and the tests run as
    // usual.
    const char* dir = std::getenv("SALON_KILL_TEST_CHILD");
    if (!dir) return false;
    const std::string d = dir;
    int fd = ::open((d + "/a.tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);  // 1
    if (::write(fd, "one", 3) != 3) ::_exit(3);                                  // 2
    ::fsync(fd);                                                                 // 3
    ::close(fd);                                                                 // 4
    std::rename((d + "/a.tmp").c_str(), (d + "/a").c_str());                     // 5
    // Shares the folder's name as a prefix but lies beside it, so a shim comparing prefixes alone
    // would count these calls and shift every later number.
    fd = ::open((d + "-outside").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(fd, "x", 1) != 1) ::_exit(3);
    ::close(fd);
    ::unlink((d + "/a").c_str());                                  // 6
    ::mkdir((d + "/sub").c_str(), 0755);                           // 7
    if (::chdir((d + "/sub").c_str()) != 0) ::_exit(3);
    fd = ::open("in-place.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);  // 8
    if (::write(fd, "two", 3) != 3) ::_exit(3);                       // 9
    ::close(fd);                                                      // 10
    ::_exit(0);
}();

class Shim : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so the template has to be a mutable string.
        std::string tmpl = (fs::temp_directory_path() / "salon-kill-shim-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Starts each run from an empty "w", so files left by an earlier kill can't be taken for this
    // one's. With killAt 0 the child runs to its end.
    KillRun run(long killAt) {
        std::error_code ec;
        fs::remove_all(root / "w", ec);
        fs::create_directories(root / "w");
        ::setenv("SALON_KILL_TEST_CHILD", (root / "w").c_str(), 1);
        KillRun r = runUnderShim({"/proc/self/exe"}, root / "w", killAt, root / "work");
        ::unsetenv("SALON_KILL_TEST_CHILD");
        return r;
    }
    fs::path root;
};

TEST_F(Shim, CountsTheChangesBelowTheFolderAndDiesBeforeTheChosenOne) {
    const KillRun full = run(0);
    ASSERT_FALSE(full.killed) << full.messages;
    ASSERT_EQ(full.exitCode, 0) << full.messages;
    const char* calls[] = {"open", "write", "fsync", "close", "rename", "unlink", "mkdir", "open", "write", "close"};
    ASSERT_EQ(full.events.size(), std::size(calls));
    for (std::size_t i = 0; i < full.events.size(); ++i) {
        EXPECT_EQ(full.events[i].number, static_cast<long>(i + 1));
        EXPECT_EQ(full.events[i].call, calls[i]) << i + 1;
    }
    // Indexes start at 0 and call numbers at 1, so events[4] is call 5, the rename.
    EXPECT_EQ(full.events[4].target, (root / "w/a").string());
    EXPECT_EQ(full.events[7].path, (root / "w/sub/in-place.txt").string());
    // Call 6 removes "a", so after a full run the saved text survives only in the snapshot taken
    // at the rename.
    EXPECT_EQ(readFile(full.snapshots / "5"), "one");
    EXPECT_TRUE(folderProblems(root / "w", {}, full).empty());
    // The file written by its own name is the one save without a rename.
    EXPECT_EQ(writtenInPlace(full), std::vector<std::string>{(root / "w/sub/in-place.txt").string()});

    struct Case {
        long killAt;
        FolderFiles left;
    };
    // Each entry holds what the calls before killAt leave: at 2 the open has created a.tmp but
    // nothing is written, at 5 the text is still under the temporary name, at 7 "a" is already
    // removed.
    const Case cases[] = {
        {1, {}},
        {2, {{"a.tmp", ""}}},
        {3, {{"a.tmp", "one"}}},
        {5, {{"a.tmp", "one"}}},
        {6, {{"a", "one"}}},
        {7, {}},
        {9, {{"sub/in-place.txt", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killAt);
        const KillRun r = run(c.killAt);
        ASSERT_TRUE(r.killed) << r.describe() << r.messages;
        // The last event is the call that was announced but never ran, hence one fewer completed.
        EXPECT_EQ(r.events.back().number, c.killAt);
        EXPECT_EQ(r.completed().size(), static_cast<std::size_t>(c.killAt - 1));
        EXPECT_EQ(readFolder(root / "w"), c.left);
        EXPECT_EQ(folderProblems(root / "w", {}, r), std::vector<std::string>{});
    }
}

TEST_F(Shim, TheFolderCheckSeesALostSaveAndAFileNobodySaved) {
    // Dying before the removal leaves "a" as a completed save; deleting it by hand then looks like
    // a loss.
    const KillRun full = run(6);
    ASSERT_TRUE(full.killed);
    fs::remove(root / "w/a");
    std::ofstream(root / "w/stray") << "?";
    const std::vector<std::string> problems = folderProblems(root / "w", {{"kept", "k"}}, full);
    EXPECT_EQ(problems, (std::vector<std::string>{"stray appeared without a completed save",
                                                  "a is gone although a completed save left it",
                                                  "kept is gone although a completed save left it"}));
}

}  // namespace
