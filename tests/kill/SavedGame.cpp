/*
 * Reads a save folder through the game's own storage classes and condenses it into a SavedGame the
 * tests can compare. Those classes are shared by the whole process, so readSavedGame() points them
 * at a temporary copy, collects values and log lines, and then puts the former path back. The log
 * lines are sorted at the end by isComplaint(), which decides what counts as a problem.
 */
#include "SavedGame.h"

#include <unistd.h>

#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/storage/UserDefault.h"
#include "frame/HeartDataHander.h"
#include "frame/PhotosLocationHander.h"
#include "frame/RepairPurchases.h"
#include "frame/RepairSprite.h"

namespace killtest {

namespace fs = std::filesystem;

namespace {

// More than the shop offers.
constexpr int kShopEntries = 64;

}  // namespace

// The match is by substring and case matters. A reworded log message in the game can slip past
// this list and would then land in the log instead of the problems.
bool isComplaint(const std::string& line) {
    for (const char* word : {"damaged", "unreadable", "skipping", "cannot", "ignores", "no photo number", "twice",
                             "stays out", "not saved", "could not"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

// Zero marks an empty slot and is skipped. Being a set, the result does not show whether a number
// was both waiting and framed.
std::set<int> SavedGame::albumNumbers() const {
    std::set<int> numbers;
    for (int n : waiting)
        if (n) numbers.insert(n);
    for (int n : frames)
        if (n) numbers.insert(n);
    return numbers;
}

std::string SavedGame::describe() const {
    std::ostringstream s;
    s << "hearts " << hearts << ", bought {";
    for (int b : bought) s << ' ' << b;
    s << " }, looks {";
    for (const auto& [slot, variant] : looks) s << ' ' << slot << ':' << variant;
    s << " }, waiting";
    for (int n : waiting) s << ' ' << n;
    s << ", frames";
    for (int n : frames) s << ' ' << n;
    for (const std::string& p : problems) s << "\n  problem: " << p;
    return s.str();
}

SavedGame readSavedGame(const fs::path& writable) {
    SavedGame game;
    std::string tmpl = (fs::temp_directory_path() / "salon-kill-read-XXXXXX").string();
    // The early return leaves hearts and slots at zero, so the problem line is what tells this
    // apart from an empty save.
    if (!::mkdtemp(tmpl.data())) {
        game.problems.push_back("no folder for the copy");
        return game;
    }
    const fs::path copy = tmpl;
    std::error_code ec;
    fs::copy(writable, copy, fs::copy_options::recursive, ec);

    eng::FileUtils& files = eng::FileUtils::getInstance();
    // The path is changed before the reload and the reset, so that what is read from here on comes
    // from the copy and not from state kept from an earlier folder.
    const std::string oldWritable = files.getWritablePath();
    files.setWritablePath(copy.string());
    eng::UserDefault::getInstance().reload();
    PhotosLocationHander::reset();
    std::vector<std::string> lines;
    eng::setLogSink([&](const std::string& line) { lines.push_back(line); });

    game.hearts = HeartDataHander::getHasHeartNums();
    for (int n = 0; n < kShopEntries; ++n)
        if (RepairPurchases::isBought(n)) game.bought.insert(n);
    for (int slot = 0; slot < RepairSprite::kSlotCount; ++slot) {
        const int variant = eng::UserDefault::getInstance().getIntegerForKey(RepairSprite::storeKey(slot), 0);
        if (variant) game.looks[slot] = variant;
    }
    // Slots count from 1 in the game and from 0 in the arrays: slot 3 goes to index 2.
    for (int i = 1; i <= PhotosLocationHander::kSlots; ++i) {
        game.waiting[i - 1] = PhotosLocationHander::slotValue(PhotosLocationHander::kWaitKey, i);
        game.frames[i - 1] = PhotosLocationHander::slotValue(PhotosLocationHander::kFrameKey, i);
    }
    for (int n : game.albumNumbers()) {
        eng::Image photo;
        if (!photo.initWithImageFile(PhotosLocationHander::getPhotoNameWithAbleIdx(n)))
            game.problems.push_back("album photo " + std::to_string(n) + " cannot be loaded");
    }

    // The sink holds a reference to the local lines, so it has to be taken out before this
    // function returns.
    eng::setLogSink({});
    PhotosLocationHander::reset();
    eng::UserDefault::getInstance().reload();
    files.setWritablePath(oldWritable);
    eng::AutoreleasePool::current().drain();
    fs::remove_all(copy, ec);
    // Photos that failed to load were added above, so they stand before the readers' complaints in
    // the problems.
    for (const std::string& line : lines) (isComplaint(line) ? game.problems : game.log).push_back(line);
    return game;
}

}  // namespace killtest
