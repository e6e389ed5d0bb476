#pragma once

#include <string>

// One row of the sound table: what a sound key plays and how.
struct SoundTemplate {
    std::string key;       // "Sheet:name"
    std::string files;     // paths joined by ':'
    bool loop = false;
    float volume = 0.f;
    std::string playMode;  // "NoRepetitionRandom", "Order", anything else: plain random
    float duration = 0.f;  // > 0: counts as sounding that long, then stopped
    float delay = 0.f;     // seconds before the effect starts
    std::string blockers;  // keys joined by ','; any of them sounding refuses a start

    // Brings the table up to date for the current language. Every reader
    // calls it first; row pointers stay valid until a call that rebuilds.
    static void InitData();
};
