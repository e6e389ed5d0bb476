/*
 * Checks what becomes of a node whose init fails after it has already started an action, a timer
 * and a child. Counters outside the node record deaths and timer runs, so they can be read after
 * it is gone. Each test creates the node, runs frames past the timer's due time, drains the
 * autorelease pool and then checks the counters.
 */
#include <gtest/gtest.h>

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveActions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/FinishCreate.h"
#include "engine/scene/Scene.h"
#include "support/CountedNode.h"

using namespace eng;

namespace {

// A node whose init gets some way (an action on itself, a timer, a child)
// before it fails or not, as a popup whose last picture is missing would.
class HalfBuilt : public Node {
public:
    struct Counts {
        int deaths = 0;
        int timerRuns = 0;
        int childDeaths = 0;
    };
    static HalfBuilt* create(Counts* counts, bool succeeds) {
        auto* n = new HalfBuilt(counts);
        // The init runs first, as an argument; finishCreate then returns the node on success or
        // null on failure.
        return finishCreate(n, n->initHalfway(succeeds));
    }
    // The node keeps a bare pointer and writes to it in its destructor, so the counters must
    // outlive the node.
    explicit HalfBuilt(Counts* counts) : counts_(counts) {}
    ~HalfBuilt() override { ++counts_->deaths; }

private:
    bool initHalfway(bool succeeds) {
        if (!init()) return false;
        runAction(MoveBy::create(1.f, Vec2(10.f, 0.f)));
        // Due after 0.1 seconds, about 6 frames, so the 30 frames of a test go well past it. The
        // lambda uses the node itself and must not run once the node is freed.
        scheduleOnce([this](float) { ++counts_->timerRuns; }, "late", 0.1f);
        addChild(testsupport::CountedNode::create(&counts_->childDeaths));
        return succeeds;
    }
    Counts* counts_;
};

class FinishCreate : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        Director::getInstance().runWithScene(Scene::create());
        // A first tick of zero length lets the scene become the running one, which the tests add
        // nodes to, without advancing time.
        Director::getInstance().tick(0.f);
    }
    void TearDown() override { Director::getInstance().reset(); }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(1.f / 60.f);
    }
};

TEST_F(FinishCreate, AFailedInitLetsGoOfWhatItStartedAndFreesTheNodeOnce) {
    HalfBuilt::Counts counts;
    EXPECT_EQ(HalfBuilt::create(&counts, false), nullptr);
    frames(30);  // the action manager and the scheduler run past where they held it
    AutoreleasePool::current().drain();
    EXPECT_EQ(counts.deaths, 1);
    EXPECT_EQ(counts.childDeaths, 1);
    EXPECT_EQ(counts.timerRuns, 0);
}

TEST_F(FinishCreate, AFailedInitInsideARunningActionIsFreedWhenTheActionsAreDone) {
    // A popup built from an action's callback: the manager is mid-update.
    HalfBuilt::Counts counts;
    bool returnedNull = false;
    Node* host = Node::create();
    Director::getInstance().getRunningScene()->addChild(host);
    host->runAction(CallFunc::create([&] { returnedNull = HalfBuilt::create(&counts, false) == nullptr; }));
    frames(30);
    AutoreleasePool::current().drain();
    EXPECT_TRUE(returnedNull);
    EXPECT_EQ(counts.deaths, 1);
    EXPECT_EQ(counts.childDeaths, 1);
    EXPECT_EQ(counts.timerRuns, 0);
}

TEST_F(FinishCreate, ASuccessfulInitHandsTheNodeToThePool) {
    HalfBuilt::Counts counts;
    HalfBuilt* n = HalfBuilt::create(&counts, true);
    ASSERT_NE(n, nullptr);
    Director::getInstance().getRunningScene()->addChild(n);
    frames(30);
    EXPECT_EQ(counts.deaths, 0);
    EXPECT_EQ(counts.timerRuns, 1);
    // After 30 frames, half of the one-second move is done, so x is near 5 and the action has
    // clearly run.
    EXPECT_GT(n->getPosition().x, 0.f);
    n->removeFromParent();
    frames(1);
    AutoreleasePool::current().drain();
    EXPECT_EQ(counts.deaths, 1);
}

}  // namespace
