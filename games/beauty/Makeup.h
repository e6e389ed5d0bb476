#pragma once

#include "frame/ColorsOption.h"
#include "frame/MiniGameBase.h"

// The make-up's first step. For now it opens with the chrome and its
// music and takes touches; its sub-steps are still to come. It hosts the
// colour panel, so it hears touches after it.
class Makeup : public MiniGameBase, public ColorsOptionDelegate {
public:
    bool init() override;
};
