#include "games/beauty/Makeup.h"

#include "audio/NQAudio.h"

bool Makeup::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:cloth", -1.f);
    setTouchPriority(kPanelHostTouchPriority);
    setTouchEnabled(true);
    return true;
}
