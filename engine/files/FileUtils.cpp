/*
 * Resolves content names to files and reads or writes whole files. Lookups by name, including
 * those of getFileData() and isFileExist(), go through fullPathForFilename(), where an empty
 * result means not found. The writable folder is separate: lookups do not search it by themselves,
 * and writeFileAtomically() uses its path exactly as given.
 */
#include "engine/files/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"

namespace eng {

namespace {
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty path stays empty; adding a slash would turn it into the file system root.
std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p.push_back('/');
    return p;
}

// For "/a/b/" this makes "/a/" and then "/a/b/". Results of mkdir are ignored because a folder
// that exists already also reports an error; setWritablePath() checks the final folder instead.
void makeFolders(const std::string& path) {
    std::string partial;
    std::stringstream ss(path);
    std::string piece;
    if (!path.empty() && path[0] == '/') partial.push_back('/');
    while (std::getline(ss, piece, '/')) {
        if (piece.empty()) continue;
        partial.append(piece);
        partial.push_back('/');
        ::mkdir(partial.c_str(), 0755);
    }
}
}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils f;
    return f;
}

FileUtils::FileUtils() { reset(); }

void FileUtils::reset() {
    resourceRoot_.clear();
    searchPaths_.clear();
    writablePath_.clear();
}

void FileUtils::setResourceRoot(const std::string& root) { resourceRoot_ = root.empty() ? root : withSlash(root); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : std::string();
    for (const std::string& sp : searchPaths_) {
        // An empty search path stands for the resource root itself. With root "/res/", the path
        // "img" gives "/res/img/".
        std::string base = isAbsolutePath(sp) ? withSlash(sp) : resourceRoot_ + (sp.empty() ? sp : withSlash(sp));
        std::string candidate = base + name;
        if (isRegularFile(candidate)) return candidate;
    }
    // The root is tried last even when it is not among the search paths.
    std::string candidate = resourceRoot_ + name;
    if (isRegularFile(candidate)) return candidate;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withSlash(path);
    if (writablePath_.empty()) return;
    makeFolders(writablePath_);
    struct stat st {};
    if (::stat(writablePath_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        engineLog("FileUtils: cannot create the writable folder %s", writablePath_.c_str());
}

std::string FileUtils::getWritablePath() const {
    if (writablePath_.empty()) return "./";
    return writablePath_;
}

std::optional<std::string> FileUtils::getFileData(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file yields an empty string, which callers can tell apart from the nullopt of a
    // missing or unreadable one.
    ss << in.rdbuf();
    return ss.str();
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    // Placed beside the target so that both are in the same folder; rename() cannot move a file
    // across file systems.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        engineLog("FileUtils: cannot write %s", tmp.c_str());
        return false;
    }
    const char* p = data.data();
    std::size_t left = data.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // Interrupted before any byte was written, so the same range is tried again.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // write() may take only part of the data; the loop goes on with the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename makes it the file.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Closed after a failed write too, so the descriptor is not leaked, and its result counts
    // because close() can report a late write error.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        engineLog("FileUtils: write to %s failed", tmp.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        engineLog("FileUtils: cannot rename %s to %s", tmp.c_str(), path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
