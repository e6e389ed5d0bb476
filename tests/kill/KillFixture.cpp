/*
 * Gives the kill tests a temporary folder for each test and the steps they share. A test seeds the
 * writable folder, runs a program there through kill(), and then starts the host again on what the
 * run left behind. restartHost() gathers failures as lines of text instead of asserting, so a
 * caller may filter out the ones it expects. The saves are read before and after the restart and
 * compared field by field.
 */
#include "KillFixture.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/image/Image.h"

namespace killtest {

namespace {

// The logo, the title, play, the hub, the album: the store and the index are
// read, the decorations shown and the album's photos loaded.
constexpr const char* kRestartScript =
    "wait 5\n"
    "tap 404 636\n"
    "wait 3\n"
    "tap 559 834\n"
    "wait 1.5\n";

}  // namespace

void KillFolderTest::SetUp() {
    eng::Director::getInstance().reset();
    std::string tmpl = (fs::temp_directory_path() / "salon-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    // Just the path is set here; seed() creates the folder, so it has to run before anything that
    // needs the folder to exist.
    writable = root / "w";
    std::ofstream(root / "restart.txt") << kRestartScript;
}

void KillFolderTest::TearDown() {
    eng::AutoreleasePool::current().drain();
    eng::Director::getInstance().reset();
    std::error_code ec;
    fs::remove_all(root, ec);
}

void KillFolderTest::seed(const FolderFiles& files) {
    std::error_code ec;
    // Removing the whole folder first also drops leftovers of the previous kill point, such as
    // unfinished temporary files, which would otherwise count as unexplained files in this run.
    fs::remove_all(writable, ec);
    fs::create_directories(writable);
    for (const auto& [name, bytes] : files) std::ofstream(writable / name, std::ios::binary) << bytes;
}

KillRun KillFolderTest::kill(const std::vector<std::string>& argv, long killAt, const std::string& work) {
    return runUnderShim(argv, writable, killAt, root / work);
}

std::vector<std::string> KillFolderTest::hostArgs(const std::string& script) const {
    return {SALON_HOST_PROGRAM, "--headless", "--size", "64x96", "--script", script, "--writable", writable.string()};
}

KillRun KillFolderTest::restartHost(std::vector<std::string>& problems) {
    // Kill point 0 never kills. The work folder differs from the default one because runUnderShim
    // empties the folder it gets, and the killed run's snapshots are still in the other.
    const KillRun run = kill(hostArgs((root / "restart.txt").string()), 0, "restart");
    if (run.killed || run.exitCode != 0) problems.push_back("the restart ended with " + run.describe());
    // Exit status 0 alone does not show that the steps were played, so the closing message is
    // looked for too.
    if (run.messages.find("the script ended after") == std::string::npos)
        problems.push_back("the restart did not play its script");
    for (const std::string& line : complaints(run.messages)) problems.push_back("the restart says: " + line);
    for (const std::string& path : writtenInPlace(run)) problems.push_back("the restart wrote " + path + " in place");
    return run;
}

void KillFolderTest::expectRestartKeepsTheSaves(const SavedGame& before) {
    std::vector<std::string> problems;
    restartHost(problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    const SavedGame after = readSavedGame(writable);
    EXPECT_TRUE(sameSaves(before, after)) << "before the restart: " << before.describe()
                                          << "\nafter it: " << after.describe();
}

std::string store(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keyValueStore version=\"1\">\n" + entries +
           "</keyValueStore>\n";
}

std::string photo(unsigned char red, unsigned char green) {
    constexpr int w = 30, h = 45;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = red;
        rgba[i + 1] = green;
        rgba[i + 2] = 128;
        rgba[i + 3] = 255;
    }
    eng::Image image;
    // mkstemp creates a file under the bare unique name while the picture goes to that name plus
    // .jpg, so two files have to be removed below. If the picture cannot be made or saved, the
    // result is an empty string.
    std::string tmpl = (fs::temp_directory_path() / "salon-kill-photo-XXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd >= 0) ::close(fd);
    const std::string path = tmpl + ".jpg";
    std::string bytes;
    if (image.initWithRawData(rgba.data(), w, h, false, false) && image.saveToFile(path)) bytes = readFile(path);
    std::error_code ec;
    fs::remove(path, ec);
    fs::remove(tmpl, ec);
    return bytes;
}

std::vector<std::string> complaints(const std::string& messages) {
    std::vector<std::string> found;
    std::istringstream in(messages);
    for (std::string line; std::getline(in, line);)
        if (isComplaint(line)) found.push_back(line);
    return found;
}

// The problems and log lines are left out on purpose: a restart may change what the readers report
// without changing the saves.
bool sameSaves(const SavedGame& a, const SavedGame& b) {
    return a.hearts == b.hearts && a.bought == b.bought && a.looks == b.looks && a.waiting == b.waiting &&
           a.frames == b.frames;
}

}  // namespace killtest
