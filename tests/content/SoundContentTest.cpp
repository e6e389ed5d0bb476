/*
 * Tests the listed sounds from three sides: against the way the sound table plays them, through
 * writing and decoding them, and against one another. The helpers at the top turn the content list
 * and the table into plain containers, and Mixer wraps SDL_mixer so that real files can be decoded
 * without a sound device. Files are written to temporary directories first and decoded from there,
 * and a Mixer must be open before its static functions are used.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ContentList.h"
#include "SoundPlaceholder.h"
#include "Writers.h"
#include "audio/ConfigDataTemplate.h"
#include "audio/SoundTemplate.h"
#include "support/TempDir.h"

using testsupport::readFile;

namespace {

std::vector<content::Entry> listedSounds() {
    content::ParseResult list = content::parseContentList(readFile(SALON_CONTENT_LIST));
    std::vector<content::Entry> sounds;
    for (const content::Entry& e : list.entries)
        if (e.kind == "sound") sounds.push_back(e);
    return sounds;
}

// What the game plays each listed file as: "music", "hum" (an effect that
// loops) or "" (a one-shot).
std::map<std::string, std::set<std::string>> tableUses() {
    std::map<std::string, std::set<std::string>> uses;
    // The table is loaded before mapdata is read.
    SoundTemplate::InitData();
    for (const auto& [key, row] : ConfigDataTemplate<SoundTemplate>::mapdata) {
        // The key's prefix is tested before the loop flag, so a "BGM:" row counts as music whether
        // or not it loops.
        const std::string use = key.rfind("BGM:", 0) == 0 ? "music" : row->loop ? "hum" : "";
        std::stringstream files(row->files);
        std::string f;
        // A row may name several files separated by colons, and each gets the row's use. A file
        // named by rows of different kinds ends up with more than one use in its set.
        while (std::getline(files, f, ':'))
            if (!f.empty()) uses[f].insert(use);
    }
    return uses;
}

// "sound/game3_012.mp3" -> "game3_"
std::string family(const std::string& path) {
    // Without a slash, find_last_of returns npos, and adding 1 wraps it to 0, so the whole string
    // is kept.
    std::string stem = path.substr(path.find_last_of('/') + 1);
    // Only trailing digits go: in "game3_012" the underscore stops the loop, so the 3 stays part
    // of the family.
    stem = stem.substr(0, stem.find('.'));
    while (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem.back()))) stem.pop_back();
    return stem;
}

// Decodes through the mixer the window plays with, on SDL's silent driver.
class Mixer {
public:
    Mixer() {
        // SDL picks its driver when the audio subsystem starts, so the hint has to come first. The
        // override priority makes it win over an SDL_AUDIODRIVER environment variable.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        Mix_Init(MIX_INIT_MP3);
        open_ = Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) == 0;
    }
    ~Mixer() {
        // Teardown runs in the reverse order of the constructor, and the device is closed only if
        // it was opened.
        if (open_) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool open() const { return open_; }

    struct Decoded {
        bool ok = false;
        int peak = 0;
    };
    // Needs an open mixer: Mix_LoadWAV converts the file to the device's format, which is why the
    // buffer can be read as signed 16-bit samples. A file that fails to load returns with ok
    // false.
    static Decoded decode(const std::string& file) {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) return d;
        const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::size_t count = chunk->alen / sizeof(std::int16_t);
        // Widened to int because -32768 has no positive counterpart in 16 bits; the peak can
        // therefore reach 32768.
        for (std::size_t i = 0; i < count; ++i) d.peak = std::max(d.peak, std::abs(static_cast<int>(samples[i])));
        d.ok = true;
        Mix_FreeChunk(chunk);
        return d;
    }

    // As a track: the length the stream says it has.
    static double length(const std::string& file) {
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        // A negative length cannot match a voice's length, so a load failure also fails the
        // caller's comparison.
        if (!music) return -1;
        const double seconds = Mix_MusicDuration(music);
        Mix_FreeMusic(music);
        return seconds;
    }

    static constexpr int kRate = 44100;

private:
    bool open_ = false;
};

}  // namespace

TEST(SoundContent, MusicAndLoopingEffectsAreMarkedAsTheGamePlaysThem) {
    std::map<std::string, std::string> tone;
    for (const content::Entry& e : listedSounds()) tone[e.path] = e.get("tone");
    // Goes from the table to the list, so a listed sound that no row plays is not examined here.
    for (const auto& [file, uses] : tableUses()) {
        ASSERT_EQ(uses.size(), 1u) << file << " is played in more than one way";
        ASSERT_TRUE(tone.count(file)) << file;
        // A one-shot's use is the empty string, so its tone has to be empty as well.
        EXPECT_EQ(tone[file], *uses.begin()) << file;
    }
}

TEST(SoundContent, EveryListedSoundDecodesAudiblyAndTwoRunsGiveTheSameBytes) {
    const std::vector<content::Entry> sounds = listedSounds();
    testsupport::TempDir first("salon-sound"), second("salon-sound");
    for (const content::Entry& e : sounds) {
        std::string error;
        ASSERT_TRUE(content::writeSound(e, first.path(), error)) << e.path << ": " << error;
        ASSERT_TRUE(content::writeSound(e, second.path(), error)) << e.path << ": " << error;
        EXPECT_EQ(first.read(e.path), second.read(e.path)) << e.path;
    }

    Mixer mixer;
    ASSERT_TRUE(mixer.open()) << Mix_GetError();
    for (const content::Entry& e : sounds) {
        const Mixer::Decoded d = Mixer::decode(first.file(e.path));
        ASSERT_TRUE(d.ok) << e.path << ": " << Mix_GetError();
        EXPECT_GT(d.peak, 3000) << e.path << " is silent";
        // The encoder's padding is dropped on decoding, so a loop comes
        // round on time.
        content::SoundVoice voice;
        std::string error;
        ASSERT_TRUE(content::describeSound(e, voice, error)) << e.path;
        // Eight notes of 0.25 s must give 2 s to within a millisecond. One spare MP3 frame of 1152
        // samples would add about 26 ms at 44.1 kHz and fail.
        EXPECT_NEAR(Mixer::length(first.file(e.path)), voice.noteSeconds * static_cast<double>(voice.notes.size()),
                    0.001)
            << e.path;
    }
}

TEST(SoundContent, EffectsOfOneFamilyNeverSoundAlike) {
    std::map<std::string, std::map<std::pair<std::vector<double>, double>, std::string>> seen;
    for (const content::Entry& e : listedSounds()) {
        content::SoundVoice voice;
        std::string error;
        ASSERT_TRUE(content::describeSound(e, voice, error)) << e.path << ": " << error;
        if (voice.kind != content::SoundVoice::Kind::Effect) continue;
        // emplace leaves an existing key alone, so on a clash the iterator points at the earlier
        // file, which the message names. Two effects clash only when their notes and note length
        // are exactly equal.
        auto [it, fresh] = seen[family(e.path)].emplace(std::make_pair(voice.notes, voice.noteSeconds), e.path);
        EXPECT_TRUE(fresh) << e.path << " sounds like " << it->second;
    }
    // Keeps the test from passing on an empty or nearly empty list: families enter the map only
    // through effects.
    EXPECT_GT(seen.size(), 10u);

    // The parser accepts the unknown tone as an ordinary attribute; it is describeSound that must
    // refuse it and name it in the error.
    content::ParseResult odd = content::parseContentList("sound sound/x.mp3 tone=loud");
    ASSERT_EQ(odd.entries.size(), 1u);
    content::SoundVoice voice;
    std::string error;
    EXPECT_FALSE(content::describeSound(odd.entries[0], voice, error));
    EXPECT_NE(error.find("unknown tone loud"), std::string::npos) << error;
}
