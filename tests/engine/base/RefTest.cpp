#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "support/CountedNode.h"

using namespace eng;

namespace {

class Probe : public Ref {
public:
    explicit Probe(int* deaths) : deaths_(deaths) {}
    ~Probe() override { ++*deaths_; }

private:
    int* deaths_;
};

// Autoreleases another probe from its destructor, as owners of cached
// objects do when they go.
class Chained : public Ref {
public:
    Chained(int* deaths, Ref* next) : deaths_(deaths), next_(next) {}
    ~Chained() override {
        ++*deaths_;
        if (next_) next_->autorelease();
    }

private:
    int* deaths_;
    Ref* next_;
};

using testsupport::CountedNode;

// The kind of object the game keeps for the whole run: static storage,
// scheduled on the director's scheduler, unscheduling itself when the
// process exits.
class StaticTicker : public Ref {
public:
    StaticTicker() { makePermanent(); }
    ~StaticTicker() override {
        if (scheduled_) Director::getInstance().getScheduler().unschedule(scheduleSelector(&StaticTicker::tick), this);
    }
    void start() {
        Director::getInstance().getScheduler().schedule(scheduleSelector(&StaticTicker::tick), this, 0.1f,
                                                        kRepeatForever, 0.f, false);
        scheduled_ = true;
    }
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    bool scheduled_ = false;
};

// Constructed before main, so before the director: at exit its destructor
// runs after everything that was built later.
StaticTicker gTicker;

class RefTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
    static void tick() { Director::getInstance().tick(1.f / 60.f); }
};

TEST_F(RefTest, ReleaseFreesAtZeroAndNotBefore) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    EXPECT_EQ(p->referenceCount(), 1u);
    p->retain();
    p->release();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(p->referenceCount(), 1u);
    p->release();
    EXPECT_EQ(deaths, 1);
}

TEST_F(RefTest, TickDrainsThePoolAndRetainedObjectsSurviveIt) {
    int deaths = 0;
    auto* dropped = new Probe(&deaths);
    dropped->autorelease();
    auto* kept = new Probe(&deaths);
    kept->autorelease();
    kept->retain();

    EXPECT_TRUE(AutoreleasePool::current().contains(dropped));
    EXPECT_EQ(deaths, 0) << "autoreleased objects live until the end of the frame";
    tick();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
    EXPECT_EQ(kept->referenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, ObjectsAutoreleasedWhileDrainingGoInTheSameTick) {
    int deaths = 0;
    auto* last = new Probe(&deaths);
    auto* first = new Chained(&deaths, last);
    first->autorelease();
    tick();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(AutoreleasePool::current().size(), 0u);
}

TEST_F(RefTest, FactoryNodesLiveWhileTheirParentHoldsThem) {
    int deaths = 0;
    Node* parent = Node::create();
    parent->retain();
    CountedNode* child = CountedNode::create(&deaths);
    CountedNode::create(&deaths);  // nobody takes this one
    parent->addChild(child);
    EXPECT_EQ(child->referenceCount(), 2u) << "the pool's and the parent's";
    tick();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(child->referenceCount(), 1u);
    parent->removeChild(child);
    EXPECT_EQ(deaths, 2);
    parent->release();
}

TEST_F(RefTest, LiveObjectsCountsEveryKindFromConstructionToDestruction) {
    // What the engine makes for its first node and frame stays for good.
    Node* first = Node::create();
    first->addChild(Node::create());
    tick();
    const long before = Ref::liveObjects();
    int deaths = 0;
    auto* probe = new Probe(&deaths);
    Node* parent = Node::create();
    parent->retain();
    parent->addChild(Node::create());
    EXPECT_EQ(Ref::liveObjects(), before + 3);
    tick();
    EXPECT_EQ(Ref::liveObjects(), before + 3) << "held objects outlive the pool";
    parent->release();
    EXPECT_EQ(Ref::liveObjects(), before + 1) << "a parent takes its children with it";
    probe->retain();
    probe->release();
    probe->release();
    EXPECT_EQ(Ref::liveObjects(), before);
    {
        Probe onTheStack(&deaths);
        EXPECT_EQ(Ref::liveObjects(), before + 1);
    }
    EXPECT_EQ(Ref::liveObjects(), before);
}

TEST_F(RefTest, PermanentObjectIsNeverReleasedToZero) {
    static int deaths = 0;
    static Probe global(&deaths);
    global.makePermanent();
    EXPECT_TRUE(global.isPermanent());

    // Holders come and go, one of them even hands a reference it never took
    // to the pool; the static object must not be deleted.
    global.retain();
    global.autorelease();
    tick();
    global.release();
    global.release();
    EXPECT_EQ(deaths, 0);
    EXPECT_GE(global.referenceCount(), 1u);

    RefGuard guard(&global);
    EXPECT_EQ(deaths, 0);
}

// No reset at the end: the ticker stays scheduled until the process exits,
// when its destructor reaches into the scheduler, which must still be there.
TEST(StaticRef, SchedulerTargetRunsAndSurvivesProcessExit) {
    Director::getInstance().reset();
    gTicker.start();
    for (int i = 0; i < 12; ++i) Director::getInstance().tick(1.f / 60.f);
    EXPECT_EQ(gTicker.ticks, 2);
    EXPECT_EQ(gTicker.referenceCount(), 1u) << "held only while it is called";
}

TEST_F(RefTest, AssignRetainedAndSafeRelease) {
    int deaths = 0;
    auto* a = new Probe(&deaths);
    auto* b = new Probe(&deaths);
    Probe* field = nullptr;
    assignRetained(field, a);
    EXPECT_EQ(a->referenceCount(), 2u);
    assignRetained(field, a);
    EXPECT_EQ(a->referenceCount(), 2u) << "same value: no change";
    a->release();
    assignRetained(field, b);
    EXPECT_EQ(deaths, 1) << "the old value is released";
    EXPECT_EQ(b->referenceCount(), 2u);
    b->release();
    safeRelease(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(deaths, 2);
    safeRelease(field);  // harmless on null
}

TEST_F(RefTest, RefGuardHoldsAnObjectWhoseLastOwnerLetsGo) {
    int deaths = 0;
    auto* p = new Probe(&deaths);
    {
        RefGuard guard(p);
        p->release();
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    RefGuard empty(nullptr);
}

}  // namespace
