/*
 * Keeps integers and booleans by key in memory and stores them as XML in the writable folder. The
 * first read or write of a key loads the file; setters change the map and mark it dirty, and only
 * flush writes it back. A file that cannot be read or parsed is moved aside, and one with some bad
 * entries is copied aside, before the store carries on with what it has. reload drops the memory
 * state, unflushed changes included, and the next access reads the file again.
 */
#include "engine/storage/UserDefault.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

namespace {

constexpr const char* kRootName = "keyValueStore";

// Anything stat fails on counts as absent, a link to a missing file included.
bool pathExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The first free name of the form path.damaged, path.damaged.1, ...
std::string asideName(const std::string& path) {
    std::string base = path + ".damaged";
    if (!pathExists(base)) return base;
    for (int i = 1; i < 1000; ++i) {
        std::string candidate = base + "." + std::to_string(i);
        if (!pathExists(candidate)) return candidate;
    }
    // Reached when the plain name and the suffixes 1 to 999 are all taken. This name is returned
    // without a check, so a file already there can be replaced.
    return base + ".last";
}

// Null when the file cannot be opened or a read fails (a folder of that
// name among them), which a stream would hand back as an empty file.
std::optional<std::string> readWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is simply tried again. Other errors discard what was
            // read so far, so a partial file is never taken for a whole one.
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

// Moves a file the store cannot use out of the way, so that no flush
// writes over what it may still hold.
void setAside(const std::string& path, const std::string& why) {
    const std::string aside = asideName(path);
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        engineLog("UserDefault: %s %s; kept as %s, starting empty", path.c_str(), why.c_str(), aside.c_str());
    } else {
        engineLog("UserDefault: %s %s and cannot be moved to %s; starting empty", path.c_str(), why.c_str(),
                  aside.c_str());
    }
}

// True when an earlier load already kept these very bytes aside, so that
// restarts without a flush do not pile up copies.
bool hasCopyAside(const std::string& path, const std::string& data) {
    std::string base = path + ".damaged";
    for (int i = 0; i < 1000; ++i) {
        std::string candidate = i == 0 ? base : base + "." + std::to_string(i);
        // asideName hands out names in this order, so the first gap ends the search.
        if (!pathExists(candidate)) return false;
        std::optional<std::string> kept = readWhole(candidate);
        if (kept && *kept == data) return true;
    }
    return false;
}

