// The album index "photosLocation.plist" as a device may hold it: read or
// put aside whole, every slot then names a photo at most once, and the
// album's own changes are written so that a restart reads them back.
#include <set>
#include <string>

#include "frame/PhotosLocationHander.h"
#include "support/FuzzSupport.h"

namespace {

using Hander = PhotosLocationHander;

// The ten slots as the album sees them, frames first.
std::vector<int> slots() {
    std::vector<int> values;
    for (int i = 1; i <= Hander::kSlots; ++i) values.push_back(Hander::slotValue(Hander::kFrameKey, i));
    for (int i = 1; i <= Hander::kSlots; ++i) values.push_back(Hander::slotValue(Hander::kWaitKey, i));
    return values;
}

void checkSlots(const std::vector<int>& values) {
    std::set<int> seen;
    for (int n : values) {
        FUZZ_CHECK(n >= 0 && n <= Hander::kPhotoNumbers);
        if (n != 0) FUZZ_CHECK(seen.insert(n).second);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::beginInput();
    fuzzing::clearSandbox();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = Hander::getPhotosLocationFilePath();
    FUZZ_CHECK(fuzzing::writeFile(path, bytes));
    // Some photos exist, some slots name missing ones.
    for (int n = 1; n <= Hander::kPhotoNumbers; n += 2) {
        FUZZ_CHECK(fuzzing::writeFile(Hander::getPhotoNameWithAbleIdx(n), "jpg"));
    }

    Hander::reset();
    (void)Hander::sharePhotosLocationDic();
    const std::optional<std::string> left = fuzzing::readFile(path);
    if (left) {
        FUZZ_CHECK(*left == bytes);
    } else {
        FUZZ_CHECK(fuzzing::readFile(path + ".damaged") == bytes);
    }
    checkSlots(slots());
    for (int i = 1; i <= Hander::kSlots; ++i) {
        const std::string frame = Hander::getPhotoNameWithFrameIdx(i);
        FUZZ_CHECK(frame.empty() || fuzzing::fileExists(frame));
        (void)Hander::getPhotoNameWithWaitIdx(i);
    }

    // Saving photos and framing them, as the finales and the album do.
    const int rounds = 1 + static_cast<int>(size % 7);
    for (int r = 0; r < rounds; ++r) {
        const int n = Hander::getPhotoWaitAbleIdx();
        FUZZ_CHECK(n >= 1 && n <= Hander::kPhotoNumbers);
        FUZZ_CHECK(Hander::addWaitIdx(n));
        const std::vector<int> after = slots();
        checkSlots(after);
        bool held = false;
        for (int i = Hander::kSlots; i < 2 * Hander::kSlots; ++i) held = held || after[static_cast<std::size_t>(i)] == n;
        FUZZ_CHECK(held);
        const int wait = 1 + static_cast<int>((size + static_cast<std::size_t>(r)) % Hander::kSlots);
        const int frame = 1 + static_cast<int>((size / 5 + static_cast<std::size_t>(r)) % Hander::kSlots);
        const bool moved = Hander::moveWaitToFrame(wait, frame);
        FUZZ_CHECK(moved == (after[static_cast<std::size_t>(Hander::kSlots + wait - 1)] != 0));
        checkSlots(slots());
    }

    // A restart reads what was written.
    const std::vector<int> before = slots();
    Hander::reset();
    FUZZ_CHECK(slots() == before);
    Hander::reset();
    fuzzing::endInput();
    return 0;
}
