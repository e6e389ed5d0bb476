#include "games/hair/HairDye4.h"

#include "app/GamePictures.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"

bool HairDye4::init() {
    if (!initWithIsFirstStep(false)) return false;
    eng::Sprite* background = GamePictures::sprite("comm_bg_fuzzy3.jpg");
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    return true;
}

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
