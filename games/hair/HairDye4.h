#pragma once

#include "games/common/InterimStep.h"

class DressupModel;

// The hair dye's finale. For now it takes the dyed model over and shows it
// in its room; home and the back key lead out.
class HairDye4 : public InterimStep {
public:
    static constexpr int kModelZ = 1;

    bool init() override { return initInterim("comm_bg_fuzzy3.jpg"); }
    // Takes the model out of its old layer (without stopping it) and shows
    // it here where it stands.
    void setModelAndShow(DressupModel* model);

    DressupModel* getModel() const { return model; }

private:
    DressupModel* model = nullptr;  // child of the layer
};
