#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/MainScene.h"
#include "app/MenuItemSpritePem.h"
#include "app/StartScene.h"
#include "engine/director/Director.h"
#include "engine/menu/Menu.h"
#include "engine/scene/Scene.h"
#include "host/java/native/JavaPeer.h"
#include "platform/BridgeNatives.h"
#include "support/GameWorld.h"
#include "support/JavaTest.h"

// The title scene against the real VM and the bridge's Java peer, with the
// game world of testsupport::GameWorld.
class TitleFixture : public testsupport::JavaTest {
protected:
    void SetUp() override {
        JavaTest::SetUp();
        ASSERT_TRUE(registerBridgeNatives());
        world.emplace();
    }
    void TearDown() override {
        // An exit confirmation's answer must not reach the tests after this one.
        host::JavaPeer::reset();
        world.reset();
        JavaTest::TearDown();
    }

    // The title scene running; time starts with the first tick.
    StartScene* start(const std::string& channel = "") {
        if (!channel.empty()) host::JavaPeer::setAnswer(126, channel);
        eng::Scene* scene = StartScene::scene();
        eng::Director::getInstance().runWithScene(scene);
        title = dynamic_cast<StartScene*>(scene->getChildren().front());
        return title;
    }

    // The title's button whose picture is the file; null when none.
    MenuItemSpritePem* button(const std::string& picture) const {
        for (eng::Node* child : title->getChildren()) {
            auto* menu = dynamic_cast<eng::Menu*>(child);
            if (!menu) continue;
            for (eng::Node* item : menu->getChildren()) {
                auto* b = dynamic_cast<MenuItemSpritePem*>(item);
                if (b && testsupport::GameWorld::shows(b->getNormalImage(), picture)) return b;
            }
        }
        return nullptr;
    }

    // The plain requests of one action, by their texts.
    static std::vector<std::string> sent(int action) {
        std::vector<std::string> out;
        for (const host::PeerRequest& r : host::JavaPeer::requests()) {
            if (r.kind == host::PeerRequest::Void && r.action == action) out.push_back(r.text);
        }
        return out;
    }

    // The hub the running scene holds, or null.
    static MainScene* runningHub() {
        eng::Scene* scene = eng::Director::getInstance().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<MainScene*>(scene->getChildren().front());
    }

    static void backKey() { eng::Director::getInstance().backKeyPressed(); }
    static void ticks(int n) { testsupport::GameWorld::ticks(n); }
    static void tap(const eng::Vec2& at) { testsupport::GameWorld::tap(at); }
    static int played(const std::string& file) { return testsupport::GameWorld::played(file); }
    static bool sounding(const std::string& file) { return testsupport::GameWorld::sounding(file); }

    std::optional<testsupport::GameWorld> world;
    StartScene* title = nullptr;
};
