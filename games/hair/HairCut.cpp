#include "games/hair/HairCut.h"

#include "audio/NQAudio.h"

bool HairCut::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:hair", -1.f);
    setTouchPriority(kStepTouchPriority);
    setTouchEnabled(true);
    return true;
}
