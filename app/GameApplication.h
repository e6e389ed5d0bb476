#pragma once

#include "engine/app/Application.h"

// The game's application: sets the director up and shows the logo at
// launch, silences the game in the background, and asks for an
// interstitial when the player comes back after a long time away.
class GameApplication : public eng::Application {
public:
    // At least this long in the background earns an interstitial.
    static constexpr double kAwaySecondsForInterstitial = 90.0;
    // "Never paused": a resume measured from here is hugely negative.
    static constexpr double kNoBackgroundTime = 3.4028234663852886e+38;

    GameApplication();
    ~GameApplication() override;

    bool onLaunch() override;
    void onEnterBackground() override;
    void onEnterForeground() override;

private:
    double enterBackgroundTime = kNoBackgroundTime;
};
