/*
 * Playing, pausing, stopping and volume calls are logged and applied to the engine's own state
 * before the backend, if there is one, hears of them, so the state reads the same with or without
 * sound. Live effects sit in one vector in starting order and are found by id. State is keyed by
 * the path the game gave, while the backend gets the resolved one. Reports of finished sounds come
 * back through musicFinished and effectFinished, which change state without logging or calling the
 * backend.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

namespace {
// %g drops trailing zeros, so 0.5f is logged as "0.5" and 1.0f as "1".
std::string volumeText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

AudioEngine& AudioEngine::getInstance() {
    static AudioEngine engine;
    return engine;
}

// A new backend is given the two volumes held here, but a track or effects already under way are
// not started on it. Null makes the engine silent and leaves its state alone.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

void AudioEngine::record(std::string line) {
    // Dropping a quarter at once (4096 lines become 3072) keeps the costly shift of the whole
    // vector rare.
    if (callLog_.size() >= kMaxCallLog) callLog_.erase(callLog_.begin(), callLog_.begin() + kMaxCallLog / 4);
    // The observer must run before the line is moved into the log.
    if (observer_) observer_(line);
    callLog_.push_back(std::move(line));
}

// Falls back to the path as given, so the backend is still asked to play a file that was not
// found.
std::string AudioEngine::resolve(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    if (!full.empty()) return full;
    // Once per file: a missing sound is played again and again.
    if (reportedMissing_.insert(path).second) engineLog("AudioEngine: cannot find sound file %s", path.c_str());
    return path;
}

// On not-a-number, out keeps its old value and the caller stops there; std::clamp alone would let
// it through. Otherwise 1.5 becomes 1 and -0.2 becomes 0.
bool AudioEngine::clampVolume(float in, float& out) {
    if (std::isnan(in)) {
        engineLog("AudioEngine: ignoring a volume that is not a number");
        return false;
    }
    out = std::clamp(in, 0.0f, 1.0f);
    return true;
}

// Music

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic " + path + (loop ? " loop" : " once"));
    // An empty path leaves the current track as it was.
    if (path.empty()) {
        engineLog("AudioEngine: no music file given");
        return;
    }
    std::string full = resolve(path);
    musicPath_ = path;
    musicLoop_ = loop;
    musicState_ = MusicState::Playing;
    if (backend_) backend_->playMusic(full, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record(std::string("stopBackgroundMusic ") + (releaseData ? "release" : "keep"));
    // Read before the path is cleared below, or a releasing stop would never reach the backend.
    // After a stop that kept the data the path is still set, so a later release gets through as
    // well.
    bool hadTrack = !musicPath_.empty();
    musicState_ = MusicState::Stopped;
    if (releaseData) {
        musicPath_.clear();
        musicLoop_ = false;
    }
    if (backend_ && hadTrack) backend_->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (musicState_ != MusicState::Playing) return;
    musicState_ = MusicState::Paused;
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    // Only a paused track resumes; a stopped one has to be played again.
    if (musicState_ != MusicState::Paused) return;
    musicState_ = MusicState::Playing;
    if (backend_) backend_->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume " + volumeText(volume));
    if (!clampVolume(volume, musicVolume_)) return;
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::musicFinished() {
    // A looping or paused track is left alone, and the path stays set after a one-time track ends.
    if (musicState_ == MusicState::Playing && !musicLoop_) musicState_ = MusicState::Stopped;
}

// Effects

unsigned AudioEngine::nextId() {
    // The counter wraps: after 0xFFFFFFFE both 0xFFFFFFFF and 0 are skipped and 1 is tried. Ids
    // still live are passed over too, so a long-running loop keeps its id to itself.
    for (;;) {
        ++lastId_;
        if (lastId_ == 0 || lastId_ == kInvalidEffectId) continue;
        if (findEffect(lastId_)) continue;
        return lastId_;
    }
}

std::vector<AudioEngine::Effect>::iterator AudioEngine::findLive(unsigned id) {
    return std::find_if(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; });
}

const AudioEngine::Effect* AudioEngine::findEffect(unsigned id) const {
    auto it = std::find_if(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; });
    return it == effects_.end() ? nullptr : &*it;
}

void AudioEngine::makeRoom() {
    while (effects_.size() >= kMaxLiveEffects) {
        // The vector is in starting order, so the first one-shot found is the oldest.
        auto victim = std::find_if(effects_.begin(), effects_.end(), [](const Effect& e) { return !e.loop; });
        if (victim == effects_.end()) victim = effects_.begin();
        // Copied out because the erase invalidates victim.
        unsigned id = victim->id;
        effects_.erase(victim);
        if (backend_) backend_->stopEffect(id);
    }
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop) {
    if (path.empty()) {
        record("playEffect (no file) -> none");
        engineLog("AudioEngine: no effect file given");
        return kInvalidEffectId;
    }
    std::string full = resolve(path);
    // Room is made before the new effect is added, so it can't be chosen as the one to drop.
    makeRoom();
    unsigned id = nextId();
    // Playing counts as loading: a later preloadEffect skips the backend, and unloadEffect knows
    // there is data to drop.
    loaded_.insert(path);
    effects_.push_back(Effect{id, path, loop, false});
    record("playEffect " + path + (loop ? " loop" : " once") + " -> " + std::to_string(id));
    if (backend_) backend_->playEffect(id, full, loop);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    record("stopEffect " + std::to_string(id));
    auto it = findLive(id);
    if (it == effects_.end()) return;
    // Erased first, so an effectFinished for this id arriving during the backend call finds
    // nothing.
    effects_.erase(it);
    if (backend_) backend_->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    record("pauseEffect " + std::to_string(id));
    auto it = findLive(id);
    if (it == effects_.end() || it->paused) return;
    it->paused = true;
    if (backend_) backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    record("resumeEffect " + std::to_string(id));
    auto it = findLive(id);
    if (it == effects_.end() || !it->paused) return;
    it->paused = false;
    if (backend_) backend_->resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    std::vector<Effect> old;
    // The list is emptied before the backend is called, so reports it sends back can't disturb the
    // loop.
    old.swap(effects_);
    if (backend_) {
        for (const Effect& e : old) backend_->stopEffect(e.id);
    }
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    for (Effect& e : effects_) {
        if (e.paused) continue;
        e.paused = true;
        if (backend_) backend_->pauseEffect(e.id);
    }
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    // Effects paused one by one through pauseEffect resume too, since the flag doesn't tell how it
    // was set.
    for (Effect& e : effects_) {
        if (!e.paused) continue;
        e.paused = false;
        if (backend_) backend_->resumeEffect(e.id);
    }
}

void AudioEngine::preloadEffect(const std::string& path) {
    record("preloadEffect " + path);
    if (path.empty()) return;
    std::string full = resolve(path);
    // A file already loaded is not handed to the backend twice.
    if (!loaded_.insert(path).second) return;
    if (backend_) backend_->preloadEffect(full);
}

void AudioEngine::unloadEffect(const std::string& path) {
    record("unloadEffect " + path);
    std::vector<unsigned> stopped;
    // Ids are collected while the entries are removed; the backend hears of them once the vector
    // is consistent again.
    auto keep = std::remove_if(effects_.begin(), effects_.end(), [&](const Effect& e) {
        if (e.path != path) return false;
        stopped.push_back(e.id);
        return true;
    });
    effects_.erase(keep, effects_.end());
    bool wasLoaded = loaded_.erase(path) != 0;
    if (!backend_) return;
    // Effects stop before their data is unloaded.
    for (unsigned id : stopped) backend_->stopEffect(id);
    if (wasLoaded) {
        // Looks the file up directly, not through resolve, so unloading a missing file logs
        // nothing.
        std::string full = FileUtils::getInstance().fullPathForFilename(path);
        backend_->unloadEffect(full.empty() ? path : full);
    }
}

void AudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume " + volumeText(volume));
    if (!clampVolume(volume, effectsVolume_)) return;
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::effectFinished(unsigned id) {
    auto it = findLive(id);
    if (it != effects_.end() && !it->loop) effects_.erase(it);
}

void AudioEngine::reset() {
    // With the backend gone first, the rest is cleared without any calls to it.
    backend_.reset();
    musicPath_.clear();
    musicState_ = MusicState::Stopped;
    musicLoop_ = false;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    effects_.clear();
    loaded_.clear();
    reportedMissing_.clear();
    callLog_.clear();
    observer_ = nullptr;
    // Ids start again at 1, so an id kept from before a reset may match a new effect.
    lastId_ = 0;
}

}  // namespace eng
