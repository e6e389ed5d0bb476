#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

// The title: background, title, the breathing play button leading to the
// hub, the for-parents and privacy buttons, the channel button on "OPPO",
// the platform's more-games button, the health notice, and the exit
// confirmation on the back key.
class StartScene : public eng::Layer {
public:
    static constexpr int kInfoDialogTag = 88;
    static constexpr int kInfoDialogZOrder = 888;
    static constexpr float kToHubFade = 0.5f;

    // A new scene holding a new title layer.
    static eng::Scene* scene();

    ~StartScene() override;
    bool init() override;
    void backKeyPressed() override;

    void showButton();
    void titleSound();
    void playAction(eng::Node* node);
    void showMoreGame(float dt = 0.f);
    void gotoGame(eng::Ref* sender);
    void gotoParents(eng::Ref* sender = nullptr);
    void gotoPrivacy(eng::Ref* sender = nullptr);
    void gotoOppo(eng::Ref* sender = nullptr);
    void gotoInfo(eng::Ref* sender = nullptr);
    void switchSoundEnable(eng::Ref* sender);

    bool isPlayPressed = false;
    bool isLeaving = false;
};
