#pragma once

#include <string>

#include "engine/scene/LayerColor.h"

namespace eng {
class Scene;
}

// The first scene: the maker's logo on white (with the registration notice
// on most channels) and the launch sound, then the title after 3 s.
class LogoScene : public eng::LayerColor {
public:
    static constexpr float kShowSeconds = 3.0f;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kNoticeAboveBottom = 120.f;

    // A scene holding a new logo layer; the title scene itself when the
    // layer cannot be made, so start-up never stops on a blank screen.
    static eng::Scene* scene();

    // The notice's lines for the four registration details; empty details
    // are left out, and all four empty give "".
    static std::string noticeText(const std::string& softwareRegistrationNumber, const std::string& rightsHolder,
                                  const std::string& publisher, const std::string& networkCultureLicenceNumber);

    ~LogoScene() override;
    bool init() override;

private:
    void showStartScene(float dt);
    void showBanbenInfo();
};
