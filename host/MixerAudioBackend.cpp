/*
 * Maps the audio module's effect ids onto SDL_mixer channels and keeps at most one music track
 * loaded. Each slot of channelIds_ holds the id sounding on that channel, and poll() finds natural
 * ends by comparing that table with what the mixer still plays, so no mixer callback is involved.
 * Ends noticed elsewhere, such as an effect that could not start or whose file was unloaded, wait
 * in ended_ until poll() reports them. Without regular poll() calls the module hears of no end at
 * all.
 */
#include "host/MixerAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace host {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;

// Scales 0..1 to the mixer's 0..MIX_MAX_VOLUME, which is 128, so 0.5 gives 64. The clamp also
// matters below zero: SDL_mixer takes a negative volume as a query and would leave the old one in
// place.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // Mix_Init returns a mask of the decoders it has ready, so the MP3 bit is tested rather than
    // the whole value.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        error = std::string("no MP3 decoder: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here on the destructor undoes
    // the three start-up steps; the failures above undo their own.
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // As many channels as the module keeps effects alive, so one is always free.
    const int channels = Mix_AllocateChannels(static_cast<int>(eng::AudioEngine::kMaxLiveEffects));
    backend->channelIds_.assign(static_cast<std::size_t>(std::max(channels, 0)), 0);
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // Everything is halted and freed while the device is still open; closing it first would leave
    // chunks and music to be freed after the mixer has shut down.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    releaseMusic();
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::poll(eng::AudioEngine& engine) {
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        // Mix_Playing also counts a paused channel as playing, so a paused effect is not reported
        // as ended.
        if (channelIds_[ch] != 0 && !Mix_Playing(static_cast<int>(ch))) {
            ended_.push_back(channelIds_[ch]);
            channelIds_[ch] = 0;
        }
    }
    std::vector<unsigned> ended;
    // The loop walks a private copy, since effectFinished may lead back into this class and append
    // to ended_. What is added then waits for the next poll.
    ended.swap(ended_);
    for (unsigned id : ended) engine.effectFinished(id);
    if (musicOn_ && !musicPaused_ && !Mix_PlayingMusic()) {
        // Cleared before the call, so that a track started from within musicFinished keeps its
        // flag.
        musicOn_ = false;
        engine.musicFinished();
    }
}

int MixerAudioBackend::channelOf(unsigned id) const {
    // Zero marks a free channel, so searching for it would find an idle one.
    if (id == 0) return -1;
    auto it = std::find(channelIds_.begin(), channelIds_.end(), id);
    return it == channelIds_.end() ? -1 : static_cast<int>(it - channelIds_.begin());
}

// Music

void MixerAudioBackend::releaseMusic() {
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

void MixerAudioBackend::playMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    musicOn_ = false;
    musicPaused_ = false;
    // The track already loaded is reused when the path is the same; it still starts again from the
    // beginning.
    if (!music_ || musicPath_ != path) {
        releaseMusic();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            if (unreadableMusic_.insert(path).second)
                eng::engineLog("MixerAudioBackend: cannot play the music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        musicPath_ = path;
    }
    // -1 repeats for ever; 1 plays it through once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        eng::engineLog("MixerAudioBackend: cannot play the music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    musicOn_ = true;
}

void MixerAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    musicOn_ = false;
    musicPaused_ = false;
    if (releaseData) releaseMusic();
}

void MixerAudioBackend::pauseMusic() {
    if (!musicOn_) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void MixerAudioBackend::resumeMusic() {
    if (!musicOn_) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

// Effects

Mix_Chunk* MixerAudioBackend::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    // A failure is stored as null too, so the file is neither read nor logged again until
    // unloadEffect drops the entry.
    if (!c) eng::engineLog("MixerAudioBackend: cannot play the sound %s: %s", path.c_str(), Mix_GetError());
    chunks_.emplace(path, c);
    return c;
}

void MixerAudioBackend::preloadEffect(const std::string& path) { chunk(path); }

void MixerAudioBackend::unloadEffect(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    if (Mix_Chunk* c = it->second) {
        for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
            // The mixer can still name the chunk a channel played last, so free channels are
            // skipped by their zero id.
            if (channelIds_[ch] == 0 || Mix_GetChunk(static_cast<int>(ch)) != c) continue;
            Mix_HaltChannel(static_cast<int>(ch));
            ended_.push_back(channelIds_[ch]);
            channelIds_[ch] = 0;
        }
        Mix_FreeChunk(c);
    }
    chunks_.erase(it);
}

void MixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop) {
    Mix_Chunk* c = chunk(path);
    // Here the last argument counts repeats after the first play, so 0 plays once, unlike the
    // music call, where 1 does.
    const int ch = c ? Mix_PlayChannel(-1, c, loop ? -1 : 0) : -1;
    if (ch < 0 || static_cast<std::size_t>(ch) >= channelIds_.size()) {
        if (c) eng::engineLog("MixerAudioBackend: no channel for the sound %s: %s", path.c_str(), Mix_GetError());
        // The module drops a one-shot that never sounded at the next poll.
        ended_.push_back(id);
        return;
    }
    // A channel whose effect ended since the last poll.
    if (channelIds_[static_cast<std::size_t>(ch)] != 0) ended_.push_back(channelIds_[static_cast<std::size_t>(ch)]);
    channelIds_[static_cast<std::size_t>(ch)] = id;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch < 0) return;
    // With the id cleared, poll() reports nothing for an effect the module stopped itself.
    channelIds_[static_cast<std::size_t>(ch)] = 0;
    Mix_HaltChannel(ch);
}

void MixerAudioBackend::pauseEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}

void MixerAudioBackend::resumeEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}

// Every channel keeps its volume from one effect to the next.
void MixerAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, mixerVolume(volume)); }

}  // namespace host
