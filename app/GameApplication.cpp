/*
 * Ties the game to the application's life cycle. Launch sets up the director, runs the logo scene
 * and then starts the platform services. Going to the background stops animation and sound and
 * stamps the time; coming back undoes this and uses the stamp to decide whether to ask for an
 * interstitial.
 */
#include "app/GameApplication.h"

#include "app/LogoScene.h"
#include "app/MultiResolutionSupport.h"
#include "audio/NQAudio.h"
#include "audio/NQUtils.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "platform/JNICommon.h"
#include "platform/RXUtils.h"

GameApplication::GameApplication() = default;

GameApplication::~GameApplication() { eng::ArmatureDataManager::getInstance().purge(); }

bool GameApplication::onLaunch() {
    eng::Director& director = eng::Director::getInstance();
    // Comes before the logo scene is made, because that scene reads the visible area while it is
    // being built.
    MultiResolutionSupport::setMultiResolutionEnable();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    director.runWithScene(LogoScene::scene());

    RXUtils::start("", 588);
    RXUtils::setTovakNativeAndroidVersion(2);
    RXUtils::updateMoreGameData("", false, "");
    return true;
}

void GameApplication::onEnterBackground() {
    eng::Director::getInstance().stopAnimation();
    NQAudio::sound.pauseAllSounds();
    NQUtils::pauseAllEffect();
    NQUtils::pauseBackgroundMusic();
    enterBackgroundTime = eng::Clock::nowSeconds();
}

void GameApplication::onEnterForeground() {
    eng::Director::getInstance().startAnimation();
    NQAudio::sound.resumeAllSounds();
    NQUtils::resumeAllEffect();
    NQUtils::resumeBackgroundMusic();

    const double away = eng::Clock::nowSeconds() - enterBackgroundTime;
    eng::engineLog("showInterstitial bgToFgSec=%f  , enterBackgroundTime = %f , getSystemTime=%f", away,
                   enterBackgroundTime, eng::Clock::nowSeconds());
    // Measured once: a second resume without a pause in between asks for nothing.
    enterBackgroundTime = kNoBackgroundTime;
    // Without a recorded pause the time away is about -3.4e38, so the method ends here. An absence
    // of 89.9 seconds ends here too, while exactly 90 goes on.
    if (away < kAwaySecondsForInterstitial) return;
    if (RXUtils::getTovakChannel() == "OPPO") {
        eng::engineLog("oppo not 90s");
        return;
    }
    JNICommon::showInterstitial(-1);
}
