#pragma once

#include "games/common/InterimStep.h"

// The step after the sectioning, in its least form for now: a later step on
// the salon background.
class HairPerm3 : public InterimStep {
public:
    bool init() override { return initInterim("hc_bg.jpg"); }
};
