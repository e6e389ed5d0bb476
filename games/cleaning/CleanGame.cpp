#include "games/cleaning/CleanGame.h"

#include "audio/NQAudio.h"

bool CleanGame::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:homePage", -1.f);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
