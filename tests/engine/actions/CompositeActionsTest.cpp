/*
 * Runs sequences, repeats and spawns on nodes and checks when their parts take effect. Callbacks
 * made by note() append letters to a shared string, so its content shows both the order and the
 * number of calls, while node properties show how far the timed parts have got. Time moves only
 * through ticks(), which steps 1/60 s unless given another length. The big-tick tests pass many
 * steps at once, and the others stop just before or on a boundary. The later tests build reversed
 * actions and run them after, or instead of, the forward ones.
 */
#include "ActionTestSupport.h"

using namespace eng;

namespace {

class Composites : public ActionClock {
protected:
    // The callback captures this, so an action made here must not fire after the fixture is gone.
    CallFunc* note(const std::string& what) {
        return CallFunc::create([this, what] { calls_ += what; });
    }
    std::string calls_;
};

TEST_F(Composites, EveryCallbackOfASequenceFiresOnceAndInOrderInOneBigTick) {
    Node* node = addNode();
    node->runAction(Sequence::create(note("a"), DelayTime::create(0.2f), note("b"), MoveBy::create(0.3f, {30, 0}),
                                     note("c"), DelayTime::create(0.1f), note("d")));
    // One 5 s tick covers the whole 0.6 s of steps, so callbacks lying between two timed steps
    // must fire although no tick ends on them.
    ticks(1, 5.f);
    EXPECT_EQ(calls_, "abcd");
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // A finished sequence that was still being stepped would add letters here.
    ticks(3, 5.f);
    EXPECT_EQ(calls_, "abcd");
}

TEST_F(Composites, EveryRunOfARepeatFiresItsCallbacksInOneBigTick) {
    Node* node = addNode();
    node->runAction(Repeat::create(Sequence::create(note("a"), MoveBy::create(0.1f, {1, 0}), note("b")), 3));
    // The three runs need 0.3 s together, so time left from one run has to flow into the next for
    // x to reach 3.
    ticks(1, 2.f);
    EXPECT_EQ(calls_, "ababab");
    EXPECT_FLOAT_EQ(node->getPositionX(), 3.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(Composites, SequenceCarriesLeftoverTimeIntoTheNextStep) {
    Node* node = addNode();
    node->runAction(Sequence::create(MoveBy::create(0.01f, {10, 0}), MoveBy::create(1.f, {60, 0})));
    // The first tick ends the short move and gives the next one the other 1/60 - 0.01 s.
    ticks(1);
    // 1/60 - 0.01 is about 0.00667 s, which at 60 units a second adds 0.4 and gives x = 10.4.
    EXPECT_NEAR(node->getPositionX(), 10.f + 60.f * (1.f / 60 - 0.01f), 1e-3);
    // 30 ticks make 0.5 s, of which 0.49 s belong to the second move: 10 + 29.4 = 39.4.
    ticks(29);
    EXPECT_NEAR(node->getPositionX(), 10.f + 60.f * 0.49f, 1e-3);
    // 1.01 s in all: done in tick 61, not 62.
    ticks(31);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 70.f);
}

TEST_F(Composites, ZeroLengthStepsCompleteInTheTickThatReachesThem) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveBy::create(0.f, {10, 0}), ScaleTo::create(0.f, 2.f),
                                     Place::create({5, 5}), note("x")));
    // 29 ticks are 0.483 s, still inside the delay, so none of the later steps may have touched
    // the node.
    ticks(29);
    EXPECT_EQ(calls_, "");
    EXPECT_EQ(node->getScale(), 1.f);
    ticks(1);
    EXPECT_EQ(calls_, "x");
    EXPECT_EQ(node->getScale(), 2.f);
    // The zero-length move would leave the node at (10, 0). Finding (5, 5) shows that Place ran
    // after it.
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    // On their own as well: one tick, even a tick of no time.
    Node* other = addNode();
    other->runAction(MoveBy::create(0.f, {0, 7}));
    other->runAction(Sequence::create());
    other->runAction(Spawn::create());
    ticks(1, 0.f);
    EXPECT_EQ(other->getPositionY(), 7.f);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
}

TEST_F(Composites, RepeatRunsItsActionTheGivenNumberOfTimes) {
    for (unsigned times : {0u, 1u, 4u}) {
        calls_.clear();
        Node* node = addNode();
        node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.25f, {1, 0}), note("r")), times));
        for (unsigned run = 1; run <= times; ++run) {
            // 15 ticks are 0.25 s, exactly one run, so the count and the position grow by one for
            // each pass of this loop.
            ticks(15);
            EXPECT_EQ(calls_.size(), run);
            EXPECT_FLOAT_EQ(node->getPositionX(), static_cast<float>(run));
        }
        // With zero times the loop above runs no tick at all, and the empty repeat still needs one
        // to be stepped and finish.
        if (times == 0) ticks(1);
        EXPECT_EQ(node->numberOfRunningActions(), 0u) << times;
        // Another 30 ticks would fit two more runs, so a surplus run would show up in the count.
        ticks(30);
        EXPECT_EQ(calls_.size(), times);
    }
    // Zero-length bodies repeat within the one tick.
    calls_.clear();
    addNode()->runAction(Repeat::create(note("z"), 4));
    ticks(1);
    EXPECT_EQ(calls_, "zzzz");
}

