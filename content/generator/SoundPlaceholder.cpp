/*
 * Makes placeholder sounds whose pitch, length and colour come from a hash of the file's name or
 * path, so the same entry gives the same sound on each run. An entry is first turned into a voice,
 * a short list of note frequencies with one common length; the voice is rendered to 16-bit mono
 * samples, and these are encoded to MP3 in memory before anything is written. A failure in any
 * step stops the chain and leaves its reason in error.
 */
#include "SoundPlaceholder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <numbers>

#include "Writers.h"

namespace content {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Pentatonic steps from middle C: any two sound well one after the other.
double ladder(int step) {
    // Step 7 is one octave and entry 2, so 12 + 4 = 16 semitones and about 659 Hz. Steps must not
    // be negative, or the index would leave the table.
    static const int kSemitones[] = {0, 2, 4, 7, 9};
    const int octave = step / 5;
    const int semitones = 12 * octave + kSemitones[step % 5];
    return 261.63 * std::pow(2.0, semitones / 12.0);
}

// 16 and 5 share no factor; a change that gave them one would shorten the cycle of distinct pairs.
constexpr int kEffectPitches = 16;
constexpr int kEffectLengths = 5;

// Unsigned arithmetic wraps by definition, so the value is the same on each platform. Changing the
// hash changes the generated sounds.
std::uint32_t nameHash(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// "sound/game3_012.mp3" -> family "game3_", number 12.
void splitName(const std::string& path, std::string& family, int& number) {
    std::string stem = path.substr(path.find_last_of('/') + 1);
    // The stem ends at the first dot, so "a.b.mp3" gives "a".
    stem = stem.substr(0, stem.find('.'));
    std::size_t digits = stem.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
    family = stem.substr(0, digits);
    // At most six digits are read, which keeps std::stoi within int however long the number is. A
    // name without digits at its end counts as number 0.
    const std::string tail = stem.substr(digits, 6);
    number = tail.empty() ? 0 : std::stoi(tail);
}

void describeEffect(const std::string& path, SoundVoice& v) {
    std::string family;
    int number = 0;
    splitName(path, family, number);
    const std::uint32_t g = nameHash(family);
    // Pitch and length both step with the number, on cycles of 16 and 5:
    // the pair repeats only after 80 files of one family.
    v.pitchStep = static_cast<int>((static_cast<std::uint32_t>(number) + g) % kEffectPitches);
    // A different byte of the hash shifts the length cycle, so families with the same starting
    // pitch can still differ in length.
    v.lengthStep = static_cast<int>((static_cast<std::uint32_t>(number) + (g >> 8)) % kEffectLengths);
    // The family gives the colour and the figure: one note, or a pair up or down.
    v.wave = static_cast<SoundVoice::Wave>((g >> 24) % 3);
    const double pitch = ladder(v.pitchStep);
    switch ((g >> 16) % 3) {
        case 0:
            v.notes = {pitch};
            break;
        case 1:
            v.notes = {pitch, pitch * 1.5};
            break;
        default:
            v.notes = {pitch * 1.5, pitch};
            break;
    }
    // The whole effect lasts 0.12 to 0.44 seconds. A pair shares that time: length step 2 gives
    // 0.28 seconds, or 0.14 for each of two notes.
    const double seconds = 0.12 + 0.08 * v.lengthStep;
    v.noteSeconds = seconds / static_cast<double>(v.notes.size());
}

void describeMusic(const std::string& path, SoundVoice& v) {
    // Six half-second notes from the lower ladder, never one note twice in a row.
    std::uint32_t state = nameHash(path);
    int last = -1;
    for (int i = 0; i < 6; ++i) {
        state = state * 1664525u + 1013904223u;
        // Takes the upper bits because the low bits of such a generator repeat after a short
        // cycle. Ten steps span two octaves of the ladder.
        int step = static_cast<int>((state >> 16) % 10);
        // Adding 3 modulo 10 cannot land on the same step: a repeated 8 becomes 1.
        if (step == last) step = (step + 3) % 10;
        v.notes.push_back(ladder(step));
        last = step;
    }
    v.noteSeconds = 0.5;
}

void describeHum(const std::string& path, SoundVoice& v) {
    // A whole number of hertz over one second, so the loop meets itself.
    const double f = 110.0 * std::pow(2.0, static_cast<double>(nameHash(path) % 12) / 12.0);
    // A hash remainder of 3 gives about 130.8 Hz, rounded to 131. Its overtones at two and three
    // times the pitch then also complete whole cycles in the second.
    v.notes = {std::round(f)};
    v.noteSeconds = 1.0;
}

// Phase counts cycles, not radians. The results stay between -1 and 1.
double waveAt(SoundVoice::Wave wave, double phase) {
    switch (wave) {
        case SoundVoice::Wave::Triangle: {
            const double f = phase - std::floor(phase);
            // Falls from 1 at the start of a cycle to -1 at its middle and climbs back.
            return 4.0 * std::abs(f - 0.5) - 1.0;
        }
        case SoundVoice::Wave::Soft:
            // The tanh flattens the peaks of the sine; dividing by tanh(3) brings them back to 1.
            return std::tanh(3.0 * std::sin(kTwoPi * phase)) / std::tanh(3.0);
        case SoundVoice::Wave::Sine:
        default:
            return std::sin(kTwoPi * phase);
    }
}

// Every envelope is zero at both ends of a note: no clicks, and loops join.
double envelope(SoundVoice::Kind kind, double t, double length) {
    const double fadeIn = std::min(1.0, t / (kind == SoundVoice::Kind::Music ? 0.02 : 0.005));
    switch (kind) {
        case SoundVoice::Kind::Music: {
            const double release = std::min(1.0, (length - t) / 0.06);
            // The note sinks from full level towards 0.4, and the release closes it over the last
            // 60 milliseconds: 0.03 seconds before the end it is at half.
            return fadeIn * std::max(0.0, release) * (0.4 + 0.6 * std::exp(-2.5 * t));
        }
        case SoundVoice::Kind::Hum:
            return std::min(fadeIn, std::min(1.0, (length - t) / 0.01));
        case SoundVoice::Kind::Effect:
        default:
            // Halfway through the note the level is 0.5 to the power 1.5, about 0.35. The max
            // keeps the base from going negative, where pow would give NaN.
            return fadeIn * std::pow(std::max(0.0, 1.0 - t / length), 1.5);
    }
}

// The gains keep the peaks below full scale: at most 0.39 for music, 0.25 for a hum and 0.45 for
// an effect.
double sampleAt(const SoundVoice& v, double f, double t) {
    switch (v.kind) {
        case SoundVoice::Kind::Music:
            return 0.30 * (std::sin(kTwoPi * f * t) + 0.3 * std::sin(2.0 * kTwoPi * f * t));
        case SoundVoice::Kind::Hum:
            return 0.25 * (0.6 * std::sin(kTwoPi * f * t) + 0.3 * std::sin(2.0 * kTwoPi * f * t) +
                           0.1 * std::sin(3.0 * kTwoPi * f * t));
        case SoundVoice::Kind::Effect:
        default:
            return 0.45 * waveAt(v.wave, f * t);
    }
}

void quiet(const char*, va_list) {}

// Lets unique_ptr close the encoder on each way out of encodeMp3, early error returns included.
struct LameClose {
    void operator()(lame_global_flags* g) const { lame_close(g); }
};

}  // namespace

bool describeSound(const Entry& e, SoundVoice& out, std::string& error) {
    // Clears notes left from an earlier use; describeMusic appends and would otherwise lengthen
    // the old tune.
    out = SoundVoice{};
    const std::string tone = e.get("tone");
    if (tone.empty()) {
        out.kind = SoundVoice::Kind::Effect;
        describeEffect(e.path, out);
    } else if (tone == "music") {
        out.kind = SoundVoice::Kind::Music;
        describeMusic(e.path, out);
    } else if (tone == "hum") {
        out.kind = SoundVoice::Kind::Hum;
        describeHum(e.path, out);
    } else {
        error = "unknown tone " + tone;
        return false;
    }
    return true;
}

std::vector<std::int16_t> synthesizeSound(const SoundVoice& voice) {
    const long perNote = std::lround(voice.noteSeconds * kSoundSampleRate);
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(perNote) * voice.notes.size());
    for (double f : voice.notes) {
        for (long i = 0; i < perNote; ++i) {
            // Time restarts with each note, so the waveform jumps back to its starting phase
            // there; the envelope hides the jump by being at zero.
            const double t = static_cast<double>(i) / kSoundSampleRate;
            const double s = sampleAt(voice, f, t) * envelope(voice.kind, t, voice.noteSeconds);
            // Clamping comes before the conversion so that a louder voice would flatten instead of
            // overflowing 16 bits.
            out.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));
        }
    }
    return out;
}

