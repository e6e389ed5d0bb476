/*
 * Finds, lists, copies and deletes files, creates writable sub-folders and splits paths. Folder
 * listing takes one of two routes: a folder under the private prefix is read directly with
 * opendir, and other folders are asked for through a query function or, when none is set, a
 * platform action. Both routes append full paths to the caller's vector, which getFolderFiles then
 * puts in order. The prefix and the query are shared settings, so they need to be set before the
 * listings that depend on them.
 */
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "platform/RXUtils.h"
#include "platform/TextNumbers.h"

namespace {

constexpr int kFolderListAction = 28;
constexpr const char* kDefaultPrivatePrefix = "/data/data/";

RXUtils::FolderListQuery& folderListQuery() {
    // Built on first use, so a call made while other static objects are being set up still finds
    // it ready.
    static RXUtils::FolderListQuery query;
    return query;
}

std::string& privatePrefix() {
    static std::string prefix = kDefaultPrivatePrefix;
    return prefix;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every missing level of path; false when one cannot be made or a level is
// not a folder.
bool makeFolders(const std::string& path) {
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // The search starts after the previous slash, and at first after index 0, so the root is
        // not treated as a level. "/a/b" gives "/a" and then "/a/b", parents first, as mkdir
        // needs.
        pos = path.find('/', pos + 1);
        std::string level = path.substr(0, pos);
        // A double or closing slash yields a level that ends in "/", which was already handled
        // without it.
        if (level.empty() || level.back() == '/') continue;
        // An existing level is fine, but EEXIST is also reported for a plain file, hence the
        // folder check after the loop.
        if (::mkdir(level.c_str(), 0755) != 0 && errno != EEXIST) {
            eng::engineLog("RXUtils: cannot create %s: %s", level.c_str(), std::strerror(errno));
            return false;
        }
    }
    if (!isDirectory(path)) {
        eng::engineLog("RXUtils: %s is not a folder", path.c_str());
        return false;
    }
    return true;
}

void listPrivateFolder(const std::string& folder, const std::string& suffix, std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        eng::engineLog("RXUtils: cannot open folder %s", folder.c_str());
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // Passes over "." and ".." as well as hidden files.
        if (name.empty() || name[0] == '.') continue;
        std::string path = folder + "/" + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            eng::engineLog("RXUtils: cannot stat %s, skipped", path.c_str());
            continue;
        }
        // stat follows links, so a link to a folder is left out too.
        if (S_ISDIR(st.st_mode)) continue;
        if (!RXUtils::endWith(name, suffix.c_str())) continue;
        out.push_back(std::move(path));
    }
    ::closedir(dir);
}

// The answer holds names, each followed by "|"; a name that would lead out
// of the folder is not taken.
void listForeignFolder(const std::string& folder, const std::string& suffix, std::vector<std::string>& out) {
    // The bar separates folder from suffix in the request, so one inside the folder would shift
    // the fields.
    if (folder.find('|') != std::string::npos) {
        eng::engineLog("RXUtils: folder %s holds \"|\", not listed", folder.c_str());
        return;
    }
    std::string request = folder + "|" + suffix;
    // The suffix goes along with the request; unlike in listPrivateFolder, the names are not
    // tested against it here.
    std::string answer = folderListQuery() ? folderListQuery()(kFolderListAction, request.c_str())
                                           : RXUtils::callaction_retstr(kFolderListAction, request.c_str());
    std::size_t start = 0;
    // Only names closed by a bar are taken: "a.png|b.png|" gives two names, and text after the
    // last bar is ignored.
    for (std::size_t bar = answer.find('|'); bar != std::string::npos; bar = answer.find('|', start)) {
        std::string name = answer.substr(start, bar - start);
        start = bar + 1;
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
            eng::engineLog("RXUtils: listed name %s leaves the folder, skipped", name.c_str());
            continue;
        }
        out.push_back(folder + "/" + name);
    }
}

}  // namespace

