#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// The audio module: one looping background track and any number of sound
// effects, by file name. It keeps the whole state (track, volumes, live
// effects, a log of calls) so that the game's sound logic can be checked
// without a speaker; the host plugs in a backend for real output.
class AudioEngine {
public:
    // The game's "nothing played"; never handed out as an effect id.
    static constexpr unsigned kInvalidEffectId = 0xFFFFFFFFu;
    // Like a mixer's channels: starting one more effect drops the oldest
    // one-shot (or, when all loop, the oldest effect).
    static constexpr std::size_t kMaxLiveEffects = 32;
    static constexpr std::size_t kMaxCallLog = 4096;

    enum class MusicState { Stopped, Playing, Paused };

    struct Effect {
        unsigned id;
        std::string path;
        bool loop;
        bool paused;
    };

    static AudioEngine& getInstance();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // Background music. Playing replaces the current track and starts it
    // from the beginning, even when it is the same file.
    void playBackgroundMusic(const std::string& path, bool loop = false);
    // Keeping the data leaves the track as the current one, stopped.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return musicState_ == MusicState::Playing; }
    float getBackgroundMusicVolume() const { return musicVolume_; }
    // Clamped to 0..1; not-a-number is ignored.
    void setBackgroundMusicVolume(float volume);
    const std::string& getMusicPath() const { return musicPath_; }
    MusicState getMusicState() const { return musicState_; }
    bool isMusicLooping() const { return musicLoop_; }

    // Effects. An id is never 0 nor kInvalidEffectId; an empty path plays
    // nothing and gives kInvalidEffectId. Unknown ids are ignored.
    unsigned playEffect(const std::string& path, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void preloadEffect(const std::string& path);
    // Stops the file's live effects and drops its data.
    void unloadEffect(const std::string& path);
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    // Reports from the backend: a one-shot effect or a track came to its end.
    void effectFinished(unsigned id);
    void musicFinished();

    // State as a test reads it. Live effects are in the order they started.
    const std::vector<Effect>& getLiveEffects() const { return effects_; }
    const Effect* findEffect(unsigned id) const;
    bool isEffectLoaded(const std::string& path) const { return loaded_.count(path) != 0; }
    // One line per call, such as "playEffect sound/a.mp3 once -> 3"; the
    // oldest lines go once kMaxCallLog is reached.
    const std::vector<std::string>& getCallLog() const { return callLog_; }
    void clearCallLog() { callLog_.clear(); }
    // Hears each line of the call log as it is written (a host's record of
    // what was played); none by default.
    using CallObserver = std::function<void(const std::string&)>;
    void setCallObserver(CallObserver observer) { observer_ = std::move(observer); }

    // Silence, default volumes, no backend, empty log, no observer.
    void reset();

private:
    AudioEngine() = default;

    void record(std::string line);
    std::string resolve(const std::string& path);
    unsigned nextId();
    std::vector<Effect>::iterator findLive(unsigned id);
    void makeRoom();
    static bool clampVolume(float in, float& out);

    std::unique_ptr<AudioBackend> backend_;
    std::string musicPath_;
    MusicState musicState_ = MusicState::Stopped;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::vector<Effect> effects_;
    std::set<std::string> loaded_;
    std::set<std::string> reportedMissing_;
    std::vector<std::string> callLog_;
    CallObserver observer_;
    unsigned lastId_ = 0;
};

}  // namespace eng
