#pragma once

#include "engine/base/Geometry.h"

// The design resolution the game is laid out for, and where its content
// files are looked for.
class MultiResolutionSupport {
public:
    MultiResolutionSupport() = delete;

    static constexpr float kDesignWidth = 768.f;
    static constexpr float kDesignHeight = 1152.f;
    static eng::Size designResolution() { return eng::Size(kDesignWidth, kDesignHeight); }

    // The design resolution covers the frame (the overflow is cut off) and
    // the search paths become the game's own, replacing any earlier list.
    static void setMultiResolutionEnable();
};
