#pragma once

#include "frame/ColorsOption.h"
#include "frame/MiniGameBase.h"
#include "frame/PatternOption.h"

// The manicure's first step. For now it opens with the chrome and its
// music and takes touches; its sub-steps are still to come. It hosts the
// colour and pattern panels, so it hears touches after them.
class NailSalon : public MiniGameBase, public ColorsOptionDelegate, public PatternOptionDelegate {
public:
    bool init() override;
};
