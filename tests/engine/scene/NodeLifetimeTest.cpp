/*
 * Checks that a node may take itself and its parent out of the tree from inside its own timer or
 * per-frame update. HandOver does the removal in one of two orders, chosen by parentFirst, and
 * counts calls and deaths in integers owned by the test. The parameterised cases build a small
 * tree under a running scene, tick the Director at 60 frames a second and then compare the
 * counters. The last case stands outside the fixture and checks that an action started on a paused
 * node waits for the resume.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/MoveActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/CountedNode.h"

using namespace eng;

namespace {

// Runs a step hand-over from its own timer: the callback takes its node, and
// the node's parent, out of the tree while it is still running.
class HandOver : public Node {
public:
    static HandOver* create(int* deaths, int* calls) {
        auto* n = new HandOver(deaths, calls);
        n->init();
        n->autorelease();
        return n;
    }
    HandOver(int* deaths, int* calls) : deaths_(deaths), calls_(calls) {}
    ~HandOver() override { ++*deaths_; }

    void go(float) {
        ++*calls_;
        // Fetched before anything is removed: once this node has left the tree it can no longer be
        // asked for its parent, and the other order still needs the pointer.
        Node* parent = getParent();
        if (parentFirst) {
            parent->removeFromParent();  // the parent goes now, this node stays held
            setTag(5);                   // still safe to touch ourselves
            removeFromParent();          // no parent any more: nothing happens
        } else {
            removeFromParent();
            parent->removeFromParent();
        }
        // Writes to the node after both removals, which is valid only while something still holds
        // it for the length of the callback.
        setPosition(1, 2);
    }
    void update(float dt) override { go(dt); }
    bool parentFirst = false;

private:
    int* deaths_;
    int* calls_;
};

using testsupport::CountedNode;

class NodeLifetime : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
};

TEST_P(NodeLifetime, TimerCallbackRemovesItsNodeAndTheParent) {
    int deaths = 0;
    int calls = 0;
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    CountedNode* parent = CountedNode::create(&deaths);
    HandOver* step = HandOver::create(&deaths, &calls);
    step->parentFirst = GetParam();
    CountedNode* sibling = CountedNode::create(&deaths);
    parent->addChild(step);
    parent->addChild(sibling);
    scene->addChild(parent);
    step->scheduleOnce(scheduleSelector(&HandOver::go), 0.1f);
    // Fires on each tick, so a second node of the doomed subtree has a live timer when the removal
    // happens.
    sibling->schedule([](float) {}, "idle", 0.f);

    // Ten ticks are about 0.167 s. The 0.1 s one-shot is due on the sixth, and the other four
    // would show a second call.
    for (int i = 0; i < 10; ++i) Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(calls, 1);
    // The node, its parent and the sibling are all gone, and nothing of them
    // is left in the scheduler.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Director::getInstance().getScheduler().timerCount(), 0u);
}

TEST_P(NodeLifetime, PerFrameUpdateRemovesItsNodeAndTheParent) {
    int deaths = 0;
    int calls = 0;
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    CountedNode* parent = CountedNode::create(&deaths);
    HandOver* step = HandOver::create(&deaths, &calls);
    step->parentFirst = GetParam();
    parent->addChild(step);
    scene->addChild(parent);
    step->scheduleUpdate();

    for (int i = 0; i < 3; ++i) Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Order, NodeLifetime, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "ParentFirst" : "SelfFirst"; });

}  // namespace

TEST(NodePause, ActionStartedOnPausedRunningNodeWaitsForResume) {
    eng::Director& d = eng::Director::getInstance();
    d.reset();
    d.setDrawingEnabled(false);
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    d.tick(1.f / 60);
    eng::Node* n = eng::Node::create();
    scene->addChild(n);
    n->pauseSchedulerAndActions();
    n->runAction(eng::MoveBy::create(0.1f, eng::Vec2(60, 0)));
    // The move lasts 0.1 s, or six ticks, so ten ticks would have carried an unpaused node all the
    // way to x = 60.
    for (int i = 0; i < 10; ++i) d.tick(1.f / 60);
    EXPECT_EQ(n->getPositionX(), 0.f);
    n->resumeSchedulerAndActions();
    for (int i = 0; i < 10; ++i) d.tick(1.f / 60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60.f);
    d.reset();
}
