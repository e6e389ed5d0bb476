#include "games/beauty/Makeup1.h"

#include "app/GamePictures.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

bool Makeup1::init() {
    if (!initWithIsFirstStep(false)) return false;
    eng::Sprite* background = GamePictures::sprite("mup_bg1.jpg");
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
