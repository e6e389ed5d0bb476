#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

// Finds content files through an ordered list of search paths and knows the
// writable folder. Paths are plain file-system paths; an absolute name is
// used as it is.
class FileUtils {
public:
    static FileUtils& getInstance();

    // Relative search paths are taken below the resource root.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path);

    // The first existing match through the search paths, else "" (an
    // absolute name that exists is returned unchanged).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Set by the host; always ends in "/". Created when missing.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

    // Whole file by name (through the search paths) or absolute path.
    std::optional<std::string> getFileData(const std::string& name) const;
    // Writes through a temporary file and a rename, so a crash mid-write
    // leaves the old file whole.
    static bool writeFileAtomically(const std::string& path, const std::string& data);

    void reset();

private:
    FileUtils();
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

}  // namespace eng
