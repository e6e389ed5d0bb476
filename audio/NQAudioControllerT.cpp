/*
 * Plays sounds by key from a configuration table. play checks the blockers, loads the key's files,
 * picks one and notes the play in the key's ConParam; tick then starts delayed sounds and stops
 * timed ones. conParams also marks which keys are loaded, fileUsers counts the uses of each file,
 * and lastFileIndex remembers the last choice for the modes that need it. Background music shares
 * the table and the choice of file but has no ConParam and no timing.
 */
#include "audio/NQAudioControllerT.h"

#include "audio/SoundTemplate.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"

namespace {

void logMissingKey(const std::string& key) {
    eng::engineLog("NQAudioControllerT ____ Can not find key: [%s] ", key.c_str());
}

}  // namespace

template <class T>
NQAudioControllerT<T>::NQAudioControllerT() {
    makePermanent();
    // The global controller is destroyed at exit and unschedules its tick
    // then; asking for the director first makes it outlive the controller.
    eng::Director::getInstance();
}

template <class T>
NQAudioControllerT<T>::~NQAudioControllerT() {
    // The tick is scheduled by the first play, so a controller that never played has nothing to
    // take back.
    if (tickScheduled) {
        eng::Director::getInstance().getScheduler().unschedule(
            eng::scheduleSelector(&NQAudioControllerT::tick), this);
        tickScheduled = false;
    }
    conParams.clear();
    fileUsers.clear();
    lastFileIndex.clear();
}

// InitData runs before each lookup so that the table can follow a change of language. The row
// belongs to the table, which may be rebuilt, so the pointer is for use at once and is not to be
// kept.
template <class T>
T* NQAudioControllerT<T>::findRow(const std::string& key) {
    T::InitData();
    return ConfigDataTemplate<T>::getData(key);
}

template <class T>
unsigned int NQAudioControllerT<T>::play(const std::string& key) {
    if (!hasSoundKey(key)) {
        logMissingKey(key);
        return kNoSound;
    }
    T* row = findRow(key);
    return play(key, row->duration, row->delay, row->loop, row, row->volume);
}

template <class T>
unsigned int NQAudioControllerT<T>::play(const std::string& key, float duration, float delay, bool loop,
                                         T* row, float volume) {
    eng::Scheduler& scheduler = eng::Director::getInstance().getScheduler();
    const eng::SEL_SCHEDULE step = eng::scheduleSelector(&NQAudioControllerT::tick);
    if (!tickScheduled) {
        // Seeded once, at the first play. Seeding by the second at each play would repeat the same
        // choice within one second.
        eng::Random::srand(static_cast<unsigned>(eng::Clock::secondsSinceEpoch()));
        scheduler.schedule(step, this, 0.1f, eng::kRepeatForever, 0.f, false);
        tickScheduled = true;
    } else if (!scheduler.isScheduled(step, this)) {
        // A director reset (tests, a host restart) drops every timer; without
        // the step, timed keys would block for ever.
        scheduler.schedule(step, this, 0.1f, eng::kRepeatForever, 0.f, false);
    }
    if (!row) {
        row = findRow(key);
        if (!row) {
            logMissingKey(key);
            return kNoSound;
        }
    }
    // Splitting an empty text yields one empty name, so the check saves a pointless lookup. The
    // blockers are tested before anything of this key is changed, so a refused play leaves its
    // running state alone.
    if (!row->blockers.empty()) {
        std::vector<std::string> blockers;
        split(row->blockers, ",", blockers);
        for (const std::string& blocker : blockers) {
            // Only a sound with a duration can block, and only while it sounds. One still waiting
            // for its delay does not block, and one with duration 0 is marked done as soon as it
            // starts.
            const ConParam* cp = findConParam(blocker);
            // A paused blocker still blocks.
            if (cp && cp->state == ConParam::kSounding) return kNoSound;
        }
    }

    // Has to come before getFreeConParam below: that call makes the key's entry, and an existing
    // entry counts as already loaded.
    preloadOne(key, *row);
    const std::string path = getSoundFilePath(key, row);

    ConParam* cp = getFreeConParam(key);
    // A delay wins over a duration. Delay 0.5 and duration 2 first waits and then sounds; delay 0
    // and duration 2 sounds at once; with both 0 the sound starts and is not timed.
    cp->state = delay > 0.f ? ConParam::kWaitingDelay
                            : (duration > 0.f ? ConParam::kSounding : ConParam::kStartNow);
    cp->effectKey = NQUtils::getEffectKeyByFileName(path);
    cp->paused = false;
    cp->loop = loop;
    cp->duration = duration;
    cp->delay = delay;
    cp->volume = volume;

    // An earlier effect of the same key is left to run untracked.
    switch (cp->state) {
        // Without a duration tick never stops the sound, so a looping one goes on until something
        // else stops it.
        case ConParam::kStartNow:
            cp->soundId = NQUtils::playEffect(cp->effectKey.c_str(), loop, volume);
            cp->state = ConParam::kDone;
            return cp->soundId;
        case ConParam::kSounding:
            cp->soundId = NQUtils::playEffect(cp->effectKey.c_str(), loop, volume);
            return cp->soundId;
        // A delayed sound has no id of its own yet. What comes back is the id of the key's
        // previous effect, or the initial -1 as an unsigned number if there was none.
        default:
            return cp->soundId;
    }
}

