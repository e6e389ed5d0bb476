#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace eng {

// The loaded export files. Every add of a file counts and every remove takes
// one count back; a file's armatures go when its count reaches zero, so the
// destructor of an old step cannot unload a file that a newer step loaded
// again. Armatures already made keep their file's data alive.
class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();

    // The file is read on its first add only. False, with a log line, for a
    // missing or malformed file, which is then not counted.
    bool addArmatureFileInfo(const std::string& file);
    // A file that is not loaded is ignored.
    void removeArmatureFileInfo(const std::string& file);
    // Drops every file whatever its count.
    void purge();

    struct Found {
        std::shared_ptr<const ArmatureFileData> file;
        const ArmatureData* armature = nullptr;
        const AnimationData* animation = nullptr;  // may be null
    };
    // The armature of that name from the file loaded last among those that
    // define it, with the animation of the same name.
    Found find(const std::string& armatureName) const;

    int referenceCount(const std::string& file) const;
    std::size_t fileCount() const { return files_.size(); }
    // The files loaded now, by the path each was read from, in name order.
    std::vector<std::string> loadedFiles() const;

private:
    struct Loaded {
        std::shared_ptr<const ArmatureFileData> data;
        int count = 0;
        unsigned long order = 0;
    };
    using Files = std::map<std::string, Loaded>;

    ArmatureDataManager() = default;
    std::string keyFor(const std::string& file) const;
    // The loaded entry for a name, also when the search paths changed since
    // it was added.
    Files::iterator entryFor(const std::string& file);
    Files::const_iterator entryFor(const std::string& file) const;

    Files files_;
    std::map<std::string, std::string> keyOfName_;
    unsigned long nextOrder_ = 0;
};

}  // namespace eng
