#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

namespace testsupport {

// A running scene driven by the director at 60 ticks a second with drawing
// off, and the engine's log captured.
class SceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        scene_ = eng::Scene::create();
        d.runWithScene(scene_);
        d.tick(0.f);
    }
    void TearDown() override { eng::Director::getInstance().reset(); }

    static void ticks(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(dt);
    }
    bool logged(const std::string& part) const { return log_.contains(part); }

    eng::Scene* scene_ = nullptr;
    LogCapture log_;
};

}  // namespace testsupport
