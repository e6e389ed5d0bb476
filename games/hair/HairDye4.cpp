#include "games/hair/HairDye4.h"

#include "engine/base/Log.h"
#include "frame/DressupModel.h"

void HairDye4::setModelAndShow(DressupModel* arrived) {
    if (!arrived) {
        eng::engineLog("HairDye4: no model to take over");
        return;
    }
    if (model) return;
    eng::RefGuard keep(arrived);
    if (arrived->getParent()) arrived->removeFromParentAndCleanup(false);
    model = arrived;
    addChild(model, kModelZ);
}
