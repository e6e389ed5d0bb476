/*
 * Keeps the album's ten slots in one shared dictionary and writes it to a property list after each
 * change that adds or frames a photo. A new photo takes its number from getPhotoWaitAbleIdx, which
 * also fixes its file name, and then enters through addWaitIdx; moveWaitToFrame later puts it in a
 * frame. That order matters, because getPhotoWaitAbleIdx also closes gaps among the waiting slots,
 * so the first empty one lies behind the older photos. Both changing methods copy the dictionary
 * beforehand and let writeOrRollBack restore it when the write fails.
 */
#include "frame/PhotosLocationHander.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/files/FileUtils.h"
#include "engine/files/PropertyList.h"

// Null until sharePhotosLocationDic first runs; then it holds one retained reference, which reset
// releases.
eng::Dictionary* PhotosLocationHander::s_photosLocationDic = nullptr;

namespace {

using Hander = PhotosLocationHander;

// The format's "%i" replaced by the number; formats come from callers, so
// they never reach printf.
std::string keyFor(const char* format, int slot) {
    std::string key = format ? format : "";
    const std::size_t at = key.find("%i");
    if (at != std::string::npos) key.replace(at, 2, std::to_string(slot));
    return key;
}

// A whole decimal number from a slot's value; -1 for anything else.
int parseNumber(const eng::Ref* object) {
    if (const auto* i = dynamic_cast<const eng::Integer*>(object)) return i->value();
    const auto* s = dynamic_cast<const eng::String*>(object);
    if (!s) return -1;
    std::string_view text = s->text();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // Nine digits at most, since 999999999 still fits in an int and the sum below cannot overflow.
    // A sign fails the digit test, so the text "-3" gives -1, while " 07 " gives 7.
    if (text.empty() || text.size() > 9) return -1;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Absent, malformed and negative values read as an empty slot, so callers need only test for 0.
int readSlot(eng::Dictionary* dict, const std::string& key) {
    const int n = parseNumber(dict->get(key));
    return n < 0 ? 0 : n;
}

eng::String* numberText(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%i", n);
    return eng::String::create(text);
}

bool validSlot(int slot) { return slot >= 1 && slot <= Hander::kSlots; }

// The slot keys in the order in which a number held twice is kept.
std::vector<std::string> slotKeys() {
    std::vector<std::string> keys;
    for (int i = 1; i <= Hander::kSlots; ++i) keys.push_back(keyFor(Hander::kFrameKey, i));
    for (int i = 1; i <= Hander::kSlots; ++i) keys.push_back(keyFor(Hander::kWaitKey, i));
    return keys;
}

// Only what the album can use survives the reading of a file.
eng::Dictionary* sanitized(eng::Dictionary* read) {
    eng::Dictionary* clean = eng::Dictionary::create();
    const std::vector<std::string> keys = slotKeys();
    const std::set<std::string> known(keys.begin(), keys.end());
    for (const std::string& key : read->keys()) {
        if (!known.count(key)) eng::engineLog("PhotosLocationHander: ignores the key \"%s\"", key.c_str());
    }
    std::set<int> seen;
    for (const std::string& key : keys) {
        eng::Ref* object = read->get(key);
        if (!object) continue;
        const int n = parseNumber(object);
        // Zero is handled before the duplicate test, as several slots may be empty at once.
        if (n == 0) {
            clean->set(key, numberText(0));
        } else if (n < 1 || n > Hander::kPhotoNumbers) {
            eng::engineLog("PhotosLocationHander: \"%s\" holds no photo number 1 to %i, taken as empty", key.c_str(),
                           Hander::kPhotoNumbers);
        } else if (!seen.insert(n).second) {
            // With photo_frame_2 and photo_wait_1 both "4", the frame comes first and keeps the
            // photo; photo_wait_1 gets no key and reads as 0.
            eng::engineLog("PhotosLocationHander: photo %i is held twice, \"%s\" taken as empty", n, key.c_str());
        } else {
            clean->set(key, numberText(n));
        }
    }
    return clean;
}

// Anything of that name, a folder too; an index that cannot be read is
// still there to be kept.
bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Moves an unreadable index out of the way under a name not yet taken.
void setAside(const std::string& path) {
    // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, because rename may replace a
    // file already standing under the new name.
    std::string aside = path + ".damaged";
    for (int i = 2; exists(aside); ++i) aside = path + ".damaged-" + std::to_string(i);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        eng::engineLog("PhotosLocationHander: unreadable index kept as %s, the album starts empty", aside.c_str());
    } else {
        eng::engineLog("PhotosLocationHander: unreadable index %s cannot be moved aside, the album starts empty",
                       path.c_str());
    }
}

eng::Dictionary* copyOf(eng::Dictionary* dict) {
    eng::Dictionary* copy = eng::Dictionary::create();
    // The value pointers are handed over as they are. That is enough for a roll-back, because the
    // changes made here put another object under a key and leave the old object unaltered.
    for (const auto& [key, object] : dict->items()) copy->set(key, object);
    return copy;
}

}  // namespace

std::string PhotosLocationHander::getPhotosLocationFilePath() {
    return eng::FileUtils::getInstance().getWritablePath() + kFileName;
}

eng::Dictionary* PhotosLocationHander::sharePhotosLocationDic() {
    if (s_photosLocationDic) return s_photosLocationDic;
    const std::string path = getPhotosLocationFilePath();
    eng::Dictionary* dict = nullptr;
    if (exists(path)) {
        if (eng::Dictionary* read = eng::PropertyList::readDictionary(path)) dict = sanitized(read);
        else setAside(path);
    }
    if (!dict) dict = eng::Dictionary::create();
    dict->retain();
    s_photosLocationDic = dict;
    return dict;
}

