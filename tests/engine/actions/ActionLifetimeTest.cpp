#include <functional>

#include "ActionTestSupport.h"

using namespace eng;

// Callbacks that tear down their own node, its parent or their own action,
// from the middle of a running sequence. Run under AddressSanitizer these
// catch any use of a freed node or action.

namespace {

constexpr int kSequenceTag = 7;

struct TearDownCase {
    const char* name;
    std::function<void(Node* node, Node* parent)> inCallback;
    bool nodeGoes;    // freed once the tick is over
    bool parentGoes;
};

void PrintTo(const TearDownCase& c, std::ostream* os) { *os << c.name; }

std::vector<TearDownCase> tearDownCases() {
    return {
        {"NodeThenParent", [](Node* n, Node* p) { n->removeFromParent(); p->removeFromParent(); }, true, true},
        {"ParentThenNode", [](Node* n, Node* p) { p->removeFromParent(); n->removeFromParent(); }, true, true},
        {"ParentOnly", [](Node*, Node* p) { p->removeFromParent(); }, true, true},
        {"ParentRemovesAllChildren", [](Node*, Node* p) { p->removeAllChildren(); }, true, false},
        {"StopTheSequence", [](Node* n, Node*) { n->stopAction(n->getActionByTag(kSequenceTag)); }, false, false},
        {"StopByTag", [](Node* n, Node*) { n->stopActionByTag(kSequenceTag); }, false, false},
        {"StopAll", [](Node* n, Node*) { n->stopAllActions(); }, false, false},
        {"CleanupOfTheParent", [](Node*, Node* p) { p->cleanup(); }, false, false},
    };
}

class Lifetime : public ActionClock {};

class CallbackTearDown : public ActionClock, public ::testing::WithParamInterface<TearDownCase> {};

TEST_P(CallbackTearDown, IsSafeAndEndsTheSequence) {
    const TearDownCase& c = GetParam();
    CountedNode::alive = 0;
    Node* parent = CountedNode::create();
    scene_->addChild(parent);
    Node* node = CountedNode::create();
    parent->addChild(node);
    ticks(1);  // the pool no longer holds them: only the tree does

    std::string calls;
    Action* seq = Sequence::create(
        DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
            calls += "a";
            c.inCallback(n, parent);
            // The node stays usable until the callback returns.
            calls += n->getTag() == Node::kInvalidTag ? "b" : "?";
        }),
        CallFunc::create([&] { calls += "x"; }), MoveBy::create(1.f, {10, 0}), CallFunc::create([&] { calls += "y"; }));
    seq->setTag(kSequenceTag);
    node->runAction(seq);
    ticks(1, 3.f);  // one tick long enough for the whole sequence
    EXPECT_EQ(calls, "ab") << "nothing after the tear-down runs";
    EXPECT_EQ(CountedNode::alive, 2 - int(c.nodeGoes) - int(c.parentGoes));
    ticks(5);
    EXPECT_EQ(calls, "ab");
    if (!c.nodeGoes) {
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CallbackTearDown, ::testing::ValuesIn(tearDownCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same from inside every kind of composite, and through a selector whose
// object is the parent taking itself out of the tree (a step handing over to
// the next one).
class StepLayer : public CountedNode {
public:
    static StepLayer* create() { return static_cast<StepLayer*>((new StepLayer())->autorelease()); }
    void handOver() {
        Node* host = getParent();
        if (!host) return;
        Node* next = CountedNode::create();
        removeFromParent();  // may drop the last hold on this object but the action's
        host->addChild(next);
        handedOver = true;  // still a live object here
    }
    bool handedOver = false;
};

TEST_F(Lifetime, HandOverFromInsideEveryKindOfCompositeIsSafe) {
    using Wrap = std::function<TimedAction*(TimedAction* seq)>;
    const std::vector<std::pair<const char*, Wrap>> wrappers = {
        {"sequence", [](TimedAction* s) { return s; }},
        {"repeat", [](TimedAction* s) { return Repeat::create(s, 3); }},
        {"forever", [](TimedAction* s) { return RepeatForever::create(s); }},
        {"spawn", [](TimedAction* s) { return Spawn::create(RotateBy::create(2.f, 90.f), s); }},
        {"eased", [](TimedAction* s) { return EaseBackOut::create(s); }},
    };
    for (const auto& [name, wrap] : wrappers) {
        CountedNode::alive = 0;
        StepLayer* layer = StepLayer::create();
        scene_->addChild(layer);
        Node* heart = CountedNode::create();
        layer->addChild(heart);
        ticks(1);
        ASSERT_EQ(CountedNode::alive, 2);
        int after = 0;
        heart->runAction(wrap(Sequence::create(
            MoveBy::create(0.2f, {5, 5}), CallFunc::create(layer, &StepLayer::handOver),
            CallFunc::create([&] { ++after; }), RemoveSelf::create())));
        ticks(1, 1.f);
        EXPECT_EQ(after, 0) << name;
        // The next step lives on in the scene; the old step and its heart are gone.
        EXPECT_EQ(CountedNode::alive, 1) << name;
        EXPECT_EQ(scene_->getChildrenCount(), 1u) << name;
        scene_->removeAllChildren();
        ticks(1);
    }
}

TEST_F(Lifetime, RemoveSelfEndsTheSequenceItRunsIn) {
    CountedNode::alive = 0;
    Node* node = CountedNode::create();
    scene_->addChild(node);
    ticks(1);
    bool after = false;
    node->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })));
    ticks(10);
    EXPECT_FALSE(after);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(Lifetime, AStoppedActionLetsGoOfWhatItHolds) {
    CountedRef::alive = 0;
    Node* node = addNode();
    Ref* object = new CountedRef();
    object->autorelease();
    Action* seq = Sequence::create(DelayTime::create(1.f), CallFuncO::create([](Ref*) {}, object));
    seq->retain();  // to look at it after the manager lets go
    node->runAction(seq);
    ticks(2);
    EXPECT_EQ(CountedRef::alive, 1);
    node->stopAction(seq);
    EXPECT_EQ(seq->getTarget(), nullptr);  // stopped, not just dropped
    EXPECT_EQ(seq->referenceCount(), 1u);
    seq->release();
    EXPECT_EQ(CountedRef::alive, 0);
}

}  // namespace
