#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/SceneTest.h"

// The running scene of SceneTest; nodes added through addNode() run their
// actions at once.
class ActionClock : public testsupport::SceneTest {
protected:
    eng::Node* addNode(eng::Node* parent = nullptr) {
        eng::Node* n = eng::Node::create();
        (parent ? parent : scene_)->addChild(n);
        return n;
    }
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
