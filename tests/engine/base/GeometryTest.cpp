/*
 * Pins down the conventions of rectangles and affine transforms. Rectangle edges count as part of
 * the rectangle, a transformed rectangle becomes the axis-aligned box around its corners, and a
 * product of transforms applies its right-hand factor first. Expected values are worked out by
 * hand and compared with a small tolerance where rounding can creep in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/Geometry.h"

using namespace eng;

namespace {

void expectRectNear(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-4f);
    EXPECT_NEAR(r.origin.y, y, 1e-4f);
    EXPECT_NEAR(r.size.width, w, 1e-4f);
    EXPECT_NEAR(r.size.height, h, 1e-4f);
}

struct IntersectCase {
    const char* what;
    Rect other;
    bool expected;
};

TEST(Geometry, RectsIntersectWhenTheyOverlapOrTouch) {
    const Rect r(0, 0, 10, 10);
    // Here r spans 0 to 10 on both axes. One shared edge or corner is enough to intersect, while a
    // gap of 0.001 is not.
    const IntersectCase cases[] = {
        {"overlap", Rect(5, 5, 10, 10), true},
        {"inside", Rect(2, 2, 1, 1), true},
        {"around", Rect(-5, -5, 30, 30), true},
        {"touching right edge", Rect(10, 0, 5, 10), true},
        {"touching top edge", Rect(0, 10, 10, 5), true},
        {"touching left edge", Rect(-5, 3, 5, 2), true},
        {"touching corner", Rect(10, 10, 3, 3), true},
        {"just right of it", Rect(10.001f, 0, 5, 10), false},
        {"just below it", Rect(0, -5.001f, 10, 5), false},
        {"diagonal apart", Rect(11, 11, 3, 3), false},
    };
    for (const IntersectCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(r.intersectsRect(c.other), c.expected);
        EXPECT_EQ(c.other.intersectsRect(r), c.expected) << "symmetric";
    }
}

TEST(Geometry, ContainsPointIncludesTheEdges) {
    // The spans are x 10 to 40 and y 20 to 60, so (40, 60) is the far corner.
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));
    EXPECT_TRUE(r.containsPoint(Vec2(40, 60)));
    EXPECT_TRUE(r.containsPoint(Vec2(25, 60)));
    EXPECT_FALSE(r.containsPoint(Vec2(9.99f, 30)));
    EXPECT_FALSE(r.containsPoint(Vec2(25, 60.01f)));
    EXPECT_FLOAT_EQ(r.getMidX(), 25.f);
    EXPECT_FLOAT_EQ(r.getMaxY(), 60.f);
}

TEST(Geometry, UnionCoversBoth) {
    // Together they span x 0 to 25 and y -5 to 10, hence a size of 25 by 15.
    expectRectNear(Rect(0, 0, 10, 10).unionWith(Rect(20, -5, 5, 5)), 0, -5, 25, 15);
}

TEST(Geometry, TransformOfARectIsTheBoxAroundItsCorners) {
    const Rect r(0, 0, 40, 20);
    expectRectNear(AffineTransform::translation(5, 7).apply(r), 5, 7, 40, 20);
    // Mirroring sends x 0..40 to 0..-80. The origin moves to -80 so that the width stays positive.
    expectRectNear(AffineTransform::scaling(-2, 1).apply(r), -80, 0, 80, 20);

    // A quarter turn: (x, y) -> (-y, x).
    const AffineTransform quarter{0, 1, -1, 0, 0, 0};
    expectRectNear(quarter.apply(r), -20, 0, 20, 40);

    // An eighth turn of a square: its box is the diagonal wide.
    const float c = std::sqrt(0.5f);
    const AffineTransform eighth{c, c, -c, c, 0, 0};
    const float diag = 10.f * std::sqrt(2.f);
    expectRectNear(eighth.apply(Rect(-5, -5, 10, 10)), -diag / 2, -diag / 2, diag, diag);
}

TEST(Geometry, ConcatAppliesTheRightHandSideFirst) {
    const AffineTransform move = AffineTransform::translation(10, 0);
    const AffineTransform twice = AffineTransform::scaling(2, 2);
    const Vec2 p(1, 1);
    // Doubling first takes (1, 1) to (2, 2) and then (12, 2). Moving first gives (11, 1) and then
    // (22, 2).
    EXPECT_EQ(move.concat(twice).apply(p), Vec2(12, 2));
    EXPECT_EQ(twice.concat(move).apply(p), Vec2(22, 2));
}

TEST(Geometry, InverseUndoesTheTransform) {
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    // Rotation, a mirrored uneven scale and an offset are combined, so an inverse that handles
    // only part of the matrix would miss the point.
    const AffineTransform t = AffineTransform{c, s, -s, c, 0, 0}.concat(AffineTransform::scaling(-1.5f, 0.5f));
    const AffineTransform moved = AffineTransform::translation(30, -12).concat(t);
    const Vec2 p(7, -3);
    const Vec2 back = moved.inverse().apply(moved.apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    // The determinant is 0 * 1 = 0, and the identity is the agreed result instead of a division by
    // zero.
    EXPECT_TRUE(AffineTransform::scaling(0, 1).inverse().isIdentity()) << "a flat transform has no inverse";
}

}  // namespace
