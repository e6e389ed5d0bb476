#pragma once

#include "frame/MiniGameBase.h"

// The face spa's third step. For now it opens with the chrome and takes
// touches; its sub-steps are still to come.
class Cleaning2 : public MiniGameBase {
public:
    bool init() override;
};
