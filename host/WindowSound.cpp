/*
 * Installs a mixer backend in the shared audio engine on construction and removes it on
 * destruction.
 */
#include "host/WindowSound.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "host/MixerAudioBackend.h"

namespace host {

WindowSound::WindowSound() {
    std::string error;
    std::unique_ptr<MixerAudioBackend> backend = MixerAudioBackend::open(error);
    if (!backend) {
        std::fprintf(stderr, "salon: %s; the window plays without sound\n", error.c_str());
        return;
    }
    // Taken before the move below, which leaves the unique_ptr empty.
    backend_ = backend.get();
    eng::AudioEngine::getInstance().setBackend(std::move(backend));
}

WindowSound::~WindowSound() {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    // A backend that someone else has installed since then is left in place.
    if (backend_ && audio.getBackend() == backend_) audio.setBackend(nullptr);
}

void WindowSound::poll() {
    eng::AudioEngine& audio = eng::AudioEngine::getInstance();
    // The cast gives null for no backend or one of another kind, and the poll then does nothing.
    if (auto* mixer = dynamic_cast<MixerAudioBackend*>(audio.getBackend())) mixer->poll(audio);
}

}  // namespace host
