/*
 * Small helpers for tests that touch the log or the disk: a recorder for log lines, a temporary
 * folder and a reader for whole files. Both classes tie a resource to their lifetime, so a test
 * only has to declare one.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace utilstest {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, which is why copying is deleted and the sink
        // must be taken out before the object goes.
        eng::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    // This sets an empty sink, not the one that was there before, so captures must not be nested.
    ~LogCapture() { eng::setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool empty() const { return lines_.empty(); }
    bool contains(const std::string& part) const {
        for (const std::string& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    std::vector<std::string> lines_;
};

// A fresh folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "salon-utils-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer. If it fails,
        // path_ stays empty.
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The form with an error code does not throw on a failed removal, which matters in a
        // destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

    void write(const std::string& name, const std::string& data) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out << data;
    }

private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace utilstest