bool encodeMp3(const std::vector<std::int16_t>& samples, std::string& out, std::string& error) {
    if (samples.empty()) {
        error = "no samples to encode";
        return false;
    }
    std::unique_ptr<lame_global_flags, LameClose> lame(lame_init());
    if (!lame) {
        error = "the MP3 encoder did not start";
        return false;
    }
    lame_global_flags* g = lame.get();
    lame_set_errorf(g, quiet);
    lame_set_debugf(g, quiet);
    lame_set_msgf(g, quiet);
    lame_set_in_samplerate(g, kSoundSampleRate);
    lame_set_out_samplerate(g, kSoundSampleRate);
    lame_set_num_channels(g, 1);
    lame_set_mode(g, MONO);
    lame_set_VBR(g, vbr_off);
    lame_set_brate(g, 64);
    lame_set_quality(g, 7);
    lame_set_num_samples(g, static_cast<unsigned long>(samples.size()));
    lame_set_write_id3tag_automatic(g, 0);
    // The info frame carries the length and the encoder's delay, so that
    // decoders drop the padding and loops stay close.
    lame_set_bWriteVbrTag(g, 1);
    // The plain code paths on every processor, for the same bytes everywhere.
    lame_set_asm_optimizations(g, MMX, 0);
    lame_set_asm_optimizations(g, AMD_3DNOW, 0);
    lame_set_asm_optimizations(g, SSE, 0);
    // The settings above take effect here, so they have to come before this call, and encoding
    // after it.
    if (lame_init_params(g) < 0) {
        error = "the MP3 encoder refused its settings";
        return false;
    }
    const int count = static_cast<int>(samples.size());
    // LAME's worst-case size for one call, 1.25 bytes per sample plus 7200: 1000 samples get 8450
    // bytes.
    std::vector<unsigned char> buffer(samples.size() * 5 / 4 + 7200);
    const int size = static_cast<int>(buffer.size());
    // The same samples are passed for left and right, as the input is a single channel.
    const int body = lame_encode_buffer(g, samples.data(), samples.data(), count, buffer.data(), size);
    if (body < 0) {
        error = "the MP3 encoder failed (" + std::to_string(body) + ")";
        return false;
    }
    // The encoder holds back samples until a frame is full; the flush writes the rest directly
    // behind the body.
    const int tail = lame_encode_flush(g, buffer.data() + body, size - body);
    if (tail < 0) {
        error = "the MP3 encoder failed at the end (" + std::to_string(tail) + ")";
        return false;
    }
    const std::size_t total = static_cast<std::size_t>(body + tail);
    // The first frame was kept free for the info frame.
    unsigned char tag[2880];
    // The frame can be filled in only after the flush, when the totals are known. It overwrites
    // the reserved bytes at the start, so the total length does not change.
    const std::size_t tagSize = lame_get_lametag_frame(g, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= total) std::memcpy(buffer.data(), tag, tagSize);
    out.assign(reinterpret_cast<const char*>(buffer.data()), total);
    return true;
}

bool writeSound(const Entry& e, const std::string& outDir, std::string& error) {
    SoundVoice voice;
    if (!describeSound(e, voice, error)) return false;
    std::string bytes;
    if (!encodeMp3(synthesizeSound(voice), bytes, error)) return false;
    if (!writeTextFile(outDir + "/" + e.path, bytes)) {
        error = "cannot write " + e.path;
        return false;
    }
    return true;
}

}  // namespace content
