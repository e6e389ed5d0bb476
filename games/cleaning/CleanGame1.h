#pragma once

#include "frame/MiniGameBase.h"

// The salon cleaning's second step. For now it shows its background with
// the chrome and keeps the mirror it was handed as its user object.
class CleanGame1 : public MiniGameBase {
public:
    bool init() override;
};
