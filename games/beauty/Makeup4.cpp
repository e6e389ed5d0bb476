#include "games/beauty/Makeup4.h"

#include "app/GamePictures.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"

bool Makeup4::init() {
    if (!initWithIsFirstStep(false)) return false;
    eng::Sprite* background = GamePictures::sprite("spo_dressupBg.jpg");
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    return true;
}

void Makeup4::setModelAndShow(DressupModel* arrived) {
    if (!arrived) {
        eng::engineLog("Makeup4: no model to take over");
        return;
    }
    if (model) return;
    eng::RefGuard keep(arrived);
    if (arrived->getParent()) arrived->removeFromParentAndCleanup(false);
    model = arrived;
    addChild(model, kModelZ);
}
