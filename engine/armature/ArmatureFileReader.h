#pragma once

#include <memory>
#include <string>

#include "engine/armature/ArmatureData.h"

namespace eng {

// Reads the JSON export layout of skeletal armatures. Structure errors
// (not JSON, a list that is not a list, a bone whose parent is unknown or
// that is its own ancestor) make the whole file unusable: null and a log
// line. Missing numbers take their defaults.
class ArmatureFileReader {
public:
    static std::shared_ptr<const ArmatureFileData> read(const std::string& fullPath);
    static std::shared_ptr<const ArmatureFileData> parse(const std::string& json, const std::string& sourceName);
};

}  // namespace eng
