/*
 * Keeps the game's audio state in static members and turns calls into AudioEngine calls. A mute
 * flag is read from UserDefault when first asked for, then served from memory, and a change is
 * written through. s_volume0Mute decides what muting does: either the sound runs on at volume 0,
 * or it is paused and a new track waits for the unmute. Effects are found by key in one list and
 * played from the path at the same index of another.
 */
#include "audio/NQUtils.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace {

constexpr const char* kMusicMuteKey = "isBGMusicMute";
constexpr const char* kEffectMuteKey = "isEffectMute";

eng::AudioEngine& audio() { return eng::AudioEngine::getInstance(); }

// The store is asked only while the cache holds -1. A key it lacks reads as 0, so sound starts out
// unmuted, and only 1 counts as muted.
bool readFlag(int& cache, const char* key) {
    if (cache == -1) cache = eng::UserDefault::getInstance().getIntegerForKey(key, 0);
    return cache == 1;
}

// False when the cache already holds the value; a cache never read always differs.
bool writeFlag(int& cache, const char* key, bool value) {
    const int v = value ? 1 : 0;
    if (cache == v) return false;
    cache = v;
    eng::UserDefault& store = eng::UserDefault::getInstance();
    store.setIntegerForKey(key, v);
    store.flush();
    return true;
}

}  // namespace

int NQUtils::s_bgMusicMute = -1;
int NQUtils::s_effectMute = -1;
bool NQUtils::s_volume0Mute = true;
float NQUtils::s_bgMusicVolume = 1.0f;
bool NQUtils::s_bgMusicChanged = true;
bool NQUtils::s_bgMusicIsPlaying = false;
std::string NQUtils::s_currentBGMusic;
std::vector<std::string> NQUtils::s_effectKeyVector;
std::vector<std::string> NQUtils::s_effectVector;

bool NQUtils::getIsBGMusicMute() { return readFlag(s_bgMusicMute, kMusicMuteKey); }

bool NQUtils::getIsEffectMute() { return readFlag(s_effectMute, kEffectMuteKey); }

// A value equal to the cached flag returns before the engine is touched. Otherwise volume mode
// sets the volume to 0 or back to the remembered one, while pause mode pauses the track and later
// resumes it, or starts it from the beginning if s_bgMusicChanged is set.
void NQUtils::setIsBGMusicMute(bool mute) {
    if (!writeFlag(s_bgMusicMute, kMusicMuteKey, mute)) return;
    // Restored even with nothing playing: a track started after a stop and
    // an unmute would otherwise inherit the muted volume.
    if (!mute && s_volume0Mute) audio().setBackgroundMusicVolume(s_bgMusicVolume);
    if (!s_bgMusicIsPlaying) return;
    if (mute) {
        if (s_volume0Mute) {
            audio().setBackgroundMusicVolume(0.f);
        } else {
            audio().pauseBackgroundMusic();
        }
        // Lets a later unmute in pause mode resume the track. Choosing another track while muted,
        // or calling pauseSound, sets the flag again, and the unmute then starts afresh.
        s_bgMusicChanged = false;
    } else if (!s_volume0Mute) {
        if (s_bgMusicChanged) {
            audio().playBackgroundMusic(s_currentBGMusic.c_str(), true);
        } else {
            audio().resumeBackgroundMusic();
        }
    }
}

void NQUtils::setIsEffectMute(bool mute) {
    if (!writeFlag(s_effectMute, kEffectMuteKey, mute)) return;
    if (s_volume0Mute) {
        audio().setEffectsVolume(mute ? 0.f : 1.0f);
    } else if (mute) {
        audio().pauseAllEffects();
    } else {
        audio().resumeAllEffects();
    }
}

void NQUtils::setVolume0ToMute(bool volume0) { s_volume0Mute = volume0; }

void NQUtils::playBackgroundMusic(const char* path, float /*volume*/) {
    // Asking for the current track again leaves it alone instead of restarting it.
    // stopBackgroundMusic clears the path, so after a stop the same track can be started once
    // more.
    if (!path || s_currentBGMusic == path) return;
    // Recorded before the mute check, so that a track chosen while muted is the one the unmute
    // starts.
    s_currentBGMusic = path;
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = true;
    if (getIsBGMusicMute()) {
        if (!s_volume0Mute) return;  // unmuting starts it
        // The flag may have just come from the store, in which case nothing has silenced the
        // engine yet.
        audio().setBackgroundMusicVolume(0.f);
    }
    audio().playBackgroundMusic(path, true);
}

void NQUtils::stopBackgroundMusic() {
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic(false);
    s_bgMusicIsPlaying = false;
    s_currentBGMusic.clear();
}

void NQUtils::setBackgroundMusicVolume(float volume) {
    // Remembered even while muted by volume, where passing it on would make the silent track
    // heard; the unmute applies it.
    s_bgMusicVolume = volume;
    if (s_volume0Mute && getIsBGMusicMute()) return;
    audio().setBackgroundMusicVolume(volume);
}

float NQUtils::getBackgroundMusicVolume() { return s_bgMusicVolume; }

void NQUtils::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }

void NQUtils::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

