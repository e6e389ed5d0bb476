#pragma once

#include <string>

// The play state of one sound key.
struct ConParam {
    enum State { kStartNow = 0, kWaitingDelay = 1, kSounding = 2, kDone = 3 };

    unsigned int soundId = static_cast<unsigned int>(-1);  // last started effect
    float duration = 0.f;                                    // seconds left sounding
    float delay = 0.f;                                       // seconds left before a delayed start
    std::string effectKey = "none";                          // registry key of the chosen file
    bool paused = false;
    bool loop = true;
    int state = kStartNow;
    float volume = 1.0f;
};
