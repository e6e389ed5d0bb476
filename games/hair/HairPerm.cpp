#include "games/hair/HairPerm.h"

#include "audio/NQAudio.h"

bool HairPerm::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:hair", -1.f);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