void PhotosLocationHander::reSortWaitArea() {
    eng::Dictionary* dict = sharePhotosLocationDic();
    int j = 1;
    // i reads and j marks the next slot to fill. As j never passes i, no unread photo is
    // overwritten: 0, 5, 0, 7, 2 becomes 5, 7, 2, 0, 0.
    for (int i = 1; i <= kSlots; ++i) {
        const std::string from = keyFor(kWaitKey, i);
        if (readSlot(dict, from) == 0) continue;
        if (i != j) {
            dict->set(keyFor(kWaitKey, j), dict->get(from));
            dict->set(from, numberText(0));
        }
        ++j;
    }
}

int PhotosLocationHander::slotValue(const char* keyFormat, int slot) {
    return readSlot(sharePhotosLocationDic(), keyFor(keyFormat, slot));
}

std::string PhotosLocationHander::getPhotoName(const char* keyFormat, int slot) {
    const int n = slotValue(keyFormat, slot);
    // readSlot lets larger numbers through, so the range is tested here before a file name is
    // made.
    if (n < 1 || n > kPhotoNumbers) return {};
    const std::string path = getPhotoNameWithAbleIdx(n);
    return eng::FileUtils::getInstance().isFileExist(path) ? path : std::string();
}

std::string PhotosLocationHander::getPhotoNameWithFrameIdx(int frame) { return getPhotoName(kFrameKey, frame); }

std::string PhotosLocationHander::getPhotoNameWithWaitIdx(int slot) { return getPhotoName(kWaitKey, slot); }

std::string PhotosLocationHander::getPhotoNameWithAbleIdx(int number) {
    char name[48];
    std::snprintf(name, sizeof name, "location_photo_%i.jpg", number);
    return eng::FileUtils::getInstance().getWritablePath() + name;
}

int PhotosLocationHander::getPhotoWaitAbleIdx() {
    reSortWaitArea();
    eng::Dictionary* dict = sharePhotosLocationDic();
    std::set<int> used;
    for (const auto& entry : dict->items()) used.insert(parseNumber(entry.second));
    for (int n = 1; n <= kPhotoNumbers; ++n) {
        if (!used.count(n)) return n;
    }
    // All ten in use: the oldest waiting photo gives up its number.
    for (int i = 1; i <= kSlots; ++i) {
        // With photos 1 to 5 framed and 6 to 10 waiting this gives 6; addWaitIdx(6) then pushes
        // out the first slot, leaving 7, 8, 9, 10, 6, so no number stands twice.
        const int n = readSlot(dict, keyFor(kWaitKey, i));
        if (n >= 1 && n <= kPhotoNumbers) return n;
    }
    return 1;
}

bool PhotosLocationHander::writeOrRollBack(eng::Dictionary* before) {
    eng::Dictionary* dict = sharePhotosLocationDic();
    if (eng::PropertyList::writeDictionary(dict, getPhotosLocationFilePath())) return true;
    eng::engineLog("PhotosLocationHander: the index cannot be written, the change is undone");
    // The same dictionary object is refilled, so pointers handed out by sharePhotosLocationDic
    // stay valid. Clearing first also removes keys that the failed change added.
    dict->clear();
    for (const auto& [key, object] : before->items()) dict->set(key, object);
    return false;
}

bool PhotosLocationHander::addWaitIdx(int number) {
    if (number < 1 || number > kPhotoNumbers) {
        eng::engineLog("PhotosLocationHander: no photo number %i", number);
        return false;
    }
    eng::Dictionary* dict = sharePhotosLocationDic();
    // Taken before the first change, otherwise a failed write would restore the changed index.
    eng::Dictionary* before = copyOf(dict);
    bool placed = false;
    for (int i = 1; i <= kSlots && !placed; ++i) {
        const std::string key = keyFor(kWaitKey, i);
        if (readSlot(dict, key) == 0) {
            dict->set(key, numberText(number));
            placed = true;
        }
    }
    if (!placed) {
        // Ascending order reads each slot before it is overwritten; slot 1 loses its number and
        // slot 5 becomes free for the new one.
        for (int j = 2; j <= kSlots; ++j) dict->set(keyFor(kWaitKey, j - 1), dict->get(keyFor(kWaitKey, j)));
        dict->set(keyFor(kWaitKey, kSlots), numberText(number));
    }
    return writeOrRollBack(before);
}

bool PhotosLocationHander::moveWaitToFrame(int waitSlot, int frame) {
    // Keys outside 1 to 5 would be ignored at the next load, so such slots are refused before
    // anything changes.
    if (!validSlot(waitSlot) || !validSlot(frame)) {
        eng::engineLog("PhotosLocationHander: no waiting slot %i or frame %i", waitSlot, frame);
        return false;
    }
    eng::Dictionary* dict = sharePhotosLocationDic();
    const std::string from = keyFor(kWaitKey, waitSlot);
    if (readSlot(dict, from) == 0) return false;
    eng::Dictionary* before = copyOf(dict);
    // The frame's former number is overwritten and becomes free for getPhotoWaitAbleIdx. The value
    // is read before its slot is cleared; the gap this may leave is closed later by
    // reSortWaitArea.
    dict->set(keyFor(kFrameKey, frame), dict->get(from));
    dict->set(from, numberText(0));
    return writeOrRollBack(before);
}

// Pointers got from sharePhotosLocationDic before this call must not be used after it.
void PhotosLocationHander::reset() { eng::safeRelease(s_photosLocationDic); }
