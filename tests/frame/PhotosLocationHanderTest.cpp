/*
 * Exercises the photo index, which places photo numbers 1 to 10 in five waiting slots and five
 * frame slots and keeps them in a property list. The main test is a table: each row may write an
 * index file, runs its steps, and compares both slot groups and, where given, the file. It then
 * drops the state in memory and loads the file again to see that the two agree. The class under
 * test is used through static calls, so its state outlives a fixture and has to be reset between
 * tests and between rows.
 */
#include <functional>
#include <map>
#include <optional>

#include "FrameFolder.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "frame/PhotosLocationHander.h"

namespace {

using Hander = PhotosLocationHander;
using Slots = std::map<std::string, std::string>;

// Stores each number as a string element, the form the index itself is expected to hold after a
// save.
std::string plist(const Slots& slots) {
    eng::Dictionary* d = eng::Dictionary::create();
    for (const auto& [k, v] : slots) d->set(k, eng::String::create(v));
    return eng::PropertyList::toXml(d).value();
}

class PhotosLocationHanderTest : public FrameTest {
public:
    void SetUp() override {
        FrameTest::SetUp();
        // State left by an earlier test would hide the index file that this one writes.
        Hander::reset();
    }
    void TearDown() override {
        Hander::reset();
        FrameTest::TearDown();
    }
    bool logged(const std::string& part) const { return folder->logged(part); }
    std::string indexPath() const { return folder->writableFile(Hander::kFileName); }

