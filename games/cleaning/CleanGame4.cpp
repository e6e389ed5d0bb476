#include "games/cleaning/CleanGame4.h"

#include "app/GamePictures.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

bool CleanGame4::init() {
    if (!initWithIsFirstStep(false)) return false;
    eng::Sprite* background = GamePictures::sprite("cg_bg3.jpg");
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    return true;
}
