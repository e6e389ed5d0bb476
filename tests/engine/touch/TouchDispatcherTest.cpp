/*
 * Checks the touch dispatcher on its own, without director, scene or layers. Delegates register
 * with a priority and a swallow flag; a begin asks them in order, and those that claim it receive
 * the later moves and the end or cancel of that touch id. Test delegates write each call into a
 * journal, which is compared with the exact order expected. Many tests change the list from inside
 * a callback, and they rest on one rule: the list of delegates asked is fixed when a dispatch
 * starts, and changes count from the next one. Touch state is kept by id, so fingers may overlap.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/touch/Touch.h"
#include "engine/touch/TouchDelegate.h"
#include "engine/touch/TouchDispatcher.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

// Records every call as "name phase id"; claims by a rule.
class Finger : public Ref, public TouchDelegate {
public:
    // The tests create these as plain locals, so it is scope that ends their life, not a reference
    // count.
    Finger(std::string name, Journal* journal, bool claims = true)
        : name_(std::move(name)), journal_(journal), claims_(claims) {
        makePermanent();
    }
    bool touchBegan(Touch* t) override {
        note("began", t);
        if (onBegan) onBegan(t);
        // The claim is decided after the hook, so whatever the hook changed in the dispatcher has
        // already happened when the answer is given.
        return claimIf ? claimIf(t) : claims_;
    }
    // Copies the positions out during the call, so a test can check them after the touch has moved
    // on or ended.
    void touchMoved(Touch* t) override {
        note("moved", t);
        at = t->getLocation();
        was = t->getPreviousLocation();
        delta = t->getDelta();
        start = t->getStartLocation();
    }
    void touchEnded(Touch* t) override {
        note("ended", t);
        if (onEnded) onEnded(t);
    }
    void touchCancelled(Touch* t) override { note("cancelled", t); }

    std::function<void(Touch*)> onBegan;
    std::function<void(Touch*)> onEnded;
    std::function<bool(Touch*)> claimIf;
    Vec2 at, was, delta, start;

private:
    void note(const char* phase, Touch* t) {
        journal_->push_back(name_ + " " + phase + " " + std::to_string(t->getId()));
    }
    std::string name_;
    Journal* journal_;
    bool claims_;
};

class TouchDispatch : public ::testing::Test {
protected:
    void tap(int id, Vec2 at = {10, 10}) {
        d.touchBegan(id, at);
        d.touchEnded(id, at);
    }

    TouchDispatcher d;
    Journal journal;
    testsupport::LogCapture logs;
};

TEST_F(TouchDispatch, LowerPriorityIsAskedFirst) {
    Finger five("five", &journal), minus("minus", &journal), zero("zero", &journal);
    d.addTargetedDelegate(&five, 5, false);
    d.addTargetedDelegate(&minus, -3, false);
    d.addTargetedDelegate(&zero, 0, false);
    tap(1);
    // Nobody swallows and everyone claims, so all three hear both phases in the order -3, 0, 5,
    // whatever the order of registration.
    EXPECT_EQ(journal, (Journal{"minus began 1", "zero began 1", "five began 1", "minus ended 1", "zero ended 1",
                                "five ended 1"}));
}

TEST_F(TouchDispatch, AmongEqualPrioritiesTheLaterRegisteredIsAskedFirst) {
    // All three decline, so although they are registered as swallowers the touch runs through the
    // whole list and shows its order.
    Finger first("first", &journal, false), second("second", &journal, false), third("third", &journal, false);
    d.addTargetedDelegate(&first, -129, true);
    d.addTargetedDelegate(&second, -129, true);
    d.addTargetedDelegate(&third, -129, true);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(journal, (Journal{"third began 1", "second began 1", "first began 1"}));
    // Registering again is a no-op and keeps the place.
    d.addTargetedDelegate(&first, -129, true);
    EXPECT_EQ(d.delegateCount(), 3u);
}

// One row of the table: the front delegate's swallow flag and answer, and whether the one behind
// it is then asked.
struct SwallowCase {
    const char* what;
    bool swallows;
    bool claims;
    bool secondAsked;
};

TEST_F(TouchDispatch, OnlyAClaimingSwallowerHidesTheTouchFromLaterDelegates) {
    const SwallowCase cases[] = {
        {"swallows and claims", true, true, false},
        {"swallows but declines", true, false, true},
        {"claims without swallowing", false, true, true},
        {"neither", false, false, true},
    };
    for (const SwallowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dispatcher and journal for each row, so no registration or claim carries over to
        // the next.
        TouchDispatcher local;
        Journal j;
        Finger front("front", &j, c.claims), back("back", &j);
        local.addTargetedDelegate(&front, 0, c.swallows);
        local.addTargetedDelegate(&back, 1, true);
        local.touchBegan(1, {0, 0});
        local.touchMoved(1, {1, 1});
        local.touchEnded(1, {1, 1});
        // Being asked and hearing the rest are separate. A front that swallows but declines gives
        // "front began", then "back began", "back moved" and "back ended", with no further call to
        // the front.
        Journal expected{"front began 1"};
        if (c.secondAsked) expected.push_back("back began 1");
        if (c.claims) expected.push_back("front moved 1");
        if (c.secondAsked) expected.push_back("back moved 1");
        if (c.claims) expected.push_back("front ended 1");
        if (c.secondAsked) expected.push_back("back ended 1");
        EXPECT_EQ(j, expected);
    }
}

TEST_F(TouchDispatch, MovesAndEndsGoOnlyToTheClaimantsOfThatTouch) {
    Finger picky("picky", &journal), all("all", &journal);
    // Claims by id, so the first delegate follows finger 1 while the second follows both.
    picky.claimIf = [](Touch* t) { return t->getId() == 1; };
    d.addTargetedDelegate(&picky, 0, false);
    d.addTargetedDelegate(&all, 1, false);
    d.touchBegan(1, {10, 10});
    d.touchBegan(2, {50, 50});
    journal.clear();

    // The two fingers are interleaved on purpose: each event must find the claimants of its own
    // id, and cancelling finger 2 must leave finger 1 going.
    d.touchMoved(2, {55, 40});
    d.touchMoved(1, {12, 15});
    d.touchCancelled(2, {55, 40});
    d.touchEnded(1, {20, 15});
    d.touchMoved(1, {30, 30});  // over: nobody hears it
    EXPECT_EQ(journal, (Journal{"all moved 2", "picky moved 1", "all moved 1", "all cancelled 2", "picky ended 1",
                                "all ended 1"}));

    // The touch carries where it is, where it was and the step between.
    EXPECT_EQ(picky.at, Vec2(12, 15));
    // Finger 1 went from (10, 10) to (12, 15), a step of (2, 5). The moves of finger 2 do not
    // enter into it, and the end at (20, 15) is not copied by this delegate.
    EXPECT_EQ(picky.was, Vec2(10, 10));
    EXPECT_EQ(picky.delta, Vec2(2, 5));
    EXPECT_EQ(picky.start, Vec2(10, 10));
}

TEST_F(TouchDispatch, DelegatesAddedDuringADispatchAreAskedFromTheNextOne) {
    Finger host("host", &journal, false), late("late", &journal);
    host.onBegan = [&](Touch*) {
        // The hook runs on each begin the host hears, so the check keeps it from registering
        // twice. Priority -100 would put the newcomer before the host, which makes its absence
        // from the first journal telling.
        if (!d.hasDelegate(&late)) d.addTargetedDelegate(&late, -100, true);
    };
    d.addTargetedDelegate(&host, 0, true);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(journal, (Journal{"host began 1"}));
    // It counts as registered once the begin returns, although that begin did not ask it.
    EXPECT_TRUE(d.hasDelegate(&late));
    d.touchEnded(1, {0, 0});
    journal.clear();
    d.touchBegan(2, {0, 0});
    // The newcomer is now first, claims and swallows, so the host is not asked about finger 2.
    EXPECT_EQ(journal, (Journal{"late began 2"}));
}

TEST_F(TouchDispatch, DelegatesRemovedDuringADispatchGoWhenItEnds) {
    Finger front("front", &journal, false), back("back", &journal, false);
    // The front delegate declines, so the touch goes on to the one it has just removed.
    front.onBegan = [&](Touch*) { d.removeDelegate(&back); };
    d.addTargetedDelegate(&front, 0, true);
    d.addTargetedDelegate(&back, 1, true);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(journal, (Journal{"front began 1", "back began 1"})) << "the list of this dispatch is fixed";
    EXPECT_FALSE(d.hasDelegate(&back));
    EXPECT_EQ(d.delegateCount(), 1u);
    journal.clear();
    d.touchBegan(2, {0, 0});
    EXPECT_EQ(journal, (Journal{"front began 2"}));
}

TEST_F(TouchDispatch, ADelegateRemovingItselfStillSwallowsAndLosesItsClaim) {
    Finger self("self", &journal), below("below", &journal);
    // The delegate still answers true after removing itself. That answer hides the touch from the
    // one below, but no claim is kept for it, so the move and the end reach nobody.
    self.onBegan = [&](Touch*) { d.removeDelegate(&self); };
    d.addTargetedDelegate(&self, 0, true);
    d.addTargetedDelegate(&below, 1, true);
    d.touchBegan(1, {0, 0});
    d.touchMoved(1, {1, 0});
    d.touchEnded(1, {1, 0});
    EXPECT_EQ(journal, (Journal{"self began 1"}));
}

// Made inside a dispatch, registered, dropped and freed before it ends.
class Transient : public Ref, public TouchDelegate {
public:
    explicit Transient(int* deaths) : deaths_(deaths) {}
    ~Transient() override { ++*deaths_; }

private:
    int* deaths_;
};

TEST_F(TouchDispatch, ADelegateAddedAndFreedWithinOneDispatchIsNeverTouched) {
    int deaths = 0;
    Finger host("host", &journal);
    host.onBegan = [&](Touch*) {
        auto* t = new Transient(&deaths);
        // Added and removed within one callback, so the dispatcher has to drop the pending
        // addition before the last release frees the object.
        d.addTargetedDelegate(t, 0, true);
        d.removeDelegate(t);
        t->release();
    };
    d.addTargetedDelegate(&host, 0, true);
    d.touchBegan(1, {0, 0});
    // Exactly one death: the object is neither leaked nor freed twice by the dispatcher's own
    // clean-up.
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(d.delegateCount(), 1u);
    d.touchEnded(1, {0, 0});
}

TEST_F(TouchDispatch, RemoveAllDuringADispatchAlsoDropsAdditions) {
    Finger host("host", &journal), late("late", &journal);
    host.onBegan = [&](Touch*) {
        // The addition comes before the removal, so this shows that clearing also covers delegates
        // still waiting to join.
        d.addTargetedDelegate(&late, 0, true);
        d.removeAllDelegates();
    };
    d.addTargetedDelegate(&host, 0, true);
    d.touchBegan(1, {0, 0});
    EXPECT_EQ(d.delegateCount(), 0u);
    EXPECT_FALSE(d.hasDelegate(&late));
}

TEST_F(TouchDispatch, PriorityChangedDuringADispatchAppliesToTheNext) {
    Finger a("a", &journal, false), b("b", &journal, false);
    a.onBegan = [&](Touch* t) {
        // Limited to finger 1, so the second begin measures the new order without changing it
        // again.
        if (t->getId() == 1) d.setPriority(&b, -10);
    };
    d.addTargetedDelegate(&a, 0, true);
    d.addTargetedDelegate(&b, 10, true);
    d.touchBegan(1, {0, 0});
    d.touchBegan(2, {0, 0});
    // Moving b from 10 to -10 leaves it second for finger 1 and makes it first for finger 2. Both
    // decline, so neither hides the touch from the other.
    EXPECT_EQ(journal, (Journal{"a began 1", "b began 1", "b began 2", "a began 2"}));
}

TEST_F(TouchDispatch, ABeginForAFingerStillDownCancelsTheOldTouch) {
    Finger f("f", &journal);
    d.addTargetedDelegate(&f, 0, true);
    d.touchBegan(3, {0, 0});
    d.touchBegan(3, {5, 5});
    // The old touch is cancelled before the new one begins, so a delegate never holds two touches
    // with one id.
    EXPECT_EQ(journal, (Journal{"f began 3", "f cancelled 3", "f began 3"}));
    EXPECT_EQ(logs.lines.size(), 1u);
}

TEST_F(TouchDispatch, ForgottenTouchesTakeTheirClaimsAlong) {
    Finger f("f", &journal);
    bool first = true;
    // Yields true on the first call and false afterwards, so the first touch is claimed and the
    // second declined.
    f.claimIf = [&](Touch*) { return std::exchange(first, false); };
    d.addTargetedDelegate(&f, 0, true);
    d.touchBegan(1, {0, 0});
    d.clearTouches();
    d.touchBegan(1, {0, 0});  // declined this time
    d.touchMoved(1, {3, 3});
    d.touchEnded(1, {3, 3});
    // Forgetting sends no cancel. Had the old claim survived, the move and the end of the second
    // touch would have appeared here.
    EXPECT_EQ(journal, (Journal{"f began 1", "f began 1"}));
    EXPECT_TRUE(logs.lines.empty()) << "a forgotten touch is not a double begin";
}

TEST_F(TouchDispatch, NothingIsDispatchedWhileSwitchedOff) {
    Finger f("f", &journal);
    d.addTargetedDelegate(&f, 0, true);
    d.setDispatchEnabled(false);
    d.touchBegan(1, {0, 0});
    d.setDispatchEnabled(true);
    // The begin was dropped while dispatch was off, so this touch is unknown and its end goes
    // nowhere even though dispatch is on again.
    d.touchEnded(1, {0, 0});
    EXPECT_TRUE(journal.empty());

    d.touchBegan(2, {0, 0});
    d.cancelAll();
    // Unlike forgetting touches, cancelling them all tells the claimant that its touch is over.
    EXPECT_EQ(journal, (Journal{"f began 2", "f cancelled 2"}));
}

}  // namespace
