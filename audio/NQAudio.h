#pragma once

#include "audio/NQAudioControllerT.h"
#include "audio/SoundTemplate.h"

extern template class NQAudioControllerT<SoundTemplate>;

namespace NQAudio {
// The one controller the whole game plays its sounds through.
extern NQAudioControllerT<SoundTemplate> sound;
}  // namespace NQAudio
