#pragma once

#include "frame/MiniGameBase.h"

// The salon cleaning's floor step. For now it shows its background with
// the chrome.
class CleanGame4 : public MiniGameBase {
public:
    bool init() override;
};
