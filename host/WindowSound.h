#pragma once

namespace host {

class MixerAudioBackend;

// The window's sound: while it lives, the audio module plays through
// SDL_mixer. Without an audio device it says so in one line and the module
// keeps its bookkeeping only, as when headless.
class WindowSound {
public:
    WindowSound();
    ~WindowSound();
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;

    bool playing() const { return backend_ != nullptr; }

    // Once a frame: tells the module which sounds came to their end.
    static void poll();

private:
    MixerAudioBackend* backend_ = nullptr;  // owned by the audio module
};

}  // namespace host
