#pragma once

#include "games/common/InterimStep.h"

// The washing step after the cape, in its least form for now: a later step
// on the blurred salon background.
class HairDye1 : public InterimStep {
public:
    bool init() override { return initInterim("comm_bg_fuzzy1.jpg"); }
};
