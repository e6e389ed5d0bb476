/*
 * Checks how RXUtils::readBezierActionPlist turns a property list of nodes and index curves into
 * arrays of place and Bezier actions. A test builds the XML from text fragments, the fixture
 * writes it to a temporary directory and reads it back, and the resulting actions are run on new
 * nodes to see where they lead. A curve names its nodes by index into the points array. The
 * director is reset before and after a test because its single instance outlives the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/BezierTo.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Value.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "platform/RXUtils.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The texts go in without XML escaping, so a caller must not pass "<" or "&" in them.
std::string plistArray(const std::string& key, const std::vector<std::string>& texts) {
    std::string xml = "<key>" + key + "</key><array>";
    for (const std::string& t : texts) xml += "<string>" + t + "</string>";
    return xml + "</array>";
}

// The body is a run of key and value pairs, so a test can join several plistArray results or leave
// one out.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
}

// Nodes k = 0..3: anchor (10k, 0), in-handle (10k, 1), out-handle (10k, 2).
const std::vector<std::string> kFourNodes = {"{0,0}|{0,1}|{0,2}", "{10,0}|{10,1}|{10,2}", "{20,0}|{20,1}|{20,2}",
                                             "{30,0}|{30,1}|{30,2}"};

eng::Point anchorOf(int k) { return {10.f * static_cast<float>(k), 0.f}; }
eng::Point inOf(int k) { return {10.f * static_cast<float>(k), 1.f}; }
eng::Point outOf(int k) { return {10.f * static_cast<float>(k), 2.f}; }

class UtilsBezier : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::getInstance().reset();
        // A fatal failure in SetUp keeps the test body from running, so no plist is written
        // through an empty directory path.
        ASSERT_FALSE(tmp_.path().empty());
    }
    void TearDown() override { eng::Director::getInstance().reset(); }

    // Repeated calls within a test overwrite the same path.plist, so a call sees only its own
    // body.
    eng::Array* read(const std::string& body, bool closed, float duration = 0.75f) {
        tmp_.write("path.plist", plist(body));
        return RXUtils::readBezierActionPlist(tmp_.file("path.plist").c_str(), duration, closed);
    }

    // Gives null when the entry is not an array, which keeps a wrong element type from being used
    // as a curve.
    static eng::Array* curve(eng::Array* result, std::size_t i) { return dynamic_cast<eng::Array*>(result->at(i)); }

    // A cubic through a fixed start is fixed by three more points on it.
    static ::testing::AssertionResult isMove(eng::Ref* action, float duration, const eng::Point& c1,
                                             const eng::Point& c2, const eng::Point& end) {
        auto* move = dynamic_cast<eng::BezierTo*>(action);
        if (!move) return ::testing::AssertionFailure() << "not a Bezier move";
        // Exact comparison works because 0.75 and 2 have exact float values.
        if (move->getDuration() != duration) return ::testing::AssertionFailure() << "lasts " << move->getDuration();
        eng::Node* probe = eng::Node::create();
        // Binds the action to the probe, so it has to come before update. The probe starts at the
        // origin, not at the previous anchor, which matches the {0, 0} given to pointAt and leaves
        // just the two handles and the end to be judged.
        move->startWithTarget(probe);
        const eng::BezierConfig expected{c1, c2, end};
        for (float t : {1.f / 3.f, 2.f / 3.f, 1.f}) {
            move->update(t);
            eng::Point want = eng::BezierTo::pointAt({0, 0}, expected, t);
            if (probe->getPosition() != want) {
                return ::testing::AssertionFailure() << "at " << t << " it is (" << probe->getPositionX() << ","
                                                     << probe->getPositionY() << "), expected (" << want.x << ","
                                                     << want.y << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }

    static ::testing::AssertionResult isPlace(eng::Ref* action, const eng::Point& at) {
        auto* place = dynamic_cast<eng::Place*>(action);
        if (!place) return ::testing::AssertionFailure() << "not a place";
        eng::Node* probe = eng::Node::create();
        place->startWithTarget(probe);
        place->update(1.f);
        if (probe->getPosition() != at) return ::testing::AssertionFailure() << "places elsewhere";
        return ::testing::AssertionSuccess();
    }

    // GoogleTest builds a new fixture object for each test, so files of one test are not seen by
    // another.
    TempDir tmp_{"salon-utils"};
};

TEST_F(UtilsBezier, ConsecutiveCurveMovesFromEachOutHandleToTheNextInHandle) {
    // Four indexes give one place and three moves. In the curve "1,2" the place is at (10,0), and
    // the move has the control points (10,2) and (20,1) and ends at (20,0).
    eng::Array* result = read(plistArray("points", kFourNodes) + plistArray("curves", {"0,1,2,3", "1,2"}), false);
    ASSERT_EQ(result->count(), 2u);
    eng::Array* first = curve(result, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->count(), 4u);
    EXPECT_TRUE(isPlace(first->at(0), anchorOf(0)));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(isMove(first->at(static_cast<std::size_t>(k)), 0.75f, outOf(k - 1), inOf(k), anchorOf(k)))
            << "move " << k;
    }
    eng::Array* second = curve(result, 1);
    ASSERT_EQ(second->count(), 2u);
    EXPECT_TRUE(isPlace(second->at(0), anchorOf(1)));
    EXPECT_TRUE(isMove(second->at(1), 0.75f, outOf(1), inOf(2), anchorOf(2)));
}

TEST_F(UtilsBezier, ClosedCurveEndsWithAMoveBackToTheFirstNode) {
    // When closed, the last index gives way to the first node. The 99 therefore needs no such
    // node, and the five entries become a place, three moves and a closing move from (30,0) to
    // (0,0).
    eng::Array* result = read(plistArray("points", kFourNodes) + plistArray("curves", {"0,1,2,3,99", "2"}), true, 2.f);
    ASSERT_EQ(result->count(), 2u);
    eng::Array* loop = curve(result, 0);
    ASSERT_EQ(loop->count(), 5u);
    EXPECT_TRUE(isMove(loop->at(3), 2.f, outOf(2), inOf(3), anchorOf(3)));
    EXPECT_TRUE(isMove(loop->at(4), 2.f, outOf(3), inOf(0), anchorOf(0)))
        << "the index written last is not used";
    // The only index is both first and last here, so the place remains and no move is added.
    eng::Array* single = curve(result, 1);
    ASSERT_EQ(single->count(), 1u) << "one node has nothing to close";
    EXPECT_TRUE(isPlace(single->at(0), anchorOf(2)));
}

TEST_F(UtilsBezier, BadIndexesAndUnreadablePointsLeaveOutTheirMovesOnly) {
    std::vector<std::string> points = kFourNodes;
    points[2] = "{20,0}|{20,1}";  // two points only
    LogCapture log;
    // Curves with bad indexes still yield an array, if need be an empty one, so positions in the
    // result match positions in the "curves" list.
    eng::Array* result = read(plistArray("points", points) + plistArray("curves", {"0,1,7,3", "9,1", "-1", ""}), false);
    ASSERT_EQ(result->count(), 4u) << "every curve keeps its place";
    eng::Array* first = curve(result, 0);
    ASSERT_EQ(first->count(), 2u);
    EXPECT_TRUE(isPlace(first->at(0), anchorOf(0)));
    EXPECT_TRUE(isMove(first->at(1), 0.75f, outOf(0), inOf(1), anchorOf(1)));
    // Node 7 does not exist and node 3's move needs node 2's out-handle.
    eng::Array* second = curve(result, 1);
    // The bad start 9 gives no place, so the move comes first. Its out-handle is that of node 0,
    // the node before node 1 in the points list, although the curve never names node 0.
    ASSERT_EQ(second->count(), 1u);
    EXPECT_TRUE(isMove(second->at(0), 0.75f, outOf(0), inOf(1), anchorOf(1)));
    EXPECT_EQ(curve(result, 2)->count(), 0u);
    EXPECT_EQ(curve(result, 3)->count(), 0u);
    EXPECT_TRUE(log.contains("point 2"));
    EXPECT_TRUE(log.contains("node 7"));
    EXPECT_TRUE(log.contains("node 9"));
    EXPECT_TRUE(log.contains("node -1"));
}

// Node 0 has no lower neighbour to lend an out-handle, so the curve's previous node supplies it:
// "2,0" leaves by (20,2) and arrives through (0,1) at (0,0).
TEST_F(UtilsBezier, MoveToNodeZeroInsideACurveLeavesByTheNodeItComesFrom) {
    eng::Array* result = read(plistArray("points", kFourNodes) + plistArray("curves", {"2,0"}), false);
    eng::Array* c = curve(result, 0);
    ASSERT_EQ(c->count(), 2u);
    EXPECT_TRUE(isMove(c->at(1), 0.75f, outOf(2), inOf(0), anchorOf(0)));
}

TEST_F(UtilsBezier, FilesWithoutBothArraysGiveNoCurves) {
    LogCapture log;
    // Failure shows as an empty array and not as null, since these calls use the result at once.
    EXPECT_EQ(read(plistArray("points", kFourNodes), false)->count(), 0u);
    EXPECT_EQ(read(plistArray("curves", {"0,1"}), false)->count(), 0u);
    // A "points" key that holds a string counts the same as a missing array.
    EXPECT_EQ(read("<key>points</key><string>0</string>" + plistArray("curves", {"0"}), false)->count(), 0u);
    tmp_.write("broken.plist", "<plist><dict><key>points");
    EXPECT_EQ(RXUtils::readBezierActionPlist(tmp_.file("broken.plist").c_str(), 1.f, false)->count(), 0u);
    EXPECT_EQ(RXUtils::readBezierActionPlist(tmp_.file("missing.plist").c_str(), 1.f, false)->count(), 0u);
    EXPECT_EQ(RXUtils::readBezierActionPlist(nullptr, 1.f, false)->count(), 0u);
    EXPECT_GE(log.lines.size(), 5u);
}

}  // namespace
