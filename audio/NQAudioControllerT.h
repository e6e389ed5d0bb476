#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/ConParam.h"
#include "audio/ConfigDataTemplate.h"
#include "audio/NQUtils.h"
#include "engine/base/Ref.h"

// Plays sounds by key from a configuration table of rows T: blocking keys,
// the row's play mode, delayed starts and timed stops on a 0.1 s tick.
// Lives in static or automatic storage; the scheduler holds it as a plain
// target.
template <class T>
class NQAudioControllerT : public eng::Ref {
public:
    static constexpr unsigned int kNoSound = static_cast<unsigned int>(-1);

    NQAudioControllerT();
    ~NQAudioControllerT() override;

    // The effect id, or kNoSound for a key the table lacks or that is blocked.
    unsigned int play(const std::string& key);
    // row may be null; it is then looked up.
    unsigned int play(const std::string& key, float duration, float delay, bool loop, T* row, float volume);
    // volume -1 takes the row's volume.
    void playBackgroundMusic(const std::string& key, float volume);
    std::string getSoundFilePath(const std::string& key, T* row);

    // Registers the key's files on its first play.
    void preloadOne(const std::string& key);
    ConParam* getFreeConParam(const std::string& key);
    // Pieces between any of the separators; always at least one.
    static void split(const std::string& text, const std::string& separators,
                      std::vector<std::string>& out);

    void tick(float dt);

    bool hasSoundKey(const std::string& key) {
        T::InitData();
        return ConfigDataTemplate<T>::mapdata.count(key) != 0;
    }
    bool isSoundPlaying(const std::string& key) const {
        const ConParam* cp = findConParam(key);
        return cp && cp->state == ConParam::kSounding && !cp->paused;
    }
    // Ends every keyed sound and every other effect too.
    void stopAllSounds() {
        for (auto& entry : conParams) {
            entry.second->paused = false;
            entry.second->state = ConParam::kDone;
        }
        NQUtils::stopAllEffect();
    }
    // Freezes the countdowns of every keyed sound.
    void pauseAllSounds() {
        for (auto& entry : conParams) entry.second->paused = true;
    }
    void resumeAllSounds() {
        for (auto& entry : conParams) entry.second->paused = false;
    }

    // Null for a key that never played.
    const ConParam* findConParam(const std::string& key) const {
        auto it = conParams.find(key);
        return it == conParams.end() ? nullptr : it->second.get();
    }
    // How many keys have used a file; 0 for a file never registered here.
    int fileUserCount(const std::string& path) const {
        auto it = fileUsers.find(path);
        return it == fileUsers.end() ? 0 : it->second;
    }
    bool isTickScheduled() const { return tickScheduled; }

private:
    T* findRow(const std::string& key);
    void preloadOne(const std::string& key, const T& row);

    std::map<std::string, std::unique_ptr<ConParam>> conParams;
    std::map<std::string, int> fileUsers;
    std::map<std::string, int> lastFileIndex;
    bool tickScheduled = false;
};
