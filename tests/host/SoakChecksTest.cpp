/*
 * Checks how the soak run judges a writable folder after a session. The fixture builds a sound
 * folder with a key-value store, an album index and two pictures; the tests then read it as it
 * stands, or spoil one file and look for the problem that names the damage. A folder with neither
 * store nor index counts as sound too, with zero hearts. The last test covers the listing of files
 * that were set aside as damaged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ContentList.h"
#include "Writers.h"
#include "engine/base/AutoreleasePool.h"
#include "host/SoakChecks.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const char* const kStore =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<keyValueStore version=\"1\">\n"
    "<int key=\"heartData_hasNums_qmtr\">7</int>\n<bool key=\"repairBought_item2\">true</bool>\n"
    "</keyValueStore>\n";

std::string album(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + entries + "</dict></plist>\n";
}

// One key and its value as album() expects them; several can be joined with +.
std::string slot(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>\n";
}

// A writable folder as a session leaves it: the store, the album index and
// the photos it names.
class SoakChecksTest : public ::testing::Test {
protected:
    // Pictures 3 and 5 are the ones the index names. The slot holding 0 has no picture and must
    // still pass, so 0 stands for an empty slot. The damage test calls this again for each case,
    // so it has to restore the files it writes.
    void SetUp() override {
        write("UserDefault.xml", kStore);
        write("photosLocation.plist", album(slot("photo_frame_1", "3") + slot("photo_wait_1", "5") +
                                            slot("photo_wait_2", "0")));
        photo(3);
        photo(5);
    }
    // The picture writer's images are autoreleased.
    void TearDown() override { eng::AutoreleasePool::current().drain(); }
    // The stream is a temporary: it replaces the old content and is closed at the end of the
    // statement, so the file is complete before anything reads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.file(name)) << text; }
    void photo(int n) {
        const std::string line = "picture location_photo_" + std::to_string(n) + ".jpg size=32x48";
        content::ParseResult parsed = content::parseContentList(line);
        std::string error;
        // An ASSERT here leaves only this helper; the calling test records the failure but carries
        // on.
        ASSERT_TRUE(content::writePicture(parsed.entries.at(0), dir.path(), error)) << error;
    }
    // Reads the folder afresh on each call and joins the problems, one a line, so that a test can
    // search for part of one.
    std::string problems() const {
        std::string all;
        for (const std::string& p : host::SavedState::read(dir.path()).problems) all += p + "\n";
        return all;
    }

    testsupport::TempDir dir;
};

TEST_F(SoakChecksTest, AFolderAsTheGameLeavesItPasses) {
    const host::SavedState state = host::SavedState::read(dir.path());
    EXPECT_TRUE(state.problems.empty()) << problems();
    EXPECT_TRUE(state.storeExists);
    EXPECT_EQ(state.storedHearts, 7);

    // A first run leaves neither file.
    testsupport::TempDir empty;
    const host::SavedState none = host::SavedState::read(empty.path());
    EXPECT_TRUE(none.problems.empty());
    EXPECT_FALSE(none.storeExists);
    EXPECT_EQ(none.storedHearts, 0);
}

TEST_F(SoakChecksTest, EachDamageIsNamed) {
    struct Case {
        const char* file;
        std::string text;
        const char* problem;
    };
    // Each case replaces one file and leaves the others sound. Photo 3 in both a frame and a
    // waiting slot is reported twice, 11 is refused as a photo number, and an integer element is
    // refused where a string is needed. The key photo_frame_6 is foreign although its photo 3
    // exists, while photo_frame_4 is a known key whose picture 4 was not written.
    const std::vector<Case> cases = {
        {"UserDefault.xml", "<keyValueStore><int key=\"a\">1</int>", "does not parse"},
        {"UserDefault.xml", "<?xml version=\"1.0\"?><plist/>", "has the root <plist>"},
        {"UserDefault.xml", "<keyValueStore><int key=\"heartData_hasNums_qmtr\">7x</int></keyValueStore>",
         "unreadable entry <int key=\"heartData_hasNums_qmtr\">7x"},
        {"UserDefault.xml", "<keyValueStore><bool key=\"b\">yes</bool></keyValueStore>", "unreadable entry <bool"},
        {"UserDefault.xml", "<keyValueStore><int>3</int></keyValueStore>", "unreadable entry <int key=\"\">3"},
        {"photosLocation.plist", "<plist><dict><key>photo_frame_1</key>", "the album index"},
        {"photosLocation.plist", album(slot("photo_frame_1", "3") + slot("photo_wait_1", "3")), "photo 3 twice"},
        {"photosLocation.plist", album(slot("photo_frame_2", "11")), "\"photo_frame_2\" with no photo number"},
        {"photosLocation.plist", album("<key>photo_wait_3</key><integer>3</integer>"),
         "\"photo_wait_3\" with no photo number"},
        {"photosLocation.plist", album(slot("photo_frame_6", "3")), "foreign key \"photo_frame_6\""},
        {"photosLocation.plist", album(slot("photo_frame_4", "4")), "names the missing photo"},
        {"location_photo_5.jpg", "not a picture", "names the unreadable photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one fixture and one folder, so the damage of the case before must be
        // undone first. Otherwise its problem could satisfy or hide the next one.
        SetUp();
        write(c.file, c.text);
        EXPECT_NE(problems().find(c.problem), std::string::npos) << problems();
    }
}

TEST_F(SoakChecksTest, FilesSetAsideAreListed) {
    write("UserDefault.xml.damaged", "x");
    write("photosLocation.plist.damaged-2", "x");
    // Comparing whole sets makes the order of listing irrelevant and also proves that the
    // undamaged files beside them are left out.
    EXPECT_EQ(host::filesSetAside(dir.path()),
              (std::set<std::string>{"UserDefault.xml.damaged", "photosLocation.plist.damaged-2"}));
    testsupport::TempDir none;
    // This folder does not exist; the answer is an empty set, not an exception.
    EXPECT_TRUE(host::filesSetAside(none.path() + "/gone").empty());
}

}  // namespace
