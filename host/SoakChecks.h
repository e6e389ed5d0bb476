#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace host {

// What a session leaves in the writable folder, read back from the files
// themselves: the key-value store parses and every entry in it reads, the
// album index parses and holds only photo numbers, each naming a photo file
// that loads. Problems come back one a line; none means all is well.
struct SavedState {
    bool storeExists = false;
    int storedHearts = 0;
    std::vector<std::string> problems;

    static SavedState read(const std::string& writableFolder);
};

// A file's identity as the file system shows it (inode, size, change
// time); empty when there is no such file. A save through a temporary file
// and a rename always changes it.
std::string fileStamp(const std::string& path);
// The stamps of the album's photo files, by file name.
std::map<std::string, std::string> photoStamps(const std::string& writableFolder);

// Files the game moved aside as damaged ("<name>.damaged..."), so a session
// can tell whether it damaged a file of its own.
std::set<std::string> filesSetAside(const std::string& writableFolder);

}  // namespace host
