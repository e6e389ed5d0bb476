#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace killtest {

// What a writable folder holds for the game, read with the game's own
// readers from a copy of it (reading may move a damaged file aside or drop
// an unfinished write; the folder itself stays as the kill left it).
struct SavedGame {
    int hearts = 0;
    std::set<int> bought;          // shop entries
    std::map<int, int> looks;      // decoration slot -> variant, where not 0
    std::array<int, 5> waiting{};  // photo numbers, 0 for empty
    std::array<int, 5> frames{};
    // Readers' complaints (damaged store or index, unreadable entries) and
    // album numbers without a loadable photo.
    std::vector<std::string> problems;
    // Other log lines of the readers.
    std::vector<std::string> log;

    std::set<int> albumNumbers() const;
    std::string describe() const;
};

SavedGame readSavedGame(const std::filesystem::path& writable);

// A log line that tells of damage or loss.
bool isComplaint(const std::string& line);

}  // namespace killtest