    // Slots count from 1, so element 0 of the result is slot 1. An empty slot reads as 0.
    static std::vector<int> waits() {
        std::vector<int> v;
        for (int i = 1; i <= Hander::kSlots; ++i) v.push_back(Hander::slotValue(Hander::kWaitKey, i));
        return v;
    }
    static std::vector<int> frames() {
        std::vector<int> v;
        for (int i = 1; i <= Hander::kSlots; ++i) v.push_back(Hander::slotValue(Hander::kFrameKey, i));
        return v;
    }
    // The index file as keys and texts; nothing when it is missing or unreadable.
    std::optional<Slots> onDisk() const {
        if (!std::filesystem::exists(indexPath())) return std::nullopt;
        eng::Dictionary* d = eng::PropertyList::readDictionary(indexPath());
        if (!d) return std::nullopt;
        Slots s;
        // Texts are kept as they are, so a slot written as "0" stays different from a slot whose
        // key is absent.
        for (const auto& [k, v] : d->items()) s[k] = static_cast<eng::Value*>(v)->stringValue();
        return s;
    }
    // A save as the photo view makes it: a number, its file, the index.
    int save() {
        const int n = Hander::getPhotoWaitAbleIdx();
        // The temporary stream closes at the end of this statement, so the photo is on disk before
        // its number enters the index.
        std::ofstream(Hander::getPhotoNameWithAbleIdx(n)) << "photo " << n;
        EXPECT_TRUE(Hander::addWaitIdx(n));
        return n;
    }
};

std::vector<int> none() { return {0, 0, 0, 0, 0}; }

TEST_F(PhotosLocationHanderTest, TheIndexThroughSavesAndMoves) {
    // One row of the table. The steps get the fixture as an argument because the lambdas capture
    // nothing.
    struct Case {
        const char* name;
        std::optional<std::string> file;  // the index before, none for a fresh install
        std::function<void(PhotosLocationHanderTest&)> run;
        std::vector<int> waits, frames;
        std::optional<Slots> written;  // the file after, none for no file
    } cases[] = {
        {"first save ever", std::nullopt,
         [](auto& t) { EXPECT_EQ(t.save(), 1); },
         {1, 0, 0, 0, 0}, none(), Slots{{"photo_wait_1", "1"}}},
        {"the waiting slots close up before a save",
         plist({{"photo_wait_1", "3"}, {"photo_wait_2", "0"}, {"photo_wait_3", "5"}, {"photo_wait_4", "0"},
                {"photo_wait_5", "7"}}),
         [](auto& t) { EXPECT_EQ(t.save(), 1); },
         {3, 5, 7, 1, 0}, none(),
         Slots{{"photo_wait_1", "3"}, {"photo_wait_2", "5"}, {"photo_wait_3", "7"}, {"photo_wait_4", "1"},
               {"photo_wait_5", "0"}}},
        {"all ten in use: the oldest waiting photo gives up its number",
         plist({{"photo_wait_1", "1"}, {"photo_wait_2", "2"}, {"photo_wait_3", "3"}, {"photo_wait_4", "4"},
                {"photo_wait_5", "5"}, {"photo_frame_1", "6"}, {"photo_frame_2", "7"}, {"photo_frame_3", "8"},
                {"photo_frame_4", "9"}, {"photo_frame_5", "10"}}),
         [](auto& t) {
             // Numbers 1 to 10 are all taken, so waiting slot 1 is given up. The others move down
             // and the freed number goes last: 1 2 3 4 5 becomes 2 3 4 5 1, while the frames keep
             // 6 to 10.
             EXPECT_EQ(t.save(), 1);
             EXPECT_EQ(testsupport::readFile(Hander::getPhotoNameWithAbleIdx(1)), "photo 1");
         },
         {2, 3, 4, 5, 1}, {6, 7, 8, 9, 10}, std::nullopt},
        {"a replaced frame frees its number for the next photo",
         plist({{"photo_frame_1", "1"}, {"photo_frame_2", "2"}, {"photo_wait_1", "3"}}),
         [](auto& t) {
             // Leftover content under number 1 shows below that the new photo replaces the file
             // and does not add to it.
             std::ofstream(Hander::getPhotoNameWithAbleIdx(1)) << "old";
             // Frame 1 held number 1 and now takes 3 from waiting slot 1. Nothing refers to 1 any
             // more, so the save gets it back; without the move, 1, 2 and 3 would be in use and
             // the save would get 4.
             EXPECT_TRUE(Hander::moveWaitToFrame(1, 1));
             EXPECT_EQ(t.save(), 1);
             EXPECT_EQ(testsupport::readFile(Hander::getPhotoNameWithAbleIdx(1)), "photo 1");
         },
         {1, 0, 0, 0, 0}, {3, 2, 0, 0, 0}, std::nullopt},
        {"moving slot 2 to frame 4 leaves a gap until the next save",
         plist({{"photo_wait_1", "1"}, {"photo_wait_2", "2"}, {"photo_wait_3", "3"}}),
         [](auto& t) {
             // Number 2 leaves waiting slot 2 for frame 4. The slot becomes 0 and number 3 stays
             // in slot 3, both in memory and in the file.
             EXPECT_TRUE(Hander::moveWaitToFrame(2, 4));
             EXPECT_EQ(waits(), (std::vector<int>{1, 0, 3, 0, 0}));
             EXPECT_EQ(t.onDisk()->at("photo_wait_2"), "0");
             EXPECT_EQ(t.onDisk()->at("photo_frame_4"), "2");
             // The save first closes 1 0 3 up to 1 3. Number 2 still counts as used because it is
             // framed, so the lowest free number is 4 and the slots end as 1 3 4.
             EXPECT_EQ(t.save(), 4);
         },
         {1, 3, 4, 0, 0}, {0, 0, 0, 2, 0}, std::nullopt},
        {"an empty waiting slot moves nothing",
         plist({{"photo_wait_1", "1"}, {"photo_frame_2", "2"}}),
         [](auto& t) {
             // The whole text is compared, so a refused move must not rewrite the index even with
             // equal content.
             const std::string before = testsupport::readFile(t.indexPath());
             // Waiting slot 3 is empty; the next two calls use a waiting slot and a frame outside
             // 1 to 5.
             EXPECT_FALSE(Hander::moveWaitToFrame(3, 2));
             EXPECT_FALSE(Hander::moveWaitToFrame(0, 2));
             EXPECT_FALSE(Hander::moveWaitToFrame(1, 6));
             EXPECT_EQ(testsupport::readFile(t.indexPath()), before);
         },
         {1, 0, 0, 0, 0}, {0, 2, 0, 0, 0}, Slots{{"photo_wait_1", "1"}, {"photo_frame_2", "2"}}},
        {"a damaged index keeps what the album can use",
         std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                     "<key>photo_wait_1</key><string>abc</string>"
                     "<key>photo_wait_2</key><string>11</string>"
                     "<key>photo_wait_3</key><string>4</string>"
                     "<key>photo_wait_4</key><string> 7 </string>"
                     "<key>photo_wait_5</key><dict/>"
                     "<key>photo_frame_1</key><string>4</string>"
                     "<key>photo_frame_2</key><string>-1</string>"
                     "<key>photo_frame_3</key><integer>2</integer>"
                     "<key>photo_frame_4</key><string>2x</string>"
                     "<key>photo_wait_9</key><string>1</string>"
                     "<key>other</key><string>3</string>"
                     "</dict></plist>"),
         [](auto& t) {
             // 4 is framed and waiting: the frame keeps it. Unknown keys hold
             // no number.
             EXPECT_EQ(frames(), (std::vector<int>{4, 0, 2, 0, 0}));
             // "abc", "11", "-1", "2x" and the nested dictionary count as empty, while " 7 " is
             // read as 7 and the integer element as 2. With 2, 4 and 7 in use the lowest free
             // number is 1, and it lands behind the 7 after the slots close up.
             EXPECT_EQ(t.save(), 1);
         },
         {7, 1, 0, 0, 0}, {4, 0, 2, 0, 0},
         Slots{{"photo_frame_1", "4"}, {"photo_frame_3", "2"}, {"photo_wait_1", "7"}, {"photo_wait_2", "1"},
               {"photo_wait_4", "0"}}},
        {"an unparseable index is set aside and the album starts empty", std::string("{ not a property list"),
         [](auto& t) {
             // The save writes a fresh index under the usual name, which works only because the
             // unreadable one has been moved to the name checked next.
             EXPECT_EQ(t.save(), 1);
             EXPECT_EQ(testsupport::readFile(t.indexPath() + ".damaged"), "{ not a property list");
         },
         {1, 0, 0, 0, 0}, none(), Slots{{"photo_wait_1", "1"}}},
        {"a failed write undoes the change in memory",
         plist({{"photo_wait_1", "5"}, {"photo_wait_2", "0"}, {"photo_wait_3", "6"}}),
         [](auto& t) {
             // A directory under the temporary name makes the index write fail. The save helper
             // cannot be used here, since it expects addWaitIdx to succeed.
             std::filesystem::create_directory(t.indexPath() + ".tmp");
             // Asking for a number already closes 5 0 6 up to 5 6 in memory, without writing. The
             // two calls below then fail and must leave 5 6 as it is.
             const int n = Hander::getPhotoWaitAbleIdx();
             EXPECT_EQ(n, 1);
             EXPECT_FALSE(Hander::addWaitIdx(n));
             EXPECT_FALSE(Hander::moveWaitToFrame(1, 1));
             EXPECT_TRUE(t.logged("cannot be written"));
             std::filesystem::remove(t.indexPath() + ".tmp");
         },
         // The compaction stays; neither change does.
         {5, 6, 0, 0, 0}, none(), Slots{{"photo_wait_1", "5"}, {"photo_wait_2", "0"}, {"photo_wait_3", "6"}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset makes the next access load this row's file, and emptying the folder removes
        // photos and set-aside indexes of the row before.
        Hander::reset();
        std::filesystem::remove_all(folder->writable());
        std::filesystem::create_directories(folder->writable());
        if (c.file) std::ofstream(indexPath()) << *c.file;
        c.run(*this);
        EXPECT_EQ(waits(), c.waits);
        EXPECT_EQ(frames(), c.frames);
        // Without an expected file the comparison is skipped; such a row still has its file
        // checked through the reload below.
        if (c.written) {
            EXPECT_EQ(onDisk(), c.written);
        }
        // What the file says is what memory says, but for a compaction
        // that no write took there yet.
        const std::vector<int> w = waits(), f = frames();
        Hander::reset();
        // After the failed write the file still says 5 0 6 while memory says 5 6, so the reloaded
        // slots are closed up before comparing. This needs each row to end with its waiting
        // numbers closed up.
        Hander::reSortWaitArea();
        EXPECT_EQ(waits(), w);
        EXPECT_EQ(frames(), f);
    }
}

// With ".damaged" already taken, the second unreadable index goes to ".damaged-2" and the first
// copy keeps its text.
TEST_F(PhotosLocationHanderTest, AnUnreadableIndexIsNeverOverwrittenNorIsAnEarlierOne) {
    std::ofstream(indexPath() + ".damaged") << "first";
    std::ofstream(indexPath()) << "second";
    EXPECT_EQ(Hander::getPhotoWaitAbleIdx(), 1);
    EXPECT_EQ(testsupport::readFile(indexPath() + ".damaged"), "first");
    EXPECT_EQ(testsupport::readFile(indexPath() + ".damaged-2"), "second");
    // Asking for a number moved the bad index away but wrote no new one; that happens only when a
    // slot changes.
    EXPECT_FALSE(std::filesystem::exists(indexPath()));
    EXPECT_TRUE(folder->logged("unreadable index"));
}

TEST_F(PhotosLocationHanderTest, AnIndexThatExistsButCannotBeReadIsSetAsideNotOverwritten) {
    for (const testsupport::UnreadableFile& c : testsupport::kUnreadableFiles) {
        SCOPED_TRACE(c.what);
        Hander::reset();
        // The recursive removal also clears a directory, whichever kind of obstacle the previous
        // round left under this name.
        std::filesystem::remove_all(indexPath());
        // A leftover copy would push this round's index to a numbered name, and the check below
        // looks at the plain one.
        std::filesystem::remove_all(indexPath() + ".damaged");
        ASSERT_TRUE(c.make(indexPath()));
        // Reading the slots is what triggers the load and the setting aside. The save afterwards
        // has to leave the kept item untouched.
        EXPECT_EQ(waits(), none());
        EXPECT_TRUE(logged("unreadable index kept as"));
        save();
        EXPECT_TRUE(c.isIt(indexPath() + ".damaged")) << "kept as it was";
        ASSERT_TRUE(onDisk().has_value());
        EXPECT_EQ(onDisk()->at("photo_wait_1"), "1");
    }
}

// A slot lookup gives a path only when the slot holds a number other than 0 and that photo's file
// exists; otherwise it gives an empty string. Waiting slot 1 holds 2 and photo 2 exists, so it has
// a path, while frame 3 holds 9 without a file.
TEST_F(PhotosLocationHanderTest, SlotsNameTheirPhotoOnlyWhenItsFileExists) {
    std::ofstream(indexPath()) << plist({{"photo_wait_1", "2"}, {"photo_frame_3", "9"}, {"photo_frame_1", "0"}});
    std::ofstream(Hander::getPhotoNameWithAbleIdx(2)) << "x";
    EXPECT_EQ(Hander::getPhotosLocationFilePath(), indexPath());
    // Building a path from a number does not look at the disk, which is why the same call can name
    // files that are yet to be written.
    EXPECT_EQ(Hander::getPhotoNameWithAbleIdx(2), folder->writableFile("location_photo_2.jpg"));
    EXPECT_EQ(Hander::getPhotoNameWithWaitIdx(1), folder->writableFile("location_photo_2.jpg"));
    EXPECT_EQ(Hander::getPhotoNameWithFrameIdx(3), "");  // its file is missing
    EXPECT_EQ(Hander::getPhotoNameWithFrameIdx(1), "");  // empty
    EXPECT_EQ(Hander::getPhotoNameWithWaitIdx(2), "");   // absent
    // Even a file for number 0 does not make an empty slot a photo.
    std::ofstream(Hander::getPhotoNameWithAbleIdx(0)) << "x";
    EXPECT_EQ(Hander::getPhotoNameWithFrameIdx(1), "");
    EXPECT_EQ(Hander::getPhotoName("photo_wait_%i", 1), folder->writableFile("location_photo_2.jpg"));
    // Photo numbers run from 1 to 10, so the values just outside both ends are refused.
    EXPECT_FALSE(Hander::addWaitIdx(0));
    EXPECT_FALSE(Hander::addWaitIdx(11));
}

}  // namespace
