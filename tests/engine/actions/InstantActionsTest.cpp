/*
 * Checks actions that take no time: visibility, placing, removal from the parent, and the forms of
 * calling a function or a method. Most tests put them in a sequence, often behind a delay, step
 * the clock and then look at the node or at a recording target. The lifetime tests count living
 * objects through CountedRef::alive, a static counter that is reset first. They show that an
 * action holds its target or argument until it is finished.
 */
#include "ActionTestSupport.h"

using namespace eng;

namespace {

class Instants : public ActionClock {};

TEST_F(Instants, ShowHideAndPlaceApplyInTheFirstTick) {
    Node* node = addNode();
    node->setVisible(false);
    node->runAction(Sequence::create(Show::create(), Place::create({12, 34})));
    ticks(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(12, 34));
    node->runAction(Hide::create());
    ticks(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(Instants, RemoveSelfTakesTheNodeOutWithOrWithoutCleanup) {
    for (bool cleanup : {true, false}) {
        Node* parent = addNode();
        Node* node = addNode(parent);
        // The checks below use the node after it has left its parent, so a reference is held
        // across the removal.
        RefGuard keep(node);
        node->runAction(RotateBy::create(1.f, 60.f));
        node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(cleanup)));
        // Six ticks are 0.1 s, which ends the delay and removes the node in the same tick. The
        // rotation has had 0.1 s as well.
        ticks(6);
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        // Cleanup stops the node's other actions; without it they wait for the
        // node to come back.
        EXPECT_EQ(node->numberOfRunningActions(), cleanup ? 0u : 1u) << cleanup;
        if (!cleanup) {
            parent->addChild(node);
            // 6 + 54 ticks make the full second, so the rotation went on from where it stood
            // instead of starting over.
            ticks(54);
            EXPECT_EQ(node->getRotation(), 60.f);
        }
        node->stopAllActions();
    }
}

// Each method leaves one letter in log, or "0" when its argument is null, so the string tells
// which methods ran and in what order.
class Recorder : public Node {
public:
    // The cast is needed because autorelease() does not hand back the derived type.
    static Recorder* create() { return static_cast<Recorder*>((new Recorder())->autorelease()); }
    void plain() { log += "p"; }
    void withNode(Node* n) { log += n ? "n" : "0"; lastNode = n; }
    void withObject(Ref* o) { log += o ? "o" : "0"; lastObject = o; }
    std::string log;
    Node* lastNode = nullptr;
    Ref* lastObject = nullptr;
};

// Adds nothing of its own. It exists to pair a derived target with a method pointer taken from the
// base class.
class DerivedRecorder : public Recorder {};

TEST_F(Instants, CallFormsReachTheirFunctionOrSelector) {
    Node* node = addNode();
    auto* rec = Recorder::create();
    RefGuard keepRec(rec);
    auto* derived = new DerivedRecorder();
    derived->autorelease();
    RefGuard keepDerived(derived);
    Ref* object = new CountedRef();
    object->autorelease();

    std::string plainLog;
    Node* seenNode = nullptr;
    Ref* seenObject = nullptr;
    node->runAction(Sequence::create(
        CallFunc::create([&] { plainLog += "f"; }),
        CallFunc::create(rec, callFuncSelector(&Recorder::plain)),
        CallFunc::create(derived, &Recorder::plain),  // a method of a base class
        CallFuncN::create([&](Node* n) { seenNode = n; }),
        CallFuncN::create(rec, callFuncNSelector(&Recorder::withNode)),
        CallFuncO::create([&](Ref* o) { seenObject = o; }, object),
        CallFuncO::create(rec, &Recorder::withObject, object)));
    // The seven steps take no time, so a single tick runs the whole sequence.
    ticks(1);
    EXPECT_EQ(plainLog, "f");
    // The letters follow the order of the three steps aimed at rec. The plain call on derived went
    // to its own log.
    EXPECT_EQ(rec->log, "pno");
    EXPECT_EQ(derived->log, "p");
    EXPECT_EQ(seenNode, node);
    EXPECT_EQ(rec->lastNode, node);
    EXPECT_EQ(seenObject, object);
    EXPECT_EQ(rec->lastObject, object);
}

TEST_F(Instants, CallFuncOKeepsItsObjectUntilTheActionGoes) {
    CountedRef::alive = 0;
    Node* node = addNode();
    int seenAlive = -1;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFuncO::create(
                                                                  [&](Ref* o) {
                                                                      // A failing ASSERT only returns from the lambda it
                                                                      // stands in, and seenAlive then keeps its -1, which
                                                                      // the later check catches.
                                                                      ASSERT_NE(o, nullptr);
                                                                      seenAlive = CountedRef::alive;
                                                                  },
                                                                  static_cast<Ref*>((new CountedRef())->autorelease()))));
    ticks(10);  // the pool has long been drained
    EXPECT_EQ(CountedRef::alive, 1);
    // 30 ticks are 0.5 s: the call happens, and the object goes with the action in that same tick.
    ticks(20);
    EXPECT_EQ(seenAlive, 1);
    EXPECT_EQ(CountedRef::alive, 0);  // released with the finished action
}

class Pinger : public CountedRef {
public:
    void ping() { ++pings; }
    // Static, so that the count can still be read once the target has been destroyed.
    static inline int pings = 0;
};

TEST_F(Instants, ASelectorTargetIsKeptAliveByItsAction) {
    CountedRef::alive = 0;
    Pinger::pings = 0;
    Node* node = addNode();
    auto* target = new Pinger();  // after the pool drains only the action holds it
    target->autorelease();
    node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create(target, &Pinger::ping)));
    ticks(5);
    EXPECT_EQ(CountedRef::alive, 1);
    // 15 ticks are 0.25 s, past the 0.2 s delay, so the call has been made and the sequence is
    // over.
    ticks(10);
    EXPECT_EQ(Pinger::pings, 1);
    EXPECT_EQ(CountedRef::alive, 0);
}

TEST_F(Instants, AMissingSelectorOrTargetIsLoggedAndDoesNothing) {
    Node* node = addNode();
    node->runAction(Sequence::create(CallFunc::create(nullptr, SEL_CALLFUNC(nullptr)),
                                     CallFuncN::create(nullptr, SEL_CALLFUNCN(nullptr)),
                                     CallFuncO::create(nullptr, SEL_CALLFUNCO(nullptr), nullptr)));
    ticks(1);
    // One line for each of the three empty calls. They still complete, so the sequence comes to
    // its end.
    EXPECT_EQ(log_.lines.size(), 3u);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

}  // namespace
