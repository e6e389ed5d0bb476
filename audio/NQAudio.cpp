#include "audio/NQAudio.h"

namespace NQAudio {
NQAudioControllerT<SoundTemplate> sound;
}  // namespace NQAudio
