/*
 * Sets up a bare step layer: the frame's init runs first and its failure stops everything else,
 * then a centred background and touch handling follow.
 */
#include "games/common/InterimStep.h"

#include "app/GamePictures.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

bool InterimStep::initInterim(const std::string& backgroundPicture) {
    if (!initWithIsFirstStep(false)) return false;
    eng::Sprite* background = GamePictures::sprite(backgroundPicture);
    background->setPosition(minigame::visible().centre());
    addChild(background, 0);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
