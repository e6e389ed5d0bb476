#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace killtest {

namespace fs = std::filesystem;

// One file-changing call the shim counted below the watched folder.
struct KillEvent {
    long number = 0;
    std::string call;  // open, write, fsync, truncate, close, rename, unlink, mkdir, fopen
    std::string path;
    std::string target;  // a rename's new name
};

// A program run with the shim preloaded.
struct KillRun {
    bool killed = false;
    int exitCode = -1;
    // Every call counted; when killed, the last one is the call it died at,
    // which did not run.
    std::vector<KillEvent> events;
    std::string out;
    std::string messages;
    // The shim's copies of renamed files, by the rename's number.
    fs::path snapshots;

    // The calls that ran to completion.
    std::vector<KillEvent> completed() const;
    std::string describe() const;
};

// Runs argv[0] with the arguments, the shim watching `watched` and killing
// at call killAt (0: never). `work` receives the trace, the copies and the
// program's output; it is emptied first.
KillRun runUnderShim(const std::vector<std::string>& argv, const fs::path& watched, long killAt, const fs::path& work);

// Regular files below a folder by path relative to it, with their bytes.
using FolderFiles = std::map<std::string, std::string>;
FolderFiles readFolder(const fs::path& folder);
using testsupport::readFile;

// What the folder must hold after the run: the files it held before, changed
// by the renames and removals that completed and nothing else. A file opened
// for writing and not renamed since may hold anything. One line per
// difference.
std::vector<std::string> folderProblems(const fs::path& folder, const FolderFiles& before, const KillRun& run);

// Files the run opened for writing below the folder under their final
// names: a save that was not made through a temporary file and a rename.
std::vector<std::string> writtenInPlace(const KillRun& run);

}  // namespace killtest
