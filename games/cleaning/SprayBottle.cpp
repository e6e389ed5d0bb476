/*
 * Wraps the spray bottle's armature: its file is added first, then bottles are made, and spray
 * starts the animation on demand.
 */
#include "games/cleaning/SprayBottle.h"

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "games/common/ArmatureFiles.h"

void SprayBottle::addFile(ArmatureFiles& files) { files.add(ArmatureFiles::fileOf(kName)); }

eng::Armature* SprayBottle::create() {
    eng::Armature* bottle = eng::Armature::create(kName);
    if (!bottle) {
        eng::engineLog("SprayBottle: no spray bottle; the step goes on without it");
        return nullptr;
    }
    bottle->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bottle->setScale(kScale);
    return bottle;
}

void SprayBottle::spray(eng::Node* bottle) {
    // A null node or one that is not an armature gives null here, so a step without a bottle can
    // still call this.
    auto* armature = dynamic_cast<eng::Armature*>(bottle);
    if (armature && !armature->getAnimation()->isPlaying()) armature->getAnimation()->playByIndex(kSprayAnimation);
}
