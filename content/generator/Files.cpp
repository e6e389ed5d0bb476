/*
 * Writes generated bytes below an output folder, creating the folders on the way, and copies data
 * entries there unchanged from a source folder. The other writers share these helpers.
 */
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "Writers.h"

namespace content {

bool makeParentFolders(const std::string& filePath) {
    std::string::size_type pos = 0;
    // For "out/sound/a.mp3" this makes "out", then "out/sound". Searching from pos + 1 skips the
    // leading slash of an absolute path, which would give an empty folder name.
    while ((pos = filePath.find('/', pos + 1)) != std::string::npos) {
        std::string dir = filePath.substr(0, pos);
        if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool writeTextFile(const std::string& path, const std::string& text) {
    if (!makeParentFolders(path)) return false;
    // Binary mode keeps the bytes as they are, which the MP3 writer depends on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool writeData(const Entry& e, const std::string& outDir, const std::string& dataDir, std::string& error) {
    std::string source = e.get("source");
    if (source.empty()) {
        error = "data entry needs source=";
        return false;
    }
    std::ifstream in(dataDir + "/" + source, std::ios::binary);
    if (!in) {
        error = "cannot read " + dataDir + "/" + source;
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!writeTextFile(outDir + "/" + e.path, text)) {
        error = "cannot write " + e.path;
        return false;
    }
    return true;
}

}  // namespace content
