/*
 * Shows the logo page and hands over to the title. The static function builds the layer and wraps
 * it in a scene; the layer's set-up adds the logo, the notice and the sound, and then schedules
 * the one call that replaces the scene. A missing logo, notice or sound does not hold up that
 * call.
 */
#include "app/LogoScene.h"

#include "app/LogoSettings.h"
#include "app/MultiResolutionSupport.h"
#include "app/StartScene.h"
#include "audio/NQUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/label/SystemFontLabel.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "platform/RXUtils.h"

namespace {

constexpr const char* kLogo = "ls_logo.jpg";
constexpr const char* kHuaweiLogo = "ls_logo_huawei.jpg";
constexpr const char* kLaunchSound = "sound/launch.mp3";
constexpr const char* kNoticeFont = "Helvetica";
// Sized for the design height like the other notices of the game.
constexpr float kNoticeFontSize = MultiResolutionSupport::kDesignHeight / 640.f * 11.f;

// Adds the visible origin because the visible area need not start at (0, 0). With origin (0, 50)
// and size 800 by 600 the centre is (400, 350).
eng::Vec2 visibleCentre() {
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size s = d.getVisibleSize();
    return eng::Vec2(o.x + s.width / 2.f, o.y + s.height / 2.f);
}

}  // namespace

eng::Scene* LogoScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    auto* layer = new LogoScene();
    if (!layer->init()) {
        // The layer has not been autoreleased at this point, so it must be deleted directly.
        delete layer;
        eng::engineLog("LogoScene: the logo could not be made, going on to the title");
        return StartScene::scene();
    }
    // Gives up the reference that came with new. From the next line on, the scene keeps the layer
    // alive.
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

std::string LogoScene::noticeText(const std::string& softwareRegistrationNumber, const std::string& rightsHolder,
                                  const std::string& publisher, const std::string& networkCultureLicenceNumber) {
    // The table holds pointers to the parameters, which saves copying the strings and is valid
    // because the table does not outlive the call.
    const std::pair<const char*, const std::string*> lines[] = {
        {"Software registration: ", &softwareRegistrationNumber},
        {"Rights holder: ", &rightsHolder},
        {"Publisher: ", &publisher},
        {"Network culture licence: ", &networkCultureLicenceNumber},
    };
    std::string text;
    for (const auto& [caption, value] : lines) {
        if (value->empty()) continue;
        // The break goes in front of a line and not after it, so a skipped detail leaves no gap.
        // With just a holder "H" and a publisher "P" the result is "Rights holder: H", a line
        // break and "Publisher: P".
        if (!text.empty()) text += "\n";
        text += caption;
        text += *value;
    }
    return text;
}

LogoScene::~LogoScene() { eng::TextureCache::getInstance().removeUnusedTextures(); }

bool LogoScene::init() {
    if (!initWithColor(eng::Color4B(255, 255, 255, 255))) return false;

    const bool huawei = RXUtils::getTovakChannel() == "HUAWEI";
    // A missing picture leaves the white page; the title still follows.
    if (eng::Sprite* logo = eng::Sprite::create(huawei ? kHuaweiLogo : kLogo)) {
        logo->setPosition(visibleCentre());
        addChild(logo);
    } else {
        eng::engineLog("LogoScene: no logo picture");
    }
    if (!huawei) showBanbenInfo();

    // Both switches must be on for the launch sound: muting the music alone silences it too.
    if (!NQUtils::getIsBGMusicMute() && !NQUtils::getIsEffectMute()) {
        eng::AudioEngine::getInstance().playEffect(kLaunchSound, false);
    }
    // Scheduled whatever happened to the logo and the notice above, since this call is the way on
    // to the title.
    scheduleOnce(eng::scheduleSelector(&LogoScene::showStartScene), kShowSeconds);
    return true;
}

void LogoScene::showBanbenInfo() {
    const std::string text =
        noticeText(logosettings::softwareRegistrationNumber, logosettings::rightsHolder, logosettings::publisher,
                   logosettings::networkCultureLicenceNumber);
    // Four empty details mean no label at all, rather than an empty one.
    if (text.empty()) return;
    eng::SystemFontLabel* notice = eng::SystemFontLabel::create(text, kNoticeFont, kNoticeFontSize);
    if (!notice) {
        eng::engineLog("LogoScene: the notice could not be made");
        return;
    }
    const eng::Director& d = eng::Director::getInstance();
    notice->setColor(eng::Color3B(90, 90, 90));
    notice->setPosition(eng::Vec2(visibleCentre().x, d.getVisibleOrigin().y + kNoticeAboveBottom));
    addChild(notice);
}

void LogoScene::showStartScene(float) {
    // The title scene is built now and not at launch, so its own set-up runs when the logo's time
    // is over. The fade goes through white, the colour of this page.
    eng::Director::getInstance().replaceScene(StartScene::scene(), kFadeSeconds, eng::Color3B::white());
}
