/*
 * Exercises how actions are counted, found, stopped, paused and resumed through their nodes, and
 * finally an action stepped by hand. Most tests attach actions to nodes in the fixture's scene,
 * advance the clock with ticks(), then read the node's position or its number of running actions.
 * The expected values rest on 60 ticks to a second, so 30 ticks carry a one-second move of 60
 * units to 30.
 */
#include "ActionTestSupport.h"

using namespace eng;

namespace {

class Manager : public ActionClock {};

TEST_F(Manager, CountsStopsByTagAndStopsAll) {
    Node* node = addNode();
    Action* a = node->runAction(MoveBy::create(1.f, {60, 0}));
    Action* b = node->runAction(RotateBy::create(1.f, 60.f));
    Action* c = node->runAction(ScaleTo::create(1.f, 2.f));
    a->setTag(1);
    b->setTag(2);
    c->setTag(2);
    EXPECT_EQ(node->numberOfRunningActions(), 3u);
    EXPECT_EQ(node->getActionByTag(2), b);
    node->stopActionByTag(2);  // the first with the tag
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(2), c);
    ticks(30);
    // The rotation was stopped before the first tick, so it never turned the node.
    EXPECT_EQ(node->getRotation(), 0.f);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    ticks(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
}

TEST_F(Manager, AStoppedActionCanRunAgainButARunningOneIsNotAddedTwice) {
    Node* node = addNode();
    Node* other = addNode();
    Action* move = MoveBy::create(0.5f, {10, 0});
    // The guard holds the action after it finishes on the first node, so that it can be run again
    // below.
    RefGuard keep(move);
    node->runAction(move);
    other->runAction(move);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    // The refused second run leaves exactly one line in the log.
    EXPECT_EQ(log_.lines.size(), 1u);
    ticks(30);
    EXPECT_EQ(node->getPositionX(), 10.f);
    other->runAction(move);  // finished, so free to run again
    ticks(30);
    EXPECT_EQ(other->getPositionX(), 10.f);
    EXPECT_EQ(node->getPositionX(), 10.f);
}

TEST_F(Manager, AnActionStartedByACallbackStepsFromTheNextTick) {
    // Whether on the callback's own node or on another, the new action's
    // time starts after the tick that created it.
    for (bool sameNode : {true, false}) {
        Node* node = addNode();
        Node* mover = sameNode ? node : addNode();
        node->runAction(Sequence::create(DelayTime::create(0.25f),
                                         CallFunc::create([mover] { mover->runAction(MoveBy::create(1.f, {60, 0})); })));
        // 15 ticks are 0.25 s, so the callback fires on the last of them. The move then needs 60
        // full ticks: it still runs after 59 and ends on the next, which would come one tick early
        // if the creating tick counted.
        ticks(15);
        EXPECT_EQ(mover->getPositionX(), 0.f) << sameNode;
        EXPECT_EQ(mover->numberOfRunningActions(), 1u) << sameNode;
        ticks(59);
        EXPECT_EQ(mover->numberOfRunningActions(), 1u) << sameNode;
        ticks(1);
        EXPECT_EQ(mover->numberOfRunningActions(), 0u) << sameNode;
        EXPECT_EQ(mover->getPositionX(), 60.f) << sameNode;
    }
}

TEST_F(Manager, ActionsOfANodeOutsideTheTreeWaitUntilItEnters) {
    Node* node = Node::create();
    // Nothing in the tree holds the node at first, nor while it is detached later, so the guard
    // keeps it alive.
    RefGuard keep(node);
    node->runAction(MoveBy::create(1.f, {60, 0}));
    ticks(30);
    EXPECT_EQ(node->getPositionX(), 0.f);
    scene_->addChild(node);
    ticks(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    node->removeFromParentAndCleanup(false);  // paused, not stopped
    ticks(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    scene_->addChild(node);
    ticks(30);
    // The move resumes from its half-second mark: the last 30 ticks cover the remaining 30 units
    // instead of starting over.
    EXPECT_EQ(node->getPositionX(), 60.f);
}

TEST_F(Manager, StepsActionsDirectlyWithoutTheDirector) {
    Node* node = Node::create();
    RefGuard keep(node);
    auto* seq = Sequence::create(MoveTo::create(0.5f, {10, 0}), MoveTo::create(0.5f, {10, 10}));
    RefGuard keepSeq(seq);
    seq->startWithTarget(node);
    // One step crosses the boundary between the moves: 0.5 s completes the first at (10, 0), and
    // the 0.25 s left over takes the second half way, to (10, 5).
    seq->step(0.75f);
    EXPECT_TRUE(vecNear(node->getPosition(), {10, 5}, 1e-4));
    EXPECT_FALSE(seq->isDone());
    seq->step(0.25f);
    EXPECT_TRUE(seq->isDone());
    seq->stop();
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

}  // namespace
