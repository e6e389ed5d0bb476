#include "games/beauty/Pedicure.h"

#include "audio/NQAudio.h"

bool Pedicure::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:fingernail", -1.f);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
