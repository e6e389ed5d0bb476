/*
 * Compares timed actions with hand-computed values on a 60 Hz clock. A table lists, for each kind,
 * how to set up the node, make the action and read the result, plus the values expected at certain
 * frames. Two parameterised tests run the whole table: one samples the curve, the other pins down
 * the tick of completion. Separate tests follow a looping rotation over several passes and an
 * easing curve that overshoots its target.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "ActionTestSupport.h"

using namespace eng;

namespace {

// Frames count from the start of the action, not from the sample before, and must not decrease
// within a case.
struct Sample {
    int frame;                   // ticks of 1/60 s since the action was run
    std::vector<float> expected;  // what probe() reads then
};

// One row of the table. The functions are called inside a test, because the rows themselves are
// built at registration, when no fixture or node exists yet.
struct IntervalCase {
    const char* name;
    // Sets the start state the expected values were computed from.
    std::function<void(Node*)> prepare;
    // Makes a new action on each call, since two tests use the same row and each needs an action
    // that has not yet run.
    std::function<TimedAction*()> make;
    // Returns its reading as a list, so that one comparison serves both single values and pairs.
    std::function<std::vector<float>(Node*)> probe;
    std::vector<Sample> samples;  // the last one is the end state
    // Duration times 60: a delay of 0.75 s completes in tick 45.
    int lastFrame;                // the tick in which the action completes
    // Opacity is read as a whole number, so its rows allow 1. The end state is compared exactly
    // whatever stands here.
    float tolerance = 1e-3f;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes.
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

std::vector<float> position(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
std::vector<float> scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
std::vector<float> rotation(Node* n) { return {n->getRotation()}; }
std::vector<float> opacity(Node* n) { return {static_cast<float>(n->getOpacity())}; }

// Expected values are start + change * frame / (60 * duration). MoveTo at frame 15 has done a
// quarter of (100, 200), which is (25, 50). A fade-in at frame 1 gives 255 / 60 = 4.25, within 1
// of the listed 4. From -400 the rotation starts at -40, so half way to 20 it reads -10.
std::vector<IntervalCase> intervalCases() {
    // Two control points and the end point. With the start at (0, 0), the midpoint comes to (390 /
    // 8, 720 / 8) = (48.75, 90).
    const BezierConfig bezier{{0, 120}, {90, 120}, {120, 0}};
    return {
        {"MoveTo", [](Node* n) { n->setPosition(0, 0); }, [] { return MoveTo::create(1.f, {100, 200}); }, position,
         {{15, {25, 50}}, {30, {50, 100}}, {60, {100, 200}}}, 60},
        {"MoveBy", [](Node* n) { n->setPosition(10, 10); }, [] { return MoveBy::create(1.f, {60, -30}); }, position,
         {{30, {40, -5}}, {60, {70, -20}}}, 60},
        {"ScaleToUniform", [](Node* n) { n->setScale(1.f); }, [] { return ScaleTo::create(0.5f, 2.f); }, scale,
         {{15, {1.5f, 1.5f}}, {30, {2.f, 2.f}}}, 30},
        {"ScaleToPerAxis", [](Node* n) { n->setScale(1.f); }, [] { return ScaleTo::create(1.f, 3.f, -1.f); }, scale,
         {{30, {2.f, 0.f}}, {60, {3.f, -1.f}}}, 60},
        {"RotateBy", [](Node* n) { n->setRotation(30.f); }, [] { return RotateBy::create(1.f, 90.f); }, rotation,
         {{30, {75.f}}, {60, {120.f}}}, 60},
        // The start is reduced modulo 360 (400 -> 40), the target is not.
        {"RotateToFromBeyondATurn", [](Node* n) { n->setRotation(400.f); }, [] { return RotateTo::create(1.f, 90.f); },
         rotation, {{1, {40.f + 50.f / 60.f}}, {30, {65.f}}, {60, {90.f}}}, 60},
        {"RotateToFromNegative", [](Node* n) { n->setRotation(-400.f); }, [] { return RotateTo::create(1.f, 20.f); },
         rotation, {{30, {-10.f}}, {60, {20.f}}}, 60},
        // No folding to the shorter way: 350 -> 10 turns back through 180.
        {"RotateToTakesNoShortcut", [](Node* n) { n->setRotation(350.f); }, [] { return RotateTo::create(1.f, 10.f); },
         rotation, {{30, {180.f}}, {60, {10.f}}}, 60},
        {"FadeTo", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(1.f, 55); }, opacity,
         {{30, {155.f}}, {60, {55.f}}}, 60, 1.f},
        // Fade-in covers the whole range even from full opacity.
        {"FadeInFromOpaque", [](Node* n) { n->setOpacity(255); }, [] { return FadeIn::create(1.f); }, opacity,
         {{1, {4.f}}, {20, {85.f}}, {60, {255.f}}}, 60, 1.f},
        {"FadeOutFromTransparent", [](Node* n) { n->setOpacity(0); }, [] { return FadeOut::create(1.f); }, opacity,
         {{1, {251.f}}, {40, {85.f}}, {60, {0.f}}}, 60, 1.f},
        // Midpoint of a cubic: (P0 + 3 C1 + 3 C2 + E) / 8.
        {"BezierTo", [](Node* n) { n->setPosition(0, 0); },
         [bezier] { return BezierTo::create(1.f, bezier); }, position,
         {{30, {(0 + 0 + 270 + 120) / 8.f, (0 + 360 + 360 + 0) / 8.f}}, {60, {120.f, 0.f}}}, 60},
        {"DelayTime", [](Node* n) { n->setPosition(7, 7); }, [] { return DelayTime::create(0.75f); }, position,
         {{45, {7.f, 7.f}}}, 45},
    };
}

// A fixture of its own, because GoogleTest does not let plain tests and parameterised ones share a
// suite.
class IntervalCurves : public ActionClock {};

class IntervalActions : public ActionClock, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalActions, SampledOnASixtyHertzClock) {
    const IntervalCase& c = GetParam();
    Node* node = addNode();
    c.prepare(node);
    node->runAction(c.make());
    int frame = 0;
    for (const Sample& s : c.samples) {
        // Only the ticks since the last sample are run: frames 15, 30 and 60 become steps of 15,
        // 15 and 30.
        ticks(s.frame - frame);
        frame = s.frame;
        const std::vector<float> got = c.probe(node);
        // Stops here on a mismatch, as the loop below indexes both lists with the same counter.
        ASSERT_EQ(got.size(), s.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], s.expected[i], c.tolerance) << "frame " << s.frame << ", component " << i;
    }
    // Runs five ticks past the completing one, so an action that still moved the node after its
    // end would be noticed.
    ticks(c.lastFrame + 5 - frame);
    EXPECT_EQ(c.probe(node), c.samples.back().expected) << "the end state is exact and stays";
}

TEST_P(IntervalActions, CompletesInTheTickThatReachesItsDuration) {
    const IntervalCase& c = GetParam();
    Node* node = addNode();
    c.prepare(node);
    node->runAction(c.make());
    // One tick short of the end the action must still be running, which rules out finishing early.
    // The next tick rules out finishing late.
    ticks(c.lastFrame - 1);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    ticks(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(c.probe(node), c.samples.back().expected);
}

// Uses the row's name as the test name, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, IntervalActions, ::testing::ValuesIn(intervalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntervalCurves, RotateToSevenHundredTwentySpinsTwoTurnsOnEveryPassOfAForeverLoop) {
    // The tip marker's loop: every pass spins two full turns again.
    Node* tip = addNode();
    tip->setOpacity(0);
    tip->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.01f, 1.f), FadeIn::create(0.5f), RotateTo::create(2.f, 720.f),
                         Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 1.5f)))));
    // One pass is 3.01 s, which is no whole number of frames; leftover time
    // carried across each boundary keeps the passes exactly 3.01 s apart.
    const double pass = 3.01, rotateStart = 0.51, rotateLength = 2.0;
    // Folds the time into one pass. At t = 3.6 s, local is 0.59, the turn is 0.08 s old and the
    // angle is 720 * 0.08 / 2 = 28.8.
    auto expectedRotation = [&](double t) {
        const double local = t - std::floor(t / pass) * pass;
        // Before the turn begins, the first pass still shows 0, while later passes show the 720
        // left by the one before.
        if (local < rotateStart) return t > pass ? 720.0 : 0.0;  // the last pass's end
        if (local >= rotateStart + rotateLength) return 720.0;
        return 720.0 * (local - rotateStart) / rotateLength;
    };
    int seenTurnsBack = 0;
    float previous = 0.f;
    // 420 frames are 7 s: two whole passes and, from 6.02 s, part of a third whose turn starts at
    // 6.53 s.
    for (int frame = 1; frame <= 60 * 7; ++frame) {
        ticks(1);
        const double t = frame / 60.0;
        ASSERT_NEAR(tip->getRotation(), expectedRotation(t), 0.05) << "frame " << frame;
        // The turn advances 6 degrees a frame, so the first reading after a restart lies well
        // below 20 and the drop cannot be missed.
        if (previous > 700.f && tip->getRotation() < 20.f) ++seenTurnsBack;
        previous = tip->getRotation();
    }
    EXPECT_EQ(seenTurnsBack, 2);  // the second and third passes start over from 0
    ASSERT_EQ(tip->numberOfRunningActions(), 1u);
}

TEST_F(IntervalCurves, EaseBackOutOvershootsOneAndSettlesExactly) {
    EXPECT_FLOAT_EQ(EaseBackOut::curve(0.f), 0.f);
    EXPECT_FLOAT_EQ(EaseBackOut::curve(1.f), 1.f);
    // u = -0.5: 0.25 * (2.70158 * -0.5 + 1.70158) + 1
    EXPECT_NEAR(EaseBackOut::curve(0.5f), 1.0876975f, 1e-6);

    Node* node = addNode();
    node->runAction(EaseBackOut::create(MoveTo::create(1.f, {100, 0})));
    float highest = 0.f;
    int highestFrame = 0;
    for (int frame = 1; frame <= 60; ++frame) {
        ticks(1);
        if (node->getPositionX() > highest) {
            highest = node->getPositionX();
            highestFrame = frame;
        }
    }
    // The curve peaks at about 1.1 a little after half way.
    EXPECT_NEAR(highest, 110.f, 0.1f);
    // The curve's slope is zero at u of about -0.42, that is t = 0.58, and 0.58 * 60 is close to
    // 35.
    EXPECT_NEAR(highestFrame, 35, 1);
    EXPECT_EQ(node->getPositionX(), 100.f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(IntervalCurves, EasedOpacityOvershootIsClampedRatherThanWrapped) {
    Node* node = addNode();
    node->setOpacity(0);
    node->runAction(EaseBackOut::create(FadeIn::create(1.f)));
    // This is the frame of the peak: 280.5 kept in a byte would come out near 24.
    ticks(35);  // 255 * 1.1 would wrap to a small byte
    EXPECT_EQ(node->getOpacity(), 255);
    ticks(25);
    EXPECT_EQ(node->getOpacity(), 255);
}

}  // namespace
