/*
 * Registers, posts to and removes observers on the one shared notification center, with callbacks
 * that append to a list so that both delivery and order can be compared. Targets are bare objects
 * that serve only as identities. The harder cases change the observers, reset the center or
 * release the posted object while a post is still running. The center is emptied before and after
 * each test, because a callback left in it would point to a destroyed fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/notify/NotificationCenter.h"

using namespace eng;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().reset();
        center().reset();
        // The targets are members of the fixture and not heap objects, so reference counting must
        // not end up deleting them.
        a_.makePermanent();
        b_.makePermanent();
        c_.makePermanent();
    }
    void TearDown() override {
        center().reset();
        Director::getInstance().reset();
    }
    static NotificationCenter& center() { return NotificationCenter::getInstance(); }

    // Each observer appends its label and the object's text.
    NotificationCenter::Callback note(const std::string& label) {
        // Captures the fixture, so it must not outlive it. A null object, or one that is not a
        // Value, is written as a dash: a post without an object gives "c:-".
        return [this, label](Ref* object) {
            auto* v = dynamic_cast<Value*>(object);
            calls_.push_back(label + ":" + (v ? v->stringValue() : std::string("-")));
        };
    }

    Ref a_, b_, c_;
    std::vector<std::string> calls_;
};

TEST_F(NotificationCenterTest, PostReachesTheObserversOfTheNameInOrder) {
    EXPECT_TRUE(center().addObserver(&b_, "ADMOB_NOTIFICATION", note("b")));
    EXPECT_TRUE(center().addObserver(&a_, "ADMOB_NOTIFICATION", note("a")));
    EXPECT_TRUE(center().addObserver(&c_, "event_come_to_foreground", note("c")));
    // An observer without a target is accepted and takes its turn after the ones registered before
    // it.
    EXPECT_TRUE(center().addObserver(nullptr, "ADMOB_NOTIFICATION", note("free")));

    center().postNotification("ADMOB_NOTIFICATION", Integer::create(1));
    center().postNotification("event_come_to_foreground");
    center().postNotification("nobody listens", Integer::create(3));
    // Names are compared with their case, so this post reaches nobody.
    center().postNotification("admob_notification", Integer::create(4));

    EXPECT_EQ(calls_, (std::vector<std::string>{"b:1", "a:1", "free:1", "c:-"}));
}

TEST_F(NotificationCenterTest, OneObserverPerTargetAndName) {
    EXPECT_TRUE(center().addObserver(&a_, "done", note("first")));
    // The second registration for the same target and name is refused and the first callback
    // stays. A null callback is refused too, even for a new pair.
    EXPECT_FALSE(center().addObserver(&a_, "done", note("second")));
    EXPECT_TRUE(center().addObserver(&a_, "other", note("other")));
    EXPECT_FALSE(center().addObserver(&b_, "done", nullptr));
    center().postNotification("done", String::create("7"));
    EXPECT_EQ(calls_, (std::vector<std::string>{"first:7"}));
    EXPECT_EQ(center().observerCount("done"), 1u);
}

TEST_F(NotificationCenterTest, RemovalByNameAndByTarget) {
    center().addObserver(&a_, "x", note("ax"));
    center().addObserver(&a_, "y", note("ay"));
    center().addObserver(&b_, "x", note("bx"));
    center().removeObserver(&b_, "y");  // not there: nothing happens
    center().removeObserver(&b_, "x");
    EXPECT_FALSE(center().hasObserver(&b_, "x"));
    // The result is the number of entries removed: "x" and "y" for a, then 0 once they are gone.
    EXPECT_EQ(center().removeAllObservers(&a_), 2);
    EXPECT_EQ(center().removeAllObservers(&a_), 0);
    center().postNotification("x");
    center().postNotification("y");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(NotificationCenterTest, ChangesDuringAPost) {
    // a removes itself, b removes c before c's turn, and adds d for later.
    center().addObserver(&a_, "n", [this](Ref*) {
        calls_.push_back("a");
        center().removeObserver(&a_, "n");
    });
    center().addObserver(&b_, "n", [this](Ref*) {
        calls_.push_back("b");
        center().removeObserver(&c_, "n");
        center().addObserver(nullptr, "n", note("d"));
    });
    center().addObserver(&c_, "n", note("c"));

    center().postNotification("n");
    EXPECT_EQ(calls_, (std::vector<std::string>{"a", "b"}));
    calls_.clear();
    // The d added during the first post now gets its turn after b. What b adds this time is again
    // not called within the running post.
    center().postNotification("n");
    EXPECT_EQ(calls_, (std::vector<std::string>{"b", "d:-"}));
}

TEST_F(NotificationCenterTest, ResetAndNestedPostsFromACallback) {
    center().addObserver(&a_, "outer", [this](Ref*) {
        // The nested post finishes before the outer one goes on. The reset then drops c's "late"
        // observer although the post it waits for has already begun, and it also drops the
        // callback now running.
        calls_.push_back("outer");
        center().postNotification("inner", String::create("i"));
        center().reset();
    });
    center().addObserver(&b_, "inner", note("inner"));
    center().addObserver(&c_, "outer", note("late"));
    center().postNotification("outer");
    EXPECT_EQ(calls_, (std::vector<std::string>{"outer", "inner:i"}));
    EXPECT_EQ(center().observerCount("outer"), 0u);
}

// Counts its own destruction.
class Tracked : public Value {
public:
    explicit Tracked(bool* gone) : gone_(gone) {}
    ~Tracked() override { *gone_ = true; }
    std::string stringValue() const override { return "tracked"; }

private:
    bool* gone_;
};

TEST_F(NotificationCenterTest, ObjectOutlivesAnObserverThatDropsIt) {
    bool gone = false;
    Ref* owned = new Tracked(&gone);
    // Gives up the only reference the test holds. The center needs one of its own for the length
    // of the post, or b would be handed a destroyed object.
    center().addObserver(&a_, "n", [&](Ref*) { safeRelease(owned); });
    center().addObserver(&b_, "n", note("b"));
    center().postNotification("n", owned);
    EXPECT_EQ(calls_, (std::vector<std::string>{"b:tracked"}));
    EXPECT_TRUE(gone) << "freed once the post is over";
}

}  // namespace
