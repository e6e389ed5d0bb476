#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ContentList.h"

namespace content {

// What a placeholder sound sounds like. The entry's tone= picks music (a
// slow loop of a few notes) or hum (a steady drone that loops); without it
// the file is an effect: a short tone whose pitch, length and colour come
// from the file's name, so that two effects of one scene differ by ear.
struct SoundVoice {
    enum class Kind { Effect, Music, Hum };
    enum class Wave { Sine, Triangle, Soft };

    Kind kind = Kind::Effect;
    Wave wave = Wave::Sine;
    std::vector<double> notes;  // hertz, one after the other
    double noteSeconds = 0;
    // Effects: the steps of the file's pitch ladder and length table, which
    // differ for every numbered file of one family (say game3_001 to game3_080).
    int pitchStep = 0;
    int lengthStep = 0;
};

constexpr int kSoundSampleRate = 22050;

// False with a message for an unknown tone=.
bool describeSound(const Entry& e, SoundVoice& out, std::string& error);

// Mono 16-bit samples at kSoundSampleRate.
std::vector<std::int16_t> synthesizeSound(const SoundVoice& voice);

// One MP3 stream with its info frame; the same samples always give the same
// bytes. False with a message when the encoder refuses.
bool encodeMp3(const std::vector<std::int16_t>& samples, std::string& out, std::string& error);

}  // namespace content
