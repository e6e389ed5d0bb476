#include "ActionTestSupport.h"

using namespace eng;

namespace {

// One of the bubble paths: closed, so forward and back end where they began.
const std::vector<Vec2> kPath = {{0, 0}, {-60, -20}, {-100, 65}, {-20, 110}, {30, 50}, {0, 0}};

class CardinalSpline : public ActionClock {};

// The Catmull-Rom (tension 0) midpoint of the segment p1..p2.
Vec2 catmullRomMid(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3) { return (p0 * -1.f + p1 * 9.f + p2 * 9.f - p3) / 16.f; }

TEST_F(CardinalSpline, PassesThroughItsPointsWithEqualTimePerSegment) {
    Node* node = addNode();
    node->setPosition(200, 300);
    // Five segments over 5 s: point k is reached after 60 k ticks.
    node->runAction(CardinalSplineBy::create(5.f, kPath, 0.f));
    for (std::size_t k = 1; k < kPath.size(); ++k) {
        ticks(60);
        EXPECT_TRUE(vecNear(node->getPosition(), {200 + kPath[k].x, 300 + kPath[k].y}, 1e-3)) << "point " << k;
    }
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(CardinalSpline, MidpointsFollowCatmullRomWithClampedEnds) {
    struct Case {
        std::size_t segment;
        Vec2 want;
    };
    const std::vector<Vec2>& p = kPath;
    const Case cases[] = {
        {0, catmullRomMid(p[0], p[0], p[1], p[2])},  // missing neighbour before the first point
        {2, catmullRomMid(p[1], p[2], p[3], p[4])},
        {4, catmullRomMid(p[3], p[4], p[5], p[5])},  // missing neighbour after the last point
    };
    for (const Case& c : cases) {
        const float t = (static_cast<float>(c.segment) + 0.5f) / 5.f;
        EXPECT_TRUE(vecNear(CardinalSplineBy::pointAt(kPath, 0.f, t), c.want, 1e-3)) << c.segment;
    }
    // Tension 1 has no tangents: straight lines between the points.
    EXPECT_TRUE(vecNear(CardinalSplineBy::pointAt(kPath, 1.f, 0.5f), (p[2] + p[3]) / 2.f, 1e-3));
    // The end is exact.
    EXPECT_EQ(CardinalSplineBy::pointAt(kPath, 0.f, 1.f), p.back());

    // The same numbers through a running action at the midpoint of segment 2.
    Node* node = addNode();
    node->setPosition(10, 20);
    node->runAction(CardinalSplineBy::create(5.f, kPath, 0.f));
    ticks(150);
    EXPECT_TRUE(vecNear(node->getPosition(), Vec2(10, 20) + cases[1].want, 1e-3));
}

TEST_F(CardinalSpline, ReverseRunsTheSamePathBackwards) {
    const std::vector<std::vector<Vec2>> paths = {
        kPath,
        {{0, 0}, {50, 0}, {50, 50}, {120, 80}},  // open: ends away from the start
    };
    for (const auto& path : paths) {
        Node* node = addNode();
        node->setPosition(100, 100);
        CardinalSplineBy* forward = CardinalSplineBy::create(2.f, path, 0.f);
        node->runAction(Sequence::create(forward, forward->reverse()));
        std::vector<Vec2> trail;
        for (int frame = 1; frame <= 240; ++frame) {
            ticks(1);
            trail.push_back(node->getPosition());
        }
        // Tick k of the way out is where tick 240 - k of the way back is.
        for (int k = 10; k < 120; k += 10)
            EXPECT_TRUE(vecNear(trail[k - 1], trail[240 - k - 1], 1e-2)) << "tick " << k;
        EXPECT_TRUE(vecNear(trail[119], Vec2(100, 100) + path.back(), 1e-3));
        EXPECT_TRUE(vecNear(node->getPosition(), {100, 100}, 1e-3));  // back at the start
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
    }
}

TEST_F(CardinalSpline, ForeverLoopOfPathAndReverseStaysOnThePath) {
    // The bubble's loop: out and back forever, never drifting from the start.
    Node* bubble = addNode();
    bubble->setPosition(300, 400);
    CardinalSplineBy* path = CardinalSplineBy::create(8.f, kPath, 0.f);
    bubble->runAction(RepeatForever::create(Sequence::create(path, path->reverse())));
    ticks(60 * 16 * 3);  // three round trips
    EXPECT_TRUE(vecNear(bubble->getPosition(), {300, 400}, 1e-2));
    ticks(60 * 4);  // half way out: on the path, not at the start
    EXPECT_GT(bubble->getPosition().distance({300, 400}), 20.f);
}

TEST(CardinalSplinePoints, DegenerateListsMoveNothingOrJumpToTheOnePoint) {
    EXPECT_EQ(CardinalSplineBy::pointAt({}, 0.f, 0.5f), Vec2());
    EXPECT_EQ(CardinalSplineBy::pointAt({{3, 4}}, 0.f, 0.5f), Vec2(3, 4));
    EXPECT_EQ(CardinalSplineBy::pointAt({{0, 0}, {10, 0}}, 0.f, 0.5f), Vec2(5, 0));
}

}  // namespace