template <class T>
void NQAudioControllerT<T>::playBackgroundMusic(const std::string& key, float volume) {
    if (!hasSoundKey(key)) {
        logMissingKey(key);
        return;
    }
    T* row = findRow(key);
    // Exactly -1 stands for the table's volume; other values are passed on unchanged.
    if (volume == -1.f) volume = row->volume;
    const std::string path = getSoundFilePath(key, row);
    NQUtils::playBackgroundMusic(path.c_str(), volume);
}

// Picks one of the row's files, separated by colons, by its play mode. "Order" and
// "NoRepetitionRandom" remember their choice for each key, and other modes draw freely each time.
// Without a row the path is empty.
template <class T>
std::string NQAudioControllerT<T>::getSoundFilePath(const std::string& key, T* row) {
    if (!row) row = findRow(key);
    if (!row) return "";

    std::vector<std::string> items;
    split(row->files, ":", items);
    // At least 1, since split returns one piece even for an empty text; the remainders below never
    // divide by zero.
    const std::size_t n = items.size();
    // A negative number would turn into a large unsigned one, and the remainder still falls inside
    // the list.
    const std::size_t r = static_cast<std::size_t>(eng::Random::rand());
    const std::string& candidate = items[r % n];

    auto last = lastFileIndex.find(key);
    if (row->playMode == "Order") {
        if (last == lastFileIndex.end()) {
            lastFileIndex[key] = 0;
            return items[0];
        }
        int next = last->second + 1;
        // Three files are played as 0, 1, 2, 0. The test also covers a remembered index that lies
        // beyond a list that has become shorter.
        if (next < 0 || static_cast<std::size_t>(next) >= n) next = 0;
        last->second = next;
        return items[static_cast<std::size_t>(next)];
    }
    if (row->playMode == "NoRepetitionRandom") {
        if (last == lastFileIndex.end()) {
            lastFileIndex[key] = static_cast<int>(r % n);
            return candidate;
        }
        // With a single file there is nothing else to choose, and the remainder by n - 1 below
        // would divide by zero.
        if (n < 2) return candidate;
        std::vector<int> others;
        for (std::size_t i = 0; i < n; ++i) {
            if (static_cast<int>(i) != last->second) others.push_back(static_cast<int>(i));
        }
        const std::size_t s = static_cast<std::size_t>(eng::Random::rand());
        // Draws among the files other than the last one. With three files and 1 played last,
        // others holds 0 and 2; a draw of 5 gives 5 % 2 = 1 and so file 2.
        last->second = others[s % (n - 1)];
        return items[static_cast<std::size_t>(last->second)];
    }
    return candidate;
}

template <class T>
void NQAudioControllerT<T>::preloadOne(const std::string& key) {
    if (T* row = findRow(key)) {
        preloadOne(key, *row);
    } else if (!findConParam(key)) {
        // A key without a row still gets an entry, with no files loaded for it.
        getFreeConParam(key);
    }
}

// Loads the files of a key once; the entry made here lets later calls return at the top.
template <class T>
void NQAudioControllerT<T>::preloadOne(const std::string& key, const T& row) {
    if (findConParam(key)) return;
    getFreeConParam(key);
    std::vector<std::string> paths;
    split(row.files, ":", paths);
    for (const std::string& path : paths) {
        auto it = fileUsers.find(path);
        if (it == fileUsers.end()) {
            // A file shared by several keys is loaded for the first one only. Two keys naming the
            // same path leave its count at 2.
            NQUtils::addEffect(path.c_str());
            it = fileUsers.emplace(path, 0).first;
        }
        ++it->second;
    }
}

template <class T>
ConParam* NQAudioControllerT<T>::getFreeConParam(const std::string& key) {
    // Makes the entry on first use and returns the same one from then on. The map owns it through
    // a unique_ptr, so callers keep no ownership.
    std::unique_ptr<ConParam>& cp = conParams[key];
    if (!cp) cp = std::make_unique<ConParam>();
    return cp.get();
}

// Each character of separators cuts by itself. Empty pieces are kept, so "a::b" cut at ":" gives
// "a", "" and "b". Spaces are kept too, and a blocker list written "a, b" would look for " b".
template <class T>
void NQAudioControllerT<T>::split(const std::string& text, const std::string& separators,
                                  std::vector<std::string>& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (separators.find(text[i]) != std::string::npos) {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(text.substr(start));
}

// Runs about every 0.1 s, so delays and durations end on a tick and not to the exact moment.
// Finished entries stay in the map, because they also mark their keys as loaded.
template <class T>
void NQAudioControllerT<T>::tick(float dt) {
    for (auto& entry : conParams) {
        ConParam& cp = *entry.second;
        // A paused key loses neither delay nor duration and resumes with what was left.
        if (cp.paused) continue;
        if (cp.state == ConParam::kWaitingDelay) {
            cp.delay -= dt;
            if (cp.delay <= 0.f) {
                cp.soundId = NQUtils::playEffect(cp.effectKey.c_str(), cp.loop, cp.volume);
                // The duration starts to run down with the next tick, not with the one that
                // started the sound.
                cp.state = cp.duration <= 0.f ? ConParam::kDone : ConParam::kSounding;
            }
        } else if (cp.state == ConParam::kSounding) {
            cp.duration -= dt;
            // With steps of 0.1 a duration of 0.25 goes to 0.15, 0.05 and -0.05, and the sound is
            // stopped on the third tick.
            if (cp.duration < 0.f) {
                NQUtils::stopEffect(cp.soundId);
                cp.state = ConParam::kDone;
            }
        }
    }
}

// The member bodies are visible only in this source and the header declares the instance extern,
// so the code for SoundTemplate is produced here. Another table type would need its own line.
template class NQAudioControllerT<SoundTemplate>;
