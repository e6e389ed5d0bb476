#pragma once

#include <map>
#include <string>

namespace eng {

// Integer and boolean values by key, kept in one XML file in the writable
// folder. Writes stay in memory until flush(): a write that is never flushed
// is gone after a restart. A flush replaces the file through a temporary file
// and a rename, so a crash mid-flush leaves the previous file whole.
//
// A damaged or foreign file, or one that exists and cannot be read, is
// logged and renamed aside (never overwritten), and the store starts empty. Single entries that cannot be read are
// skipped, and a copy of the file is kept aside for them.
class UserDefault {
public:
    static constexpr const char* kFileName = "UserDefault.xml";

    static UserDefault& getInstance();

    // A key holding the other kind of value reads as the default.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);

    // Writes the file when something changed since the last flush; false when
    // the file could not be written (the changes stay pending).
    bool flush();
    bool hasPendingChanges() const { return dirty_; }

    // Forgets everything held in memory, flushed or not. The next access reads
    // the file in the writable folder as it is then, as after a restart.
    void reload();

    // The file the store reads and writes: the writable folder at the time of
    // the first access after a reload.
    std::string getFilePath() const;

private:
    UserDefault() = default;

    enum class Kind { Integer, Bool };
    struct Entry {
        Kind kind;
        int value;
    };

    void ensureLoaded();
    void load();
    void set(const std::string& key, Kind kind, int value);
    const Entry* find(const std::string& key, Kind kind);
    std::string serialize() const;

    std::map<std::string, Entry> values_;
    std::string filePath_;
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace eng
