/*
 * Puts an empty scene on the director before each test body and forwards the common actions and
 * questions to the game world and the director. A test adds its nodes to that scene, moves time on
 * in ticks and looks at the result; the counting layer, placed under a pop-up, shows whether
 * touches get through.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Touch.h"
#include "support/GameWorld.h"

// A running empty scene in the game world of testsupport::GameWorld, for
// the menus and pop-ups.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        ticks(1);
    }

    static void ticks(int n) { testsupport::GameWorld::ticks(n); }
    static void tap(const eng::Vec2& at) { testsupport::GameWorld::tap(at); }
    static int played(const std::string& file) { return testsupport::GameWorld::played(file); }
    static void backKey() { eng::Director::getInstance().backKeyPressed(); }
    static eng::Vec2 visibleOrigin() { return eng::Director::getInstance().getVisibleOrigin(); }
    static eng::Size visibleSize() { return eng::Director::getInstance().getVisibleSize(); }
    // The visible area need not start at (0, 0), so half its size is added to its origin.
    static eng::Vec2 visibleCentre() {
        return visibleOrigin() + eng::Vec2(visibleSize().width / 2, visibleSize().height / 2);
    }

    testsupport::GameWorld world;
    eng::Scene* scene = nullptr;
};

// A full-screen layer under the pop-ups that counts the touches it gets.
class TouchCounter : public eng::Layer {
public:
    static TouchCounter* create() {
        auto* l = new TouchCounter();
        l->init();
        l->setTouchEnabled(true);
        // The pool owns the new layer, so it lives on only if a parent or a retain holds it.
        l->autorelease();
        return l;
    }
    bool touchBegan(eng::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};