TEST_F(Composites, RepeatForeverOfAnInstantRunsOncePerTick) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(note("f")));
    ticks(5);
    EXPECT_EQ(calls_, "fffff");
    // The body uses up no time, so repeating it until the tick's time was spent would not end. A
    // 10 s tick therefore adds one call, just like a short one.
    ticks(1, 10.f);
    EXPECT_EQ(calls_, "ffffff");
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(Composites, SpawnOfUnequalLengthsEndsEachPartAtItsOwnTime) {
    Node* node = addNode();
    node->runAction(Spawn::create(MoveBy::create(0.51f, {30, 0}), RotateBy::create(1.f, 90.f),
                                  Sequence::create(DelayTime::create(0.25f), note("s"))));
    // 15 ticks are 0.25 s: the delay has just ended, and the rotation has done a quarter of 90
    // degrees.
    ticks(15);
    EXPECT_EQ(calls_, "s");
    EXPECT_NEAR(node->getRotation(), 22.5f, 1e-3);
    ticks(16);  // 0.5167 s: the move has ended exactly at its end state
    EXPECT_EQ(node->getPositionX(), 30.f);
    // A finished part is not stepped again.
    node->setPositionX(0.f);
    ticks(9);
    EXPECT_EQ(node->getPositionX(), 0.f);
    // 40 ticks are 2/3 s, and 2/3 of 90 is 60.
    EXPECT_NEAR(node->getRotation(), 60.f, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    ticks(20);
    EXPECT_EQ(node->getRotation(), 90.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(calls_, "s");
}

TEST_F(Composites, SpawnReverseEndsAllPartsTogether) {
    Node* node = addNode();
    auto* forward = Spawn::create(MoveBy::create(0.5f, {30, 0}), RotateBy::create(1.f, 90.f));
    // The forward parts take 0.5 s and 1 s. For the way back to mirror this, the short move must
    // wait 0.5 s before it starts.
    Spawn* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), 1.f);
    node->runAction(Sequence::create(forward, back));
    // 60 ticks run the forward spawn and 15 more are 0.25 s of the way back, so the rotation is 90
    // - 22.5 = 67.5.
    ticks(60 + 15);
    EXPECT_EQ(node->getPositionX(), 30.f);  // the shorter part waits first
    EXPECT_NEAR(node->getRotation(), 67.5f, 1e-3);
    // Now 0.75 s into the way back: after its 0.5 s wait the move has had half of its own time, so
    // 15 of 30 are left.
    ticks(30);
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3);
    ticks(15);
    EXPECT_TRUE(vecNear(node->getPosition(), {0, 0}, 1e-4));
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-4);
}

TEST_F(Composites, SequenceReverseRunsReversedStepsBackwards) {
    Node* node = addNode();
    auto* forward = Sequence::create(MoveBy::create(0.5f, {10, 0}), DelayTime::create(0.5f),
                                     RotateBy::create(0.5f, 30.f), note("c"), FadeIn::create(0.5f));
    Sequence* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    // Four timed steps of 0.5 s give 2 s, or 120 ticks, in either direction. The callback adds no
    // time.
    EXPECT_EQ(back->getDuration(), forward->getDuration());
    node->runAction(Sequence::create(forward, back));
    ticks(120);
    EXPECT_EQ(calls_, "c");
    EXPECT_EQ(node->getOpacity(), 255);
    ticks(30);  // the fade-in turned fade-out comes first on the way back
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getRotation(), 30.f, 1e-3);
    // The reversed callback calls the same function again, in the very tick in which the fade
    // ends.
    EXPECT_EQ(calls_, "cc");
    ticks(30);
    EXPECT_EQ(node->getRotation(), 0.f);
    EXPECT_EQ(node->getPositionX(), 10.f);
    // These 60 ticks cover the reversed delay and then the reversed move.
    ticks(60);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(Composites, KindsWithoutAReverseSayWhy) {
    EXPECT_EQ(MoveTo::create(1.f, {1, 1})->reverse(), nullptr);
    // A single step without a reverse leaves the whole sequence without one.
    EXPECT_EQ(Sequence::create(MoveBy::create(1.f, {1, 1}), MoveTo::create(1.f, {1, 1}))->reverse(), nullptr);
    EXPECT_FALSE(log_.lines.empty());
    // Those with one give the opposite.
    Show* show = Show::create();
    // dynamic_cast turns a null pointer into null, so these checks fail for a missing reverse as
    // well as for a wrong type.
    EXPECT_NE(dynamic_cast<Hide*>(show->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1.f)->reverse()), nullptr);
    EXPECT_EQ(RotateBy::create(2.f, 30.f)->reverse()->getDuration(), 2.f);
    Repeat* back = Repeat::create(MoveBy::create(0.5f, {3, 0}), 2)->reverse();
    ASSERT_NE(back, nullptr);
    Node* node = addNode();
    node->runAction(back);
    ticks(60);
    // Both runs are reversed and the count stays two: 2 * -3 = -6.
    EXPECT_EQ(node->getPositionX(), -6.f);
}

TEST_F(Composites, NullStepsAreSkipped) {
    Node* node = addNode();
    node->runAction(Sequence::create(note("a"), nullptr, note("b"), nullptr));
    node->runAction(Spawn::create(nullptr, note("c")));
    ticks(1);
    EXPECT_EQ(calls_, "abc");
    // One line comes from the null between "a" and "b", the other from the null that opens the
    // spawn.
    EXPECT_EQ(log_.lines.size(), 2u);  // the trailing terminator is not worth a line
}

}  // namespace
