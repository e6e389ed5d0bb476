/*
 * Pairs each successful add of an armature file with one remove. The list of adds is the only
 * state: add appends to it, both create calls fill it through add, and removeAll empties it, at
 * the latest in the destructor.
 */
#include "games/common/ArmatureFiles.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

ArmatureFiles::~ArmatureFiles() { removeAll(); }

bool ArmatureFiles::add(const std::string& file) {
    if (!eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) return false;
    // Listed only after a successful add, and once per add: a file added twice stands here twice
    // and is removed twice.
    added_.push_back(file);
    return true;
}

bool ArmatureFiles::holds(const std::string& file) const {
    return std::find(added_.begin(), added_.end(), file) != added_.end();
}

eng::Armature* ArmatureFiles::create(const std::string& name, int animationIndex) {
    // A failed add does not stop the call; make logs and returns null if the armature cannot be
    // made.
    add(fileOf(name));
    return make(name, animationIndex);
}

eng::Armature* ArmatureFiles::createOnce(const std::string& name, int animationIndex) {
    // A tool made again in the same layer (the scissors come twice in some
    // steps) adds no second count that nothing would take back early.
    if (!holds(fileOf(name))) add(fileOf(name));
    return make(name, animationIndex);
}

eng::Armature* ArmatureFiles::make(const std::string& name, int animationIndex) {
    eng::Armature* armature = eng::Armature::create(name);
    if (!armature) {
        eng::engineLog("ArmatureFiles: no armature %s; the picture shows without it", name.c_str());
        return nullptr;
    }
    // Index 0 is a real animation, so only a negative index leaves the armature still.
    if (animationIndex >= 0) armature->getAnimation()->playByIndex(animationIndex);
    return armature;
}

void ArmatureFiles::removeAll() {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    // Taken back in reverse order, the last add first.
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) data.removeArmatureFileInfo(*it);
    // Emptied so that a second call, such as the destructor's after an early removeAll, takes
    // nothing back twice.
    added_.clear();
}
