/*
 * Music and effect calls pass through here to the audio engine, filtered by two mute flags that
 * are cached from the user defaults. Muting works in one of two ways, chosen by s_volume0Mute:
 * sound keeps running at volume zero, or it is paused. The current track, its volume and two state
 * flags are remembered so that unmuting can restore, resume or restart the music. Effects are
 * first registered under a key, then found by key or index and played from the stored path.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/storage/UserDefault.h"
#include "platform/RXUtils.h"

// -1 means not read yet; readFlag then fetches the stored value, with 0 as the default.
int RXUtils::s_bgMusicMute = -1;
int RXUtils::s_effectMute = -1;
bool RXUtils::s_volume0Mute = true;
float RXUtils::s_bgMusicVolume = 1.0f;
// Used when unmuting in pause mode: true means the track has to be played from its start, false
// means the engine holds it paused and it can be resumed.
bool RXUtils::s_bgMusicChanged = true;
// Means a track was requested and not stopped through stopBackgroundMusic. Muting, pausing and
// pauseMusic leave it true, which is how resumeMusic knows there is something to play again.
bool RXUtils::s_bgMusicIsPlaying = false;
std::string RXUtils::s_currentBGMusic;
std::vector<std::string> RXUtils::s_effectKeyVector;
std::vector<std::string> RXUtils::s_effectVector;

namespace {

eng::AudioEngine& audio() { return eng::AudioEngine::getInstance(); }

int readFlag(int& cache, const char* key) {
    if (cache == -1) cache = eng::UserDefault::getInstance().getIntegerForKey(key, 0);
    return cache;
}

// Writes through with a flush; false when the flag already had that value.
bool writeFlag(int& cache, const char* key, bool mute) {
    int value = mute ? 1 : 0;
    // An unread cache of -1 equals neither 0 nor 1, so a first call goes through to the store.
    if (cache == value) return false;
    cache = value;
    eng::UserDefault::getInstance().setIntegerForKey(key, value);
    eng::UserDefault::getInstance().flush();
    return true;
}

// The text after the last "/" up to the last "." behind it.
std::string baseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    // "sfx/jump.wav" gives "jump". In "v1.2/jump" the last dot lies before the name starts, so it
    // is ignored and the result is again "jump".
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start) return path.substr(start);
    return path.substr(start, dot - start);
}

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

// Changes the mode for later calls only; sound that is already muted is not touched.
void RXUtils::setVolume0ToMute(bool volume0) { s_volume0Mute = volume0; }

bool RXUtils::getIsBGMusicMute() { return readFlag(s_bgMusicMute, "isBGMusicMute") == 1; }

bool RXUtils::getIsEffectMute() { return readFlag(s_effectMute, "isEffectMute") == 1; }

void RXUtils::setIsBGMusicMute(bool mute) {
    if (!writeFlag(s_bgMusicMute, "isBGMusicMute", mute)) return;
    if (!s_bgMusicIsPlaying) return;
    if (mute) {
        if (s_volume0Mute) {
            audio().setBackgroundMusicVolume(0.0f);
        } else {
            audio().pauseBackgroundMusic();
        }
        // The paused track is still the current one, so unmuting resumes it. If another track is
        // requested while muted, playBackgroundMusic sets the flag to true again and unmuting
        // starts that new track instead.
        s_bgMusicChanged = false;
    } else if (s_volume0Mute) {
        audio().setBackgroundMusicVolume(s_bgMusicVolume);
    } else if (s_bgMusicChanged) {
        audio().playBackgroundMusic(s_currentBGMusic, true);
    } else {
        audio().resumeBackgroundMusic();
    }
}

void RXUtils::setIsEffectMute(bool mute) {
    if (!writeFlag(s_effectMute, "isEffectMute", mute)) return;
    if (mute) {
        if (s_volume0Mute) {
            audio().setEffectsVolume(0.0f);
        } else {
            audio().pauseAllEffects();
        }
    } else if (s_volume0Mute) {
        audio().setEffectsVolume(1.0f);
    } else {
        audio().resumeAllEffects();
    }
}

void RXUtils::setBackgroundMusicVolume(float volume) {
    // Recorded even while muted, so that setIsBGMusicMute can apply the latest volume when the
    // music comes back.
    s_bgMusicVolume = volume;
    if (s_volume0Mute && getIsBGMusicMute()) return;
    audio().setBackgroundMusicVolume(volume);
}

float RXUtils::getBackgroundMusicVolume() { return s_bgMusicVolume; }

void RXUtils::playBackgroundMusic(const char* path) {
    // Unlike the game's wrapper: the same track again starts it afresh.
    s_currentBGMusic = text(path);
    s_bgMusicChanged = true;
    s_bgMusicIsPlaying = true;
    if (getIsBGMusicMute()) {
        // In pause mode a muted track is only remembered, and unmuting starts it. In zero-volume
        // mode it runs silently, with the volume lowered before playback begins.
        if (!s_volume0Mute) return;
        audio().setBackgroundMusicVolume(0.0f);
    }
    audio().playBackgroundMusic(s_currentBGMusic, true);
}

void RXUtils::stopBackgroundMusic() {
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic(false);
    s_bgMusicIsPlaying = false;
}

void RXUtils::pauseBackgroundMusic() { audio().pauseBackgroundMusic(); }

void RXUtils::resumeBackgroundMusic() { audio().resumeBackgroundMusic(); }

void RXUtils::pauseMusic() {
    // The music is stopped rather than paused, so it can't be resumed. The flag is set ahead of
    // the mute test so that a later unmute plays the track from the start in either case.
    s_bgMusicChanged = true;
    if (getIsBGMusicMute()) return;
    if (s_bgMusicIsPlaying) audio().stopBackgroundMusic(false);
    audio().stopAllEffects();
}

void RXUtils::resumeMusic() {
    if (getIsBGMusicMute() || !s_bgMusicIsPlaying) return;
    audio().playBackgroundMusic(s_currentBGMusic, true);
}

unsigned RXUtils::playEffect(const char* key, bool loop) { return playEffectByIndex(getEffectIndexByKey(key), loop); }

unsigned RXUtils::playEffectForce(const char* key, bool loop) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop);
}

unsigned RXUtils::playEffectByIndex(int index, bool loop) {
    if (getIsEffectMute()) {
        // In pause mode a muted effect is not started at all; in zero-volume mode it plays
        // silently and the caller still gets the engine's result.
        if (!s_volume0Mute) return kNoEffect;
        audio().setEffectsVolume(0.0f);
    }
    return playEffectForceByIndex(index, loop);
}

unsigned RXUtils::playEffectForceByIndex(int index, bool loop) {
    // A failed key lookup arrives here as -1 and ends as kNoEffect.
    if (index < 0 || static_cast<std::size_t>(index) >= s_effectVector.size()) return kNoEffect;
    return audio().playEffect(s_effectVector[static_cast<std::size_t>(index)], loop);
}

void RXUtils::addEffect(const char* key, const char* path) {
    // No existence test here: the audio module has its say when it loads.
    s_effectKeyVector.push_back(text(key));
    s_effectVector.push_back(text(path));
    audio().preloadEffect(s_effectVector.back());
}

void RXUtils::addEffect(const char* path) {
    std::string p = text(path);
    addEffect(baseName(p).c_str(), p.c_str());
}

void RXUtils::addEffectOnce(const char* path) {
    std::string p = text(path);
    std::string key = baseName(p);
    // The test is on the base name, not the path: after "a/hit.wav", a call with "b/hit.wav" adds
    // nothing.
    if (getEffectIndexByKey(key.c_str()) == -1) addEffect(key.c_str(), p.c_str());
}

// Only the engine's sound is unloaded. The list entry stays, so indexes already handed out keep
// their meaning.
void RXUtils::releaseEffect(const char* path) { audio().unloadEffect(text(path)); }

int RXUtils::getEffectIndexByKey(const char* key) {
    std::string k = text(key);
    // Keys and paths grow together; never look past either list.
    std::size_t n = std::min(s_effectKeyVector.size(), s_effectVector.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (s_effectKeyVector[i] == k) return static_cast<int>(i);
    }
    return -1;
}

void RXUtils::stopEffect(unsigned id) { audio().stopEffect(id); }

void RXUtils::stopAllEffect() { audio().stopAllEffects(); }

void RXUtils::clearEffect() {
    // Unloading needs the paths, so it comes before the lists are emptied. Indexes obtained
    // earlier are no longer valid afterwards.
    for (const std::string& path : s_effectVector) audio().unloadEffect(path);
    s_effectKeyVector.clear();
    s_effectVector.clear();
}

// Resets this wrapper's memory only: the engine gets no call and the store keeps its flags, which
// are read again on next use.
void RXUtils::resetAudio() {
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
