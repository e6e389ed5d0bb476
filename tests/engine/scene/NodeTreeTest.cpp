/*
 * Checks the scene tree: drawing order, tags, moving between parents, life-cycle calls, and what
 * becomes of timers, actions and user objects when nodes leave. Tracked writes its enter, shown
 * and exit calls to a journal shared by the nodes of a case, and counts its timer and update
 * calls; Forever is an action that counts steps and never finishes. The fixture resets the
 * Director around each case, while runScene gives a running scene and tick advances it by
 * sixtieths of a second. Created nodes are autoreleased, so a case that ticks or detaches a node
 * it wants to look at later retains it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

// Writes its life-cycle calls into a shared journal.
class Tracked : public Node {
public:
    static Tracked* create(std::string name, std::vector<std::string>* journal) {
        auto* n = new Tracked(std::move(name), journal);
        n->init();
        n->autorelease();
        return n;
    }
    Tracked(std::string name, std::vector<std::string>* journal) : journal_(journal) { setName(std::move(name)); }
    // Journals before calling the base class, which passes the call on to the children. That is
    // what puts a parent ahead of its children in the journal; the other two overrides keep the
    // same order.
    void onEnter() override {
        journal_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("shown " + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExit() override {
        journal_->push_back("exit " + getName());
        Node::onExit();
    }
    void tick(float) { ++ticks; }
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;

private:
    std::vector<std::string>* journal_;
};

// Never ends by itself; counts its steps.
class Forever : public Action {
public:
    // With no end of its own, the action stops stepping only when its node is paused or the action
    // is removed, so the step count shows which ticks reached it.
    bool isDone() const override { return false; }
    void step(float) override { ++steps; }
    int steps = 0;
};

class NodeTree : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
    }
    void TearDown() override {
        Director::getInstance().reset();
    }
    // A running scene to hang nodes on.
    Scene* runScene() {
        Scene* s = Scene::create();
        Director::getInstance().runWithScene(s);
        // Once this tick is done the scene is running, and a node added to it enters within
        // addChild itself.
        tick();
        return s;
    }
    static void tick(int n = 1) {
        for (int i = 0; i < n; ++i) Director::getInstance().tick(1.f / 60.f);
    }
    static std::vector<int> tags(const Node* parent) {
        // Lists the tags in the order of the child array, which lets a whole drawing order be
        // compared in one expectation.
        std::vector<int> out;
        for (const Node* c : parent->getChildren()) out.push_back(c->getTag());
        return out;
    }
    static Node* tagged(int tag) {
        Node* n = Node::create();
        n->setTag(tag);
        return n;
    }
    testsupport::LogCapture logs;
    std::vector<std::string> journal;  // outlives the nodes, which go in TearDown
};

TEST_F(NodeTree, ChildrenKeepDrawingOrder) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, 0);
    parent->addChild(c, 1);
    ASSERT_EQ(parent->getChildrenCount(), 3u);
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
}

TEST_F(NodeTree, OrderIsZAscendingThenArrivalAndFollowsReorders) {
    Node* p = Node::create();
    p->addChild(tagged(1), 2);
    p->addChild(tagged(2), -1);
    p->addChild(tagged(3), 2);
    p->addChild(tagged(4), 0);
    p->addChild(tagged(5), -1);
    // Tags 2 and 5 share z -1, 4 has z 0, and 1 and 3 share z 2; within a shared z the earlier
    // arrival comes first.
    EXPECT_EQ(tags(p), (std::vector<int>{2, 5, 4, 1, 3}));

    // A reordered child comes after the children already at its new z.
    p->reorderChild(p->getChildByTag(2), 2);
    EXPECT_EQ(tags(p), (std::vector<int>{5, 4, 1, 3, 2}));
    // setZOrder on a child re-sorts its parent just as reorderChild does: tag 3 goes from z 2 to
    // -5 and so to the front.
    p->getChildByTag(3)->setZOrder(-5);
    EXPECT_EQ(tags(p), (std::vector<int>{3, 5, 4, 1, 2}));
    EXPECT_EQ(p->getChildByTag(3)->getZOrder(), -5);
    p->reorderChild(p->getChildByTag(1), 2);  // same z: moves behind its equals
    EXPECT_EQ(tags(p), (std::vector<int>{3, 5, 4, 2, 1}));
}

TEST_F(NodeTree, ZOrderAndTagSetBeforeAddingAreKept) {
    Node* p = Node::create();
    p->addChild(tagged(1), 3);
    Node* early = tagged(7);
    early->setZOrder(5);
    // Added without a z argument, so the child keeps the 5 it was given beforehand. The children
    // end up at z 1, 3 and 5, which are tags 8, 1 and 7.
    p->addChild(early);
    Node* late = tagged(8);
    late->setZOrder(5);
    p->addChild(late, 1);  // an explicit z wins
    EXPECT_EQ(tags(p), (std::vector<int>{8, 1, 7}));
    EXPECT_EQ(early->getZOrder(), 5);
    EXPECT_EQ(late->getZOrder(), 1);

    Node* retagged = tagged(9);
    // The tag argument replaces the one the node already had, so a search for 9 finds nothing
    // afterwards.
    p->addChild(retagged, 0, 42);
    EXPECT_EQ(retagged->getTag(), 42);
    EXPECT_EQ(p->getChildByTag(42), retagged);
    EXPECT_EQ(p->getChildByTag(9), nullptr);
}

TEST_F(NodeTree, RemoveByTagTakesTheFirstMatchAndLogsAMiss) {
    Node* p = Node::create();
    Node* first = tagged(3);
    p->addChild(first, 1);
    Node* second = tagged(3);
    p->addChild(second, 0);  // drawn first, so found first
    EXPECT_EQ(p->getChildByTag(3), second);
    p->removeChildByTag(3);
    EXPECT_EQ(p->getChildByTag(3), first);
    EXPECT_EQ(second->getParent(), nullptr);
    // A removal that finds its child is silent. The miss below adds exactly one line, which names
    // the tag, and leaves the children alone.
    EXPECT_TRUE(logs.lines.empty());
    p->removeChildByTag(99);
    EXPECT_EQ(p->getChildrenCount(), 1u);
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("99"), std::string::npos);
}

TEST_F(NodeTree, AddingAChildOfAnotherParentMovesItWithALogLine) {
    Scene* scene = runScene();
    Node* from = Node::create();
    Node* to = Node::create();
    scene->addChild(from);
    scene->addChild(to);
    Tracked* child = Tracked::create("c", &journal);
    // Interval 0 fires on each tick, so the tick count tells directly on which ticks the timer was
    // alive.
    child->schedule(scheduleSelector(&Tracked::tick), 0.f);
    from->addChild(child);
    tick();
    ASSERT_EQ(child->ticks, 1);
    // Empties both records so that only the effects of the move are compared below.
    journal.clear();
    logs.lines.clear();

    to->addChild(child, 4);
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(from->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), to);
    EXPECT_EQ(child->getZOrder(), 4);
    // The move is a real exit from the old parent and a fresh entry under the new one, all within
    // addChild because both parents are running.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit c", "enter c", "shown c"}));
    // The timer was not scheduled again, so a second tick can only come from the one set before
    // the move.
    tick();
    EXPECT_EQ(child->ticks, 2) << "moved, not cleaned up";
}

TEST_F(NodeTree, ANodeCannotBeAddedUnderItself) {
    Node* top = Node::create();
    Node* mid = Node::create();
    top->addChild(mid);
    // Top already holds mid, so this would close a loop, and the next call would make mid its own
    // child. Both are refused with one log line each and leave the tree as it was.
    mid->addChild(top);
    mid->addChild(mid);
    EXPECT_EQ(top->getParent(), nullptr);
    EXPECT_EQ(mid->getChildrenCount(), 0u);
    EXPECT_EQ(logs.lines.size(), 2u);
    // A null child is refused with a log line too, rather than crashing.
    top->addChild(nullptr);
    EXPECT_EQ(logs.lines.size(), 3u);
}

TEST_F(NodeTree, ChildrenKeepTheirRunTimeType) {
    Node* p = Node::create();
    p->addChild(Node::create());
    p->addChild(Layer::create());
    p->addChild(Scene::create());
    int layers = 0;
    for (Node* c : p->getChildren())
        if (dynamic_cast<Layer*>(c)) ++layers;
    EXPECT_EQ(layers, 1);
    EXPECT_NE(dynamic_cast<Scene*>(p->getChildren().back()), nullptr);
}

TEST_F(NodeTree, EnterAndExitWalkTheSubtree) {
    Scene* scene = runScene();
    Tracked* a = Tracked::create("a", &journal);
    Tracked* b = Tracked::create("b", &journal);
    Tracked* c = Tracked::create("c", &journal);
    // The subtree is put together away from the running scene, so no node in it enters until its
    // root is added.
    a->addChild(b);
    b->addChild(c);
    EXPECT_TRUE(journal.empty()) << "nothing runs off the tree";

    scene->addChild(a);
    // The whole subtree enters before any node of it is told that it is shown, and both passes go
    // from parent to child.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter a", "enter b", "enter c", "shown a", "shown b", "shown c"}));
    EXPECT_TRUE(c->isRunning());

    journal.clear();
    // The tree holds the reference that keeps a alive; without one of our own, a could be gone
    // before isRunning is read below.
    a->retain();
    a->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"exit a", "exit b", "exit c"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(c->isRunning());
    a->release();
}

TEST_F(NodeTree, TimersAndUpdatesSetBeforeEnteringStartOnEnter) {
    Scene* scene = runScene();
    Tracked* n = Tracked::create("n", &journal);
    // Twelve ticks pass before the node joins the scene. The autorelease pool gives up its
    // reference during them, so the test needs its own.
    n->retain();
    n->schedule(scheduleSelector(&Tracked::tick), 0.1f);
    n->scheduleUpdate();
    // Twelve ticks are 0.2 s, enough for two firings of the 0.1 s timer if its clock ran outside
    // the tree.
    tick(12);
    EXPECT_EQ(n->ticks, 0);
    EXPECT_EQ(n->updates, 0);

    scene->addChild(n);
    // Six ticks make up the 0.1 s, so the timer fires once while the update runs on each of them.
    tick(6);
    EXPECT_EQ(n->ticks, 1) << "0.1 s from entering, not from scheduling";
    EXPECT_EQ(n->updates, 6);
    n->release();
}

TEST_F(NodeTree, RemovingWithoutCleanupKeepsTimersAndActionsForTheReturn) {
    Scene* scene = runScene();
    Tracked* n = Tracked::create("n", &journal);
    Tracked* kid = Tracked::create("kid", &journal);
    n->addChild(kid);
    scene->addChild(n);
    n->retain();
    kid->schedule(scheduleSelector(&Tracked::tick), 0.f);
    auto* action = new Forever();
    action->autorelease();
    n->runAction(action);
    tick();
    ASSERT_EQ(kid->ticks, 1);
    ASSERT_EQ(action->steps, 1);

    // Passing false leaves timers and actions registered but paused. The timer belongs to the kid
    // and the action to n, so the pause has to reach the whole subtree.
    n->removeFromParentAndCleanup(false);
    tick(3);
    EXPECT_EQ(kid->ticks, 1) << "paused while out of the tree";
    EXPECT_EQ(action->steps, 1);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);

    // Entering again is enough to resume both; nothing is scheduled or started a second time, and
    // one tick moves each count from 1 to 2.
    scene->addChild(n);
    tick();
    EXPECT_EQ(kid->ticks, 2);
    EXPECT_EQ(action->steps, 2);
    n->release();
}

TEST_F(NodeTree, RemovingWithCleanupStopsTheSubtreesTimersAndActions) {
    Scene* scene = runScene();
    Tracked* n = Tracked::create("n", &journal);
    Tracked* kid = Tracked::create("kid", &journal);
    n->addChild(kid);
    scene->addChild(n);
    n->retain();
    kid->schedule(scheduleSelector(&Tracked::tick), 0.f);
    kid->scheduleUpdate();
    auto* action = new Forever();  // ours to release: looked at after it stops
    kid->runAction(action);
    tick();

    n->removeFromParent();
    EXPECT_FALSE(kid->isScheduled(scheduleSelector(&Tracked::tick)));
    EXPECT_EQ(kid->numberOfRunningActions(), 0u);
    // Added again so that a timer or action which was merely paused would start up and show in the
    // counts. They stay at 1, from the single tick before the removal.
    scene->addChild(n);
    tick(3);
    EXPECT_EQ(kid->ticks, 1) << "cleaned-up timers stay gone after re-adding";
    EXPECT_EQ(kid->updates, 1);
    EXPECT_EQ(action->steps, 1);
    action->release();
    n->release();
}

TEST_F(NodeTree, UserObjectIsHeldUntilReplacedOrTheNodeGoes) {
    Node* n = Node::create();
    n->retain();
    Node* payload = Node::create();
    n->setUserObject(payload);
    // The tick drains the pool's reference to the payload, so the one that is left belongs to the
    // node.
    tick();
    EXPECT_EQ(payload->referenceCount(), 1u);
    EXPECT_EQ(n->getUserObject(), payload);
    // This reference keeps the payload alive while the node lets go. The count goes 1, 2, then
    // back to 1, and the one remaining is now ours.
    payload->retain();
    n->setUserObject(nullptr);
    EXPECT_EQ(payload->referenceCount(), 1u);
    n->setUserObject(payload);
    // The node took a new reference just before, so dropping ours leaves the node as the sole
    // owner.
    payload->release();
    n->release();  // frees the node and with it the payload (ASan checks)
}

}  // namespace
