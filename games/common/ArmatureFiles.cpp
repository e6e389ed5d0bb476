#include "games/common/ArmatureFiles.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

ArmatureFiles::~ArmatureFiles() { removeAll(); }

bool ArmatureFiles::add(const std::string& file) {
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
    armature->getAnimation()->playByIndex(animationIndex);
    return armature;
}

void ArmatureFiles::removeAll() {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) data.removeArmatureFileInfo(*it);
    added_.clear();
}
