#pragma once

#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {
class AudioEngine;
}

namespace host {

// Plays what the audio module asks through SDL_mixer: the track on the music
// stream, each effect on a channel of its own. SDL_mixer is one per process,
// so is this. Every call comes from the main thread; poll() finds the ends
// of one-shots and of a track played once, and tells the module.
class MixerAudioBackend : public eng::AudioBackend {
public:
    // Opens the audio device; null with a message when there is none or it
    // cannot play MP3.
    static std::unique_ptr<MixerAudioBackend> open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void poll(eng::AudioEngine& engine);
    // The channel an effect plays on; -1 when it plays nowhere.
    int channelOf(unsigned id) const;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void playEffect(unsigned id, const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void setEffectsVolume(float volume) override;

private:
    MixerAudioBackend() = default;

    Mix_Chunk* chunk(const std::string& path);
    void releaseMusic();

    // Per file; null when it could not be read (said once).
    std::map<std::string, Mix_Chunk*> chunks_;
    // Per channel: the effect id playing there, 0 when free.
    std::vector<unsigned> channelIds_;
    // Effects that ended without a channel noticing: not played, or pushed off.
    std::vector<unsigned> ended_;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::set<std::string> unreadableMusic_;
    bool musicOn_ = false;  // started and neither stopped nor at its end
    bool musicPaused_ = false;
};

}  // namespace host