bool parseInt(const char* text, int& out) {
    // strtoll would skip leading white space, so it is refused here, as is empty text.
    if (!text || !*text || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    // Rejects overflow, trailing characters and values beyond int: "12x" stops at the x, and
    // "2147483648" fits a long long but not an int. On failure out keeps its value.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Matches the exact lower-case words that serialize writes; "True" and "1" are refused. The text
// must not be null.
bool parseBool(const char* text, int& out) {
    if (std::strcmp(text, "true") == 0) {
        out = 1;
        return true;
    }
    if (std::strcmp(text, "false") == 0) {
        out = 0;
        return true;
    }
    return false;
}

}  // namespace

UserDefault& UserDefault::getInstance() {
    static UserDefault store;
    return store;
}

std::string UserDefault::getFilePath() const {
    // Once loaded, the path stays the one the values came from, which is also where flush writes,
    // even if the writable path changes later.
    if (loaded_) return filePath_;
    return FileUtils::getInstance().getWritablePath() + kFileName;
}

void UserDefault::reload() {
    values_.clear();
    filePath_.clear();
    loaded_ = false;
    dirty_ = false;
}

void UserDefault::ensureLoaded() {
    if (!loaded_) load();
}

void UserDefault::load() {
    values_.clear();
    dirty_ = false;
    // Set before any reading, so a missing or unusable file also counts as loaded. The store then
    // starts empty and does not try the file again until reload.
    loaded_ = true;
    filePath_ = FileUtils::getInstance().getWritablePath() + kFileName;

    // A temporary file left by a flush that never reached its rename: the
    // file beside it is the last complete one.
    std::string tmp = filePath_ + ".tmp";
    if (pathExists(tmp)) {
        engineLog("UserDefault: dropping unfinished write %s", tmp.c_str());
        std::remove(tmp.c_str());
    }

    // No file is the normal state before the first flush, so nothing is logged.
    if (!pathExists(filePath_)) return;
    std::optional<std::string> data = readWhole(filePath_);
    if (!data) {
        setAside(filePath_, "cannot be read");
        return;
    }

    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(data->data(), data->size());
    pugi::xml_node root = doc.document_element();
    const char* problem = nullptr;
    // The root is examined only after a successful parse. Well-formed XML with another root name
    // is treated like a broken file, so that a flush does not replace it.
    if (!parsed) {
        problem = parsed.description();
    } else if (std::strcmp(root.name(), kRootName) != 0) {
        problem = "not a key-value store file";
    }
    if (problem) {
        setAside(filePath_, std::string("is damaged (") + problem + ")");
        return;
    }

    int skipped = 0;
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        std::string key = node.attribute("key").value();
        const char* text = node.text().get();
        int value = 0;
        // Stays false for element names other than int and bool, so those entries are counted as
        // skipped too.
        bool ok = false;
        Kind kind = Kind::Integer;
        if (std::strcmp(node.name(), "int") == 0) {
            ok = parseInt(text, value);
        } else if (std::strcmp(node.name(), "bool") == 0) {
            kind = Kind::Bool;
            ok = parseBool(text, value);
        }
        if (!ok || key.empty()) {
            engineLog("UserDefault: skipping unreadable entry <%s key=\"%s\">%s in %s", node.name(), key.c_str(), text,
                      filePath_.c_str());
            ++skipped;
            continue;
        }
        // If a key occurs twice in the file, the later entry wins, even when its kind differs.
        values_[key] = Entry{kind, value};
    }
    if (skipped > 0) {
        // The next flush rewrites the file without those entries; keep the
        // original as it was.
        if (hasCopyAside(filePath_, *data)) return;
        std::string aside = asideName(filePath_);
        // dirty_ is still false here, so the store's own file stays as it is until a changed value
        // is flushed.
        if (FileUtils::writeFileAtomically(aside, *data)) {
            engineLog("UserDefault: %d unreadable entries; a copy of %s is kept as %s", skipped, filePath_.c_str(),
                      aside.c_str());
        }
    }
}

// Loads on demand and gives null when the key is absent or holds the other kind. With a boolean
// stored under a key, getIntegerForKey returns its default while hasKey still says true. Use the
// pointer before the store changes again.
const UserDefault::Entry* UserDefault::find(const std::string& key, Kind kind) {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const Entry* e = find(key, Kind::Integer);
    return e ? e->value : defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const Entry* e = find(key, Kind::Bool);
    return e ? e->value != 0 : defaultValue;
}

bool UserDefault::hasKey(const std::string& key) {
    ensureLoaded();
    return values_.count(key) != 0;
}

void UserDefault::set(const std::string& key, Kind kind, int value) {
    ensureLoaded();
    if (key.empty()) {
        engineLog("UserDefault: ignoring a write with an empty key");
        return;
    }
    auto it = values_.find(key);
    // Writing the value already held does not set dirty_, so the next flush has no file to write
    // on its account.
    if (it != values_.end() && it->second.kind == kind && it->second.value == value) return;
    // A key holds one kind at a time: setting an integer replaces a boolean of the same name.
    values_[key] = Entry{kind, value};
    dirty_ = true;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, Kind::Integer, value); }

void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, Kind::Bool, value ? 1 : 0); }

// Writes each entry in the form load reads: an element named after its kind, a key attribute and
// the value as text.
std::string UserDefault::serialize() const {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child(kRootName);
    root.append_attribute("version") = 1;
    for (const auto& [key, entry] : values_) {
        bool isBool = entry.kind == Kind::Bool;
        pugi::xml_node node = root.append_child(isBool ? "bool" : "int");
        node.append_attribute("key") = key.c_str();
        if (isBool) {
            node.text() = entry.value != 0 ? "true" : "false";
        } else {
            node.text() = entry.value;
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

bool UserDefault::flush() {
    // Nothing loaded or nothing changed is a success without touching the disk. This also keeps an
    // unused store from writing an empty file.
    if (!loaded_ || !dirty_) return true;
    if (!FileUtils::writeFileAtomically(filePath_, serialize())) {
        engineLog("UserDefault: flush to %s failed; changes kept in memory", filePath_.c_str());
        return false;
    }
    // Cleared only after the write succeeded, so a later flush tries again with the same changes.
    dirty_ = false;
    return true;
}

}  // namespace eng
