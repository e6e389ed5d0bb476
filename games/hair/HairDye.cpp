#include "games/hair/HairDye.h"

#include "audio/NQAudio.h"

bool HairDye::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:hair", -1.f);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
