/*
 * Checks the conversion between design units and screen pixels, first as plain functions with odd
 * numbers, then through RXUtils with a real view. Results are cut toward zero, and values that do
 * not fit an int or are not finite become 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/director/Director.h"
#include "platform/RXUtils.h"
#include "platform/ScreenConversion.h"

namespace {

using namespace screenconversion;

// Alignment 1 only scales, 2 adds the origin twice and the rest add it once: 100 x 1.5 is 150,
// then 190 and 170 with an origin of 20.
TEST(ScreenConversion, DesignPositionsBecomePixels) {
    struct Case {
        int v;
        float scale;
        float origin;
        int align;
        int expected;
    } cases[] = {
        {100, 1.5f, 20.f, 1, 150},
        {100, 1.5f, 20.f, 0, 170},
        {100, 1.5f, 20.f, 2, 190},
        {100, 1.5f, 20.f, 7, 170},  // any other alignment: the origin once
        {-3, 1.5f, 0.f, 0, -4},     // toward zero
        // One fused step: 10 x 0.7f is a hair below 7, so adding -6 stays
        // below 1; multiplying and adding apart would round up to 7 first.
        {10, 0.7f, -6.f, 0, 0},
        // Single precision: 2^24 + 1 is not a float.
        {16777217, 1.f, 0.f, 1, 16777216},
        {INT_MIN, 1.f, 0.f, 1, INT_MIN},
        {INT_MAX, 1.f, 0.f, 1, 0},  // 2^31 does not fit
        {1000000000, 4.f, 0.f, 1, 0},
        {1, NAN, 0.f, 1, 0},
        {1, INFINITY, 0.f, 1, 0},
        {0, INFINITY, 0.f, 1, 0},
        {1, 1.f, NAN, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(designToScreen(c.v, c.scale, c.origin, c.align), c.expected)
            << c.v << " x " << c.scale << " + " << c.origin << " align " << c.align;
    }
}

// 3 x 0.5 is 1.5 and gives 1, -1.5 gives -1. 2^30 x 2 is 2^31, one more than an int holds, so it
// gives 0. A scale of 0 or NaN gives 0 in both directions.
TEST(ScreenConversion, SizesScaleAndTruncate) {
    struct Case {
        int v;
        float scale;
        int expected;
    } cases[] = {
        {3, 0.5f, 1}, {-3, 0.5f, -1}, {320, 1.5f, 480}, {1 << 30, 2.f, 0}, {1, NAN, 0}, {5, 0.f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleToScreen(c.v, c.scale), c.expected) << c.v << " x " << c.scale;

    EXPECT_FLOAT_EQ(screenToDesign(5, 2.f), 2.5f);
    EXPECT_FLOAT_EQ(screenToDesign(-481, 1.5f), -320.666656f);
    EXPECT_EQ(screenToDesign(5, 0.f), 0.f);
    EXPECT_EQ(screenToDesign(5, NAN), 0.f);
    EXPECT_EQ(screenToDesign(5, 1e-45f), 0.f);  // overflows to infinity
}

TEST(ScreenConversion, BridgeReadsTheScaleAndViewportOfTheView) {
    eng::Director& director = eng::Director::getInstance();
    // The director is shared by the whole process; the reset here and at the end keep view sizes
    // from leaking between tests.
    director.reset();
    // Scale 1.5 both times; the frame cuts off 20 pixels left and right,
    // then 30 at the top and the bottom.
    eng::View& view = director.getView();
    view.setDesignResolutionSize(eng::Size(768, 1152));
    // The larger ratio wins: 1728 / 1152 is 1.5, 1112 / 768 only about 1.45. The design is then
    // 768 x 1.5 = 1152 wide, 40 more than the frame, which puts the origin at -20.
    view.setFrameSize(eng::Size(1112, 1728));
    ASSERT_FLOAT_EQ(view.getScaleX(), 1.5f);
    ASSERT_FLOAT_EQ(view.getViewport().origin.x, -20.f);
    EXPECT_EQ(RXUtils::design2RuntimeX(100, kRXAlignmentWithOrigin), 130);
    EXPECT_EQ(RXUtils::design2RuntimeX(100, kRXAlignmentScaled), 150);
    EXPECT_EQ(RXUtils::design2RuntimeX(100, kRXAlignmentOriginTwice), 110);
    EXPECT_EQ(RXUtils::design2RuntimeY(100, kRXAlignmentOriginTwice), 150);
    EXPECT_EQ(RXUtils::design2RuntimeW(3), 4);
    EXPECT_EQ(RXUtils::design2RuntimeH(-3), -4);
    EXPECT_FLOAT_EQ(RXUtils::runtime2DesignW(480), 320.f);
    EXPECT_FLOAT_EQ(RXUtils::runtime2DesignH(75), 50.f);

    // Now the width decides, 1152 / 768. The height of 1728 is 60 more than the frame's 1668, so
    // the y origin is -30 and x has none.
    view.setFrameSize(eng::Size(1152, 1668));
    ASSERT_FLOAT_EQ(view.getScaleY(), 1.5f);
    ASSERT_FLOAT_EQ(view.getViewport().origin.y, -30.f);
    EXPECT_EQ(RXUtils::design2RuntimeY(100, kRXAlignmentWithOrigin), 120);
    EXPECT_EQ(RXUtils::design2RuntimeY(100, kRXAlignmentScaled), 150);
    EXPECT_EQ(RXUtils::design2RuntimeY(100, kRXAlignmentOriginTwice), 90);
    EXPECT_EQ(RXUtils::design2RuntimeX(100, kRXAlignmentOriginTwice), 150);
    director.reset();
}

}  // namespace
