#pragma once

#include "frame/MiniGameBase.h"

// The hair perm's first step. For now it opens with the chrome and its
// music and takes touches; its sub-steps are still to come.
class HairPerm : public MiniGameBase {
public:
    bool init() override;
};
