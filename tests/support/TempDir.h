#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

// A file's bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file's bytes, making the folders on the way.
inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Leaves a socket at the path: it exists, and opening it for reading fails
// even for root, as a file on a failing disk or without read rights would.
// False when none could be made.
inline bool makeUnreadableFile(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    const bool made = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return made;
}

// What can stand at a path that exists and cannot be read as a file, and
// how to know it again once it was moved aside.
struct UnreadableFile {
    const char* what;
    bool (*make)(const std::string& path);
    bool (*isIt)(const std::filesystem::path& path);
};
inline const UnreadableFile kUnreadableFiles[] = {
    {"a folder of its name", [](const std::string& p) { return std::filesystem::create_directory(p); },
     [](const std::filesystem::path& p) { return std::filesystem::is_directory(p); }},
    {"a file that refuses reading", [](const std::string& p) { return makeUnreadableFile(p); },
     [](const std::filesystem::path& p) { return std::filesystem::is_socket(p); }},
};

// A fresh folder under the system's temporary folder, removed with all in it
// when this goes. The path is empty when no folder could be made.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "salon-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Replaces the file's bytes, making the folders on the way; its full path.
    std::string write(const std::string& name, const std::string& text) const {
        const std::string full = file(name);
        writeFile(full, text);
        return full;
    }
    // The file's bytes; empty when it cannot be read.
    std::string read(const std::string& name) const { return readFile(file(name)); }

private:
    std::string path_;
};

}  // namespace testsupport
