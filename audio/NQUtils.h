#pragma once

#include <string>
#include <type_traits>
#include <vector>

// The game's side of the audio module: the persisted mute flags, the current
// background track and the registry of effect files by key. Muting works by
// volume 0 (the default) or by pausing.
class NQUtils {
public:
    NQUtils() = delete;

    static constexpr unsigned kNoEffect = static_cast<unsigned>(-1);

    // Mute flags, read once from the store and written through with a flush.
    static bool getIsBGMusicMute();
    static bool getIsEffectMute();
    static void setIsBGMusicMute(bool mute);
    static void setIsEffectMute(bool mute);
    static void setVolume0ToMute(bool volume0);

    // Background music. volume is accepted for the callers' sake; the module's
    // music volume is what plays.
    static void playBackgroundMusic(const char* path, float volume);
    static void stopBackgroundMusic();
    static void setBackgroundMusicVolume(float volume);
    static float getBackgroundMusicVolume();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    // Stops the music and every effect; resumeSound starts the track afresh.
    static void pauseSound();
    static void resumeSound();

    // Effects by registry key or index; kNoEffect when nothing was played.
    static unsigned playEffect(const char* key, bool loop, float volume);
    static unsigned playEffectForce(const char* key, bool loop, float volume);
    static unsigned playEffectByIndex(int index, bool loop, float volume);
    static unsigned playEffectForceByIndex(int index, bool loop, float volume);
    static void stopEffect(unsigned id);
    static void pauseEffect(unsigned id);
    static void resumeEffect(unsigned id);
    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    static void releaseEffect(const char* path);
    static void releaseEffectByKey(const char* key);

    // Registry: parallel lists of keys and paths in registration order.
    static std::string getEffectKeyByFileName(const std::string& path);
    static int getEffectIndexByKey(const char* key);
    static std::string getEffectFileNameByKey(const char* key);
    static void addEffect(const char* key, const char* path);
    static void addEffect(const char* path);
    static void addEffectOnce(const char* path);
    static void clearAllEffectExcept(const std::vector<std::string>& keep);
    // The keep list runs up to the first null argument. A template rather
    // than C varargs, so a list without the closing null is still safe.
    template <class... More>
    static void clearAllEffectExcept(const char* first, More... more) {
        static_assert((std::is_convertible_v<More, const char*> && ...), "paths only");
        std::vector<std::string> keep;
        for (const char* path : {first, static_cast<const char*>(more)...}) {
            if (!path) break;
            keep.emplace_back(path);
        }
        clearAllEffectExcept(keep);
    }
    static void clearEffect();
    static void clearAllEffect();

    // Back to the state of program start (host restart, tests).
    static void reset();

private:
    static int s_bgMusicMute;  // -1 until read from the store
    static int s_effectMute;
    static bool s_volume0Mute;
    static float s_bgMusicVolume;
    static bool s_bgMusicChanged;  // the track must start afresh rather than resume
    static bool s_bgMusicIsPlaying;
    static std::string s_currentBGMusic;
    static std::vector<std::string> s_effectKeyVector;
    static std::vector<std::string> s_effectVector;
};
