/*
 * Keeps parsed export files in a map by resolved path, with a use count and a load number for
 * each. A second map remembers which entry each requested name led to, so adds, removes and count
 * queries reach the same entry even if the name resolves differently later. Lookups by armature
 * name go through the loaded files and hand out shared ownership of the one chosen.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/armature/ArmatureFileReader.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager manager;
    return manager;
}

// A name that does not resolve serves as its own key.
std::string ArmatureDataManager::keyFor(const std::string& file) const {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    return path.empty() ? file : path;
}

ArmatureDataManager::Files::iterator ArmatureDataManager::entryFor(const std::string& file) {
    auto it = files_.find(keyFor(file));
    if (it != files_.end()) return it;
    // The current path matched nothing, so fall back on the path this name had when it was added.
    auto alias = keyOfName_.find(file);
    return alias == keyOfName_.end() ? files_.end() : files_.find(alias->second);
}

ArmatureDataManager::Files::const_iterator ArmatureDataManager::entryFor(const std::string& file) const {
    return const_cast<ArmatureDataManager*>(this)->entryFor(file);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file) {
    auto it = entryFor(file);
    if (it != files_.end()) {
        ++it->second.count;
        // Another spelling of a loaded file is recorded too, so that a remove by that spelling
        // finds the entry.
        keyOfName_[file] = it->first;
        return true;
    }
    const std::string key = keyFor(file);
    if (!FileUtils::getInstance().isFileExist(file)) {
        engineLog("Armature: cannot find \"%s\"", file.c_str());
        return false;
    }
    auto data = ArmatureFileReader::read(key);
    if (!data) return false;
    // The load number is set here only; later adds raise the count but do not make the file newer.
    files_[key] = Loaded{std::move(data), 1, nextOrder_++};
    keyOfName_[file] = key;
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    auto it = entryFor(file);
    if (it == files_.end()) return;
    if (--it->second.count > 0) return;
    // Copied because erasing the entry destroys its key, which the loop below still compares with.
    const std::string key = it->first;
    files_.erase(it);
    for (auto a = keyOfName_.begin(); a != keyOfName_.end();) {
        a = a->second == key ? keyOfName_.erase(a) : std::next(a);
    }
}

void ArmatureDataManager::purge() {
    files_.clear();
    keyOfName_.clear();
}

ArmatureDataManager::Found ArmatureDataManager::find(const std::string& armatureName) const {
    Found best;
    unsigned long bestOrder = 0;
    for (const auto& [key, loaded] : files_) {
        const ArmatureData* a = loaded.data->armature(armatureName);
        // The map runs in path order, so load numbers decide: of two files numbered 2 and 5 that
        // define the name, 5 wins whichever comes first.
        if (!a || (best.armature && loaded.order < bestOrder)) continue;
        best.file = loaded.data;
        best.armature = a;
        best.animation = loaded.data->animation(armatureName);
        bestOrder = loaded.order;
    }
    return best;
}

std::vector<std::string> ArmatureDataManager::loadedFiles() const {
    std::vector<std::string> out;
    for (const auto& entry : files_) out.push_back(entry.first);
    return out;
}

int ArmatureDataManager::referenceCount(const std::string& file) const {
    auto it = entryFor(file);
    return it == files_.end() ? 0 : it->second.count;
}

}  // namespace eng
