#pragma once

#include <span>

// The sound table as compiled into the program, in its build order. The
// fields mirror SoundTemplate.
struct SoundTableRow {
    const char* key;
    const char* files;
    bool loop;
    float volume;
    const char* playMode;
    float duration;
    float delay;
    const char* blockers;
};

std::span<const SoundTableRow> soundTableRows();
