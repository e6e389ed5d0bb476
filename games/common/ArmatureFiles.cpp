#include "games/common/ArmatureFiles.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

ArmatureFiles::~ArmatureFiles() { removeAll(); }

bool ArmatureFiles::add(const std::string& file) {
    // Once per owner, however often its armature is made (the scissors come
    // twice in some steps), so its count says which layers hold the file.
    if (std::find(added_.begin(), added_.end(), file) != added_.end()) return true;
    if (!eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) return false;
    added_.push_back(file);
    return true;
}

eng::Armature* ArmatureFiles::create(const std::string& name, int animationIndex) {
    add(fileOf(name));
    eng::Armature* armature = eng::Armature::create(name);
    if (!armature) {
        eng::engineLog("ArmatureFiles: no armature %s; the picture shows without it", name.c_str());
        return nullptr;
    }
    if (animationIndex >= 0) armature->getAnimation()->playByIndex(animationIndex);
    return armature;
}

void ArmatureFiles::removeAll() {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) data.removeArmatureFileInfo(*it);
    added_.clear();
}
