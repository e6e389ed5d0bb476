#pragma once

#include "frame/MiniGameBase.h"

class DressupModel;

// The make-up's finale. For now it takes the made-up model over and shows
// it in its room; home and the back key lead out.
class Makeup4 : public MiniGameBase {
public:
    static constexpr int kModelZ = 1;

    bool init() override;
    // Takes the model out of its old layer (without stopping it) and shows
    // it here where it stands.
    void setModelAndShow(DressupModel* model);

    DressupModel* getModel() const { return model; }

private:
    DressupModel* model = nullptr;  // child of the layer
};
