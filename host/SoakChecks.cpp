/*
 * Reads back what the game wrote to its writable folder and describes whatever does not hold
 * together. SavedState::read goes through the key-value store, then the album index and the photos
 * it names, collecting problems as text instead of stopping at the first bad entry. The other
 * functions take snapshots of file identities and names, for a caller to compare before and after.
 * Nothing here writes to the folder.
 */
#include "host/SoakChecks.h"

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

#include <pugixml.hpp>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/files/PropertyList.h"
#include "engine/image/Image.h"
#include "engine/storage/UserDefault.h"
#include "frame/HeartDataHander.h"
#include "frame/PhotosLocationHander.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Accepts text that is entirely one decimal integer within int range, so callers may narrow the
// result: "12" passes, "12a" and an empty text do not. errno is cleared first because strtol sets
// it on overflow but never resets it.
bool wholeInt(const char* text, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(text, &end, 10);
    return errno == 0 && *end == '\0' && out >= INT_MIN && out <= INT_MAX;
}

void readStore(const fs::path& path, SavedState& state) {
    std::error_code ec;
    // No store is not a problem: storeExists stays false and storedHearts 0.
    if (!fs::exists(path, ec)) return;
    state.storeExists = true;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        state.problems.push_back("the store " + path.string() + " does not parse: " + parsed.description());
        return;
    }
    const pugi::xml_node root = doc.document_element();
    // pugixml gives a null node an empty name, so a document without a root element is reported
    // here too.
    if (std::strcmp(root.name(), "keyValueStore") != 0) {
        state.problems.push_back("the store " + path.string() + " has the root <" + root.name() + ">");
        return;
    }
    for (const pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string key = node.attribute("key").value();
        const char* text = node.text().get();
        long n = 0;
        // An element without text yields an empty string, not null, so it fails as an unreadable
        // entry.
        const bool isInt = std::strcmp(node.name(), "int") == 0 && wholeInt(text, n);
        const bool isBool =
            std::strcmp(node.name(), "bool") == 0 && (std::strcmp(text, "true") == 0 || std::strcmp(text, "false") == 0);
        if (key.empty() || (!isInt && !isBool)) {
            state.problems.push_back("the store holds an unreadable entry <" + std::string(node.name()) + " key=\"" +
                                     key + "\">" + text);
            continue;
        }
        // Without this entry storedHearts stays 0; if the key came twice, the later value would
        // stand.
        if (isInt && key == HeartDataHander::kHeartKey) state.storedHearts = static_cast<int>(n);
    }
}

// Builds both key names for each slot from 1 to kSlots and wants an exact match, so a key with a
// slot number out of range counts as foreign.
bool isSlotKey(const std::string& key) {
    for (int i = 1; i <= PhotosLocationHander::kSlots; ++i) {
        for (const char* format : {PhotosLocationHander::kWaitKey, PhotosLocationHander::kFrameKey}) {
            char name[48];
            std::snprintf(name, sizeof name, format, i);
            if (key == name) return true;
        }
    }
    return false;
}

void readAlbum(const fs::path& folder, SavedState& state) {
    const fs::path path = folder / PhotosLocationHander::kFileName;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    eng::Dictionary* index = eng::PropertyList::readDictionary(path.string());
    if (!index) {
        state.problems.push_back("the album index " + path.string() + " does not parse");
        return;
    }
    std::set<long> seen;
    for (const auto& [key, object] : index->items()) {
        if (!isSlotKey(key)) {
            state.problems.push_back("the album index holds the foreign key \"" + key + "\"");
            continue;
        }
        // The cast gives null for a value of another type, which is then reported like a bad
        // number.
        const auto* text = dynamic_cast<const eng::String*>(object);
        long n = -1;
        if (!text || !wholeInt(text->text().c_str(), n) || n < 0 || n > PhotosLocationHander::kPhotoNumbers) {
            state.problems.push_back("the album index holds \"" + key + "\" with no photo number");
            continue;
        }
        // Zero names no photo, so it needs no file and may stand in several slots.
        if (n == 0) continue;
        // A repeated number is reported, and its file is still checked.
        if (!seen.insert(n).second) state.problems.push_back("the album index holds photo " + std::to_string(n) + " twice");
        char name[48];
        std::snprintf(name, sizeof name, "location_photo_%li.jpg", n);
        const fs::path photo = folder / name;
        if (!fs::exists(photo, ec)) {
            state.problems.push_back("album entry \"" + key + "\" names the missing photo " + photo.string());
        } else if (!eng::Image::createWithFile(photo.string())) {
            state.problems.push_back("album entry \"" + key + "\" names the unreadable photo " + photo.string());
        }
    }
}

}  // namespace

SavedState SavedState::read(const std::string& writableFolder) {
    SavedState state;
    const fs::path folder(writableFolder);
    readStore(folder / eng::UserDefault::kFileName, state);
    readAlbum(folder, state);
    // The state holds only plain numbers and strings, so it outlives the engine objects made while
    // reading. Draining also lets go of whatever the caller left in the current pool, so a caller
    // must retain objects it needs across this call.
    eng::AutoreleasePool::current().drain();
    return state;
}

// Made to be compared for equality only: the nanoseconds are not padded, so 5 s and 30 ns reads
// "5.30" and the text does not sort by time. Any failure of stat gives the empty stamp, not just
// an absent file.
std::string fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) +
           "." + std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_ctim.tv_nsec);
}

std::map<std::string, std::string> photoStamps(const std::string& writableFolder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // With an error code given, a folder that cannot be opened yields an empty map instead of an
    // exception.
    for (const fs::directory_entry& e : fs::directory_iterator(writableFolder, ec)) {
        const std::string name = e.path().filename().string();
        // The name must both start and end right, so "location_photo_3.jpg.tmp" is left out. The
        // size test keeps the subtraction from wrapping round.
        if (name.rfind("location_photo_", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
            out[name] = fileStamp(e.path().string());
    }
    return out;
}

std::set<std::string> filesSetAside(const std::string& writableFolder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(writableFolder, ec)) {
        const std::string name = e.path().filename().string();
        // Matched anywhere in the name, since more text may follow the marker.
        if (name.find(".damaged") != std::string::npos) out.insert(name);
    }
    return out;
}

}  // namespace host
