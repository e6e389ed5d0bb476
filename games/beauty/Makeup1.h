#pragma once

#include "frame/MiniGameBase.h"

// The make-up's second step. For now it shows its room and holds the model
// it was handed as its user object; home and the back key lead out.
class Makeup1 : public MiniGameBase {
public:
    bool init() override;
};
