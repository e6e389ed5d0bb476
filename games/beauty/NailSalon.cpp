#include "games/beauty/NailSalon.h"

#include "audio/NQAudio.h"

bool NailSalon::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:fingernail", -1.f);
    setTouchPriority(kPanelHostTouchPriority);
    setTouchEnabled(true);
    return true;
}
