#include "games/cleaning/Cleaning.h"

#include "audio/NQAudio.h"

bool Cleaning::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:cloth", -1.f);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