void RXUtils::setFolderListQuery(FolderListQuery query) { folderListQuery() = std::move(query); }

// Null brings the default prefix back.
void RXUtils::setPrivateFolderPrefix(const char* prefix) { privatePrefix() = prefix ? prefix : kDefaultPrivatePrefix; }

bool RXUtils::fileExists(const char* path) { return path && eng::FileUtils::getInstance().isFileExist(path); }

// Null returns the writable path itself and creates nothing. Otherwise sub is appended without an
// added slash and the missing folders are made. An empty result means that sub was refused or a
// folder could not be made.
std::string RXUtils::getWritableFolderPath(const char* sub) {
    std::string path = eng::FileUtils::getInstance().getWritablePath();
    if (!sub) return path;
    // Matches two dots anywhere, so a name such as "a..b" is refused as well.
    if (std::strstr(sub, "..")) {
        eng::engineLog("RXUtils: writable sub-folder %s refused", sub);
        return {};
    }
    path += sub;
    if (!makeFolders(path)) return {};
    return path;
}

std::string RXUtils::getCachesFolderPath(const char* sub) { return getWritableFolderPath(sub); }

// Zero means deleted; a null path gives -1, which callers can treat like any other failure.
int RXUtils::deleteFile(const char* path) { return path ? std::remove(path) : -1; }

bool RXUtils::copyFile(const char* from, const char* to) {
    if (!from || !to || !*from || !*to) {
        eng::engineLog("RXUtils: copyFile needs two paths");
        return false;
    }
    struct stat src {};
    struct stat dst {};
    // Comparing device and inode also catches a link to the same file, which comparing the path
    // texts would miss. A target that does not exist yet fails its stat and passes.
    if (::stat(from, &src) == 0 && ::stat(to, &dst) == 0 && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
        eng::engineLog("RXUtils: copyFile refuses to copy %s onto itself", from);
        return false;
    }
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        eng::engineLog("RXUtils: copyFile cannot read %s", from);
        return false;
    }
    std::ostringstream data;
    // The whole file is held in memory before the target is touched, so a failed read leaves the
    // target as it was.
    data << in.rdbuf();
    // The input is tested, not data: an empty file sets the fail state on data, yet it is a valid
    // copy of zero bytes.
    if (in.bad()) {
        eng::engineLog("RXUtils: copyFile failed reading %s", from);
        return false;
    }
    return eng::FileUtils::writeFileAtomically(to, data.str());
}

// Adds to out without clearing it, and the ordering covers entries that were already there. Order
// 1 sorts ascending, 2 reverses the order found without sorting, and other values leave it alone.
void RXUtils::getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order) {
    if (!folder) return;
    std::string dir = folder;
    std::string ending = suffix ? suffix : "";
    if (startWith(dir, privatePrefix().c_str())) {
        listPrivateFolder(dir, ending, out);
    } else {
        listForeignFolder(dir, ending, out);
    }
    if (order == 1) {
        std::sort(out.begin(), out.end());
    } else if (order == 2) {
        std::reverse(out.begin(), out.end());
    }
}

// Keeps the closing slash, so this and getFileName together give the path again: "a/b.png" splits
// into "a/" and "b.png".
std::string RXUtils::getFilePath(const char* path) {
    if (!path) return {};
    std::string s = path;
    std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string RXUtils::getFileName(const char* path) {
    if (!path) return {};
    std::string s = path;
    std::size_t slash = s.rfind('/');
    return slash == std::string::npos ? s : s.substr(slash + 1);
}

// Reads "a/12.png" as 12. A path without a slash, such as "12.png", gives -1, as does one without
// any dot.
int RXUtils::getFileNameNo(const char* path) {
    if (!path) return -1;
    std::string s = path;
    if (s.find('/') == std::string::npos || s.find('.') == std::string::npos) return -1;
    std::string name = getFileName(path);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return textnumbers::toInt(name.c_str());
}
