#pragma once

#include "games/common/InterimStep.h"

// The step after the washing, in its least form for now: a later step on
// the salon background.
class HairDye2 : public InterimStep {
public:
    bool init() override { return initInterim("hc_bg.jpg"); }
};
