/*
 * Turns a font name into a font file path and remembers the answer. resolve asks its cache first
 * and then lookUp, which tries registrations, the search paths, the face table and the name plus
 * ".ttf" in that order; when all of them fail, the default face stands in. The default and CJK
 * paths are searched for on first use, each behind its own flag, so even a failed search is not
 * repeated until reset.
 */
#include "engine/label/SystemFonts.h"

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

namespace {

const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

struct FaceName {
    const char* name;
    const char* file;
};
const FaceName kKnownFaces[] = {
    {"Helvetica", "DejaVuSans.ttf"},
    {"Helvetica-Bold", "DejaVuSans-Bold.ttf"},
    {"Helvetica-Oblique", "DejaVuSans-Oblique.ttf"},
    {"Arial", "DejaVuSans.ttf"},
    {"Arial-BoldMT", "DejaVuSans-Bold.ttf"},
    {"Arial Bold", "DejaVuSans-Bold.ttf"},
    {"sans-serif", "DejaVuSans.ttf"},
    {"Courier", "DejaVuSansMono.ttf"},
    {"Times New Roman", "DejaVuSerif.ttf"},
};

// Tried in order, and the first regular file wins, so the preferred faces go first.
const char* const kCjkCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

bool isRegularFile(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The extension is compared in lower case, ASCII only: "X.TTF" gives ".ttf" and passes, while
// "Arial" has no dot and fails.
bool hasFontExtension(const std::string& name) {
    auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

std::string findThroughSearchPaths(const std::string& name) {
    FileUtils& files = FileUtils::getInstance();
    std::string p = files.fullPathForFilename(name);
    // A name that already starts with "fonts/" is not prefixed again, which would look for
    // "fonts/fonts/x.ttf".
    if (p.empty() && name.rfind("fonts/", 0) != 0) p = files.fullPathForFilename("fonts/" + name);
    return p;
}

}  // namespace

SystemFonts& SystemFonts::getInstance() {
    static SystemFonts fonts;
    return fonts;
}

const std::string& SystemFonts::getDefaultFontPath() {
    if (!defaultSearched_) {
        defaultSearched_ = true;
        std::string p = std::string(kDejaVuFolder) + "DejaVuSans.ttf";
        if (isRegularFile(p)) defaultPath_ = p;
        else engineLog("SystemFonts: the built-in face %s is missing; system-font labels stay empty", p.c_str());
    }
    return defaultPath_;
}

const std::string& SystemFonts::getCjkFontPath() {
    if (!cjkSearched_) {
        cjkSearched_ = true;
        for (const char* c : kCjkCandidates) {
            if (isRegularFile(c)) {
                cjkPath_ = c;
                break;
            }
        }
    }
    return cjkPath_;
}

void SystemFonts::registerFont(const std::string& name, const std::string& path) {
    registered_[name] = path;
    // Drop the cached answer, or resolve would keep returning the path it found before this
    // registration.
    resolved_.erase(name);
}

void SystemFonts::setCjkFontPath(const std::string& path) {
    cjkPath_ = path;
    // Marks the search as done so that getCjkFontPath keeps this path; an empty path therefore
    // turns the search off.
    cjkSearched_ = true;
}

void SystemFonts::reset() {
    registered_.clear();
    resolved_.clear();
    cjkPath_.clear();
    cjkSearched_ = false;
    defaultPath_.clear();
    defaultSearched_ = false;
}

std::string SystemFonts::lookUp(const std::string& name) {
    auto reg = registered_.find(name);
    // A registration whose path is not a regular file is passed over, and the name goes on to the
    // later steps.
    if (reg != registered_.end() && isRegularFile(reg->second)) return reg->second;
    if (hasFontExtension(name)) {
        std::string p = findThroughSearchPaths(name);
        if (!p.empty()) return p;
    }
    for (const FaceName& f : kKnownFaces) {
        if (name == f.name) {
            std::string p = std::string(kDejaVuFolder) + f.file;
            if (isRegularFile(p)) return p;
        }
    }
    if (!name.empty() && !hasFontExtension(name)) {
        std::string p = findThroughSearchPaths(name + ".ttf");
        if (!p.empty()) return p;
    }
    return std::string();
}

std::string SystemFonts::resolve(const std::string& name) {
    auto it = resolved_.find(name);
    if (it != resolved_.end()) return it->second;
    std::string path = lookUp(name);
    if (path.empty()) {
        path = getDefaultFontPath();
        engineLog("SystemFonts: no font \"%s\"; using %s", name.c_str(),
                  path.empty() ? "nothing" : path.c_str());
    }
    // Fallbacks are cached too, so a font file that turns up later is noticed only after reset or
    // a registerFont for that name.
    resolved_[name] = path;
    return path;
}

}  // namespace eng