// The path and s_bgMusicIsPlaying are kept, which lets resumeSound, or an unmute in pause mode,
// start the track again. The effects stopped here are not brought back.
void NQUtils::pauseSound() {
    s_bgMusicChanged = true;
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic(false);
    audio().stopAllEffects();
}

void NQUtils::resumeSound() {
    if (getIsBGMusicMute() && !s_volume0Mute) return;
    if (s_currentBGMusic.empty()) return;
    audio().playBackgroundMusic(s_currentBGMusic.c_str(), true);
}

unsigned NQUtils::playEffect(const char* key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

unsigned NQUtils::playEffectForce(const char* key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

// While muted, pause mode refuses the effect, but volume mode plays it silently and the caller
// still gets the engine's id for it.
unsigned NQUtils::playEffectByIndex(int index, bool loop, float volume) {
    if (getIsEffectMute()) {
        if (!s_volume0Mute) return kNoEffect;
        audio().setEffectsVolume(0.f);
    }
    return playEffectForceByIndex(index, loop, volume);
}

unsigned NQUtils::playEffectForceByIndex(int index, bool loop, float /*volume*/) {
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) return kNoEffect;
    return audio().playEffect(s_effectVector[static_cast<std::size_t>(index)].c_str(), loop);
}

void NQUtils::stopEffect(unsigned id) { audio().stopEffect(id); }

void NQUtils::pauseEffect(unsigned id) { audio().pauseEffect(id); }

void NQUtils::resumeEffect(unsigned id) { audio().resumeEffect(id); }

void NQUtils::stopAllEffect() { audio().stopAllEffects(); }

void NQUtils::pauseAllEffect() { audio().pauseAllEffects(); }

void NQUtils::resumeAllEffect() { audio().resumeAllEffects(); }

void NQUtils::releaseEffect(const char* path) {
    if (path) audio().unloadEffect(path);
}

void NQUtils::releaseEffectByKey(const char* key) {
    const std::string path = getEffectFileNameByKey(key);
    if (!path.empty()) audio().unloadEffect(path.c_str());
}

// For example, sfx/click.mp3 gives click. In sfx.d/click the last dot, at 3, lies before the
// name's start at 6, so it is no extension and the whole name is kept.
std::string NQUtils::getEffectKeyByFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start) return path.substr(start);
    return path.substr(start, dot - start);
}

int NQUtils::getEffectIndexByKey(const char* key) {
    if (!key) return -1;
    auto it = std::find(s_effectKeyVector.begin(), s_effectKeyVector.end(), key);
    if (it == s_effectKeyVector.end()) return -1;
    return static_cast<int>(it - s_effectKeyVector.begin());
}

std::string NQUtils::getEffectFileNameByKey(const char* key) {
    const int index = getEffectIndexByKey(key);
    if (index < 0 || index >= static_cast<int>(s_effectVector.size())) return "";
    return s_effectVector[static_cast<std::size_t>(index)];
}

void NQUtils::addEffect(const char* key, const char* path) {
    if (!key || !path) return;
    if (!eng::FileUtils::getInstance().isFileExist(path)) {
        eng::engineLog("WARNING addEffect: Not found sound file: %s", path);
        return;
    }
    s_effectKeyVector.emplace_back(key);
    s_effectVector.emplace_back(path);
}

void NQUtils::addEffect(const char* path) {
    if (!path) return;
    addEffect(getEffectKeyByFileName(path).c_str(), path);
}

void NQUtils::addEffectOnce(const char* path) {
    if (!path) return;
    // Compares keys, not paths: once a/click.mp3 is registered, b/click.wav is skipped, as both
    // give click.
    const std::string key = getEffectKeyByFileName(path);
    if (getEffectIndexByKey(key.c_str()) == -1) addEffect(key.c_str(), path);
}

void NQUtils::clearAllEffectExcept(const std::vector<std::string>& keep) {
    // Keys go with the path at the same position, so the lists stay parallel
    // whatever key a path was registered under.
    std::size_t i = 0;
    while (i < s_effectVector.size()) {
        const std::string& path = s_effectVector[i];
        if (std::find(keep.begin(), keep.end(), path) != keep.end()) {
            ++i;
            continue;
        }
        // Unloading comes before the erase because path refers into the list. After an erase i
        // stays put, since the next entry has moved into its place.
        audio().unloadEffect(path.c_str());
        if (i < s_effectKeyVector.size()) s_effectKeyVector.erase(s_effectKeyVector.begin() + static_cast<long>(i));
        s_effectVector.erase(s_effectVector.begin() + static_cast<long>(i));
    }
}

void NQUtils::clearEffect() { clearAllEffectExcept(std::vector<std::string>()); }

void NQUtils::clearAllEffect() { clearAllEffectExcept(std::vector<std::string>()); }

// The store and the engine are not touched. With the flags at -1, the next getter reads the stored
// values again.
void NQUtils::reset() {
    s_bgMusicMute = -1;
    s_effectMute = -1;
    s_volume0Mute = true;
    s_bgMusicVolume = 1.0f;
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = false;
    s_currentBGMusic.clear();
    s_effectKeyVector.clear();
    s_effectVector.clear();
}
