#include "games/beauty/Dressup.h"

#include "audio/NQAudio.h"

bool Dressup::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:cloth", -1.f);
    setCameraVisible(true);
    return true;
}

void Dressup::onPhotoViewClose() { setAllVisible(true); }
