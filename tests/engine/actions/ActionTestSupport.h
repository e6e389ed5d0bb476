#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// A running scene driven by the director at 60 ticks a second, with drawing
// off. Nodes added through addNode() run their actions at once.
class ActionClock : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        auto& d = eng::Director::getInstance();
        d.reset();
        d.setDrawingEnabled(false);
        scene_ = eng::Scene::create();
        d.runWithScene(scene_);
        d.tick(0.f);
        eng::setLogSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        eng::setLogSink({});
        eng::Director::getInstance().reset();
    }

    eng::Node* addNode(eng::Node* parent = nullptr) {
        eng::Node* n = eng::Node::create();
        (parent ? parent : scene_)->addChild(n);
        return n;
    }
    static void ticks(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().tick(dt);
    }

    eng::Scene* scene_ = nullptr;
    std::vector<std::string> log_;
};

// Counts live instances so tests can see exactly when a node goes.
class CountedNode : public eng::Node {
public:
    static CountedNode* create() {
        auto* n = new CountedNode();
        n->autorelease();
        return n;
    }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
    static inline int alive = 0;
};

class CountedRef : public eng::Ref {
public:
    CountedRef() { ++alive; }
    ~CountedRef() override { --alive; }
    static inline int alive = 0;
};

inline ::testing::AssertionResult vecNear(const eng::Vec2& got, const eng::Vec2& want, double tolerance) {
    if (std::fabs(got.x - want.x) <= tolerance && std::fabs(got.y - want.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not within " << tolerance
                                         << " of (" << want.x << ", " << want.y << ")";
}
