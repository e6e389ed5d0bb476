/*
 * Checks how a view maps a fixed 768 x 1152 design onto frames of other shapes, and that the
 * director passes the result on to layers and touches. The parameterized cases give a fresh View a
 * design and a frame, then compare scale, viewport, visible area and point conversion with worked
 * values. The last test works on the director's own view, which outlives the test, so it resets
 * the director first and puts the view's sizes back at the end.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/touch/Touch.h"

using namespace eng;

namespace {

constexpr float kEps = 1e-3f;
const Size kDesign(768, 1152);

void expectNear(const Vec2& p, float x, float y) {
    EXPECT_NEAR(p.x, x, kEps);
    EXPECT_NEAR(p.y, y, kEps);
}

// The viewport is in frame pixels, the visible area in design points. The rows obey visibleOrigin
// = -viewport.origin / scale and visibleSize = frame / scale, so a new row must keep those
// relations too.
struct FrameCase {
    Size frame;
    float scale;
    Rect viewport;
    Vec2 visibleOrigin;
    Size visibleSize;
};

class ViewTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(ViewTest, NoBorderCoversTheFrameAndCutsTheOverflowEvenly) {
    const FrameCase& c = GetParam();
    View v;
    v.setDesignResolutionSize(kDesign);
    v.setFrameSize(c.frame);

    EXPECT_NEAR(v.getScaleX(), c.scale, 1e-5f);
    EXPECT_FLOAT_EQ(v.getScaleX(), v.getScaleY());
    const Rect& vp = v.getViewport();
    EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, kEps);
    EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, kEps);
    EXPECT_NEAR(vp.size.width, c.viewport.size.width, kEps);
    EXPECT_NEAR(vp.size.height, c.viewport.size.height, kEps);
    expectNear(v.getVisibleOrigin(), c.visibleOrigin.x, c.visibleOrigin.y);
    EXPECT_NEAR(v.getVisibleSize().width, c.visibleSize.width, kEps);
    EXPECT_NEAR(v.getVisibleSize().height, c.visibleSize.height, kEps);

    // Screen pixels have y down; the frame's corners are the visible area's.
    const Vec2 o = c.visibleOrigin;
    expectNear(v.screenToDesign({0, c.frame.height}), o.x, o.y);
    expectNear(v.screenToDesign({c.frame.width, 0}), o.x + c.visibleSize.width, o.y + c.visibleSize.height);
    expectNear(v.screenToDesign({c.frame.width / 2, c.frame.height / 2}), kDesign.width / 2, kDesign.height / 2);
    // The round trip alone would miss an error that both conversions share and cancel, so the line
    // after it pins designToScreen to a known corner.
    const Vec2 p(123.5f, 987.25f);
    const Vec2 back = v.screenToDesign(v.designToScreen(p));
    expectNear(back, p.x, p.y);
    expectNear(v.designToScreen(o), 0, c.frame.height);
}

// The scale is the larger of the two frame-to-design ratios. For 1080 x 1920 they are 1.406 and
// 1.667, so the design becomes 1280 x 1920 pixels. The 200 spare pixels split into 100 a side,
// which is 60 points, and 1080 / 1.667 leaves 648 points visible.
INSTANTIATE_TEST_SUITE_P(
    Frames, ViewTest,
    ::testing::Values(FrameCase{{768, 1152}, 1.f, {0, 0, 768, 1152}, {0, 0}, {768, 1152}},
                      FrameCase{{1080, 1920}, 1920.f / 1152.f, {-100, 0, 1280, 1920}, {60, 0}, {648, 1152}},
                      FrameCase{{1536, 2048}, 2.f, {0, -128, 1536, 2304}, {0, 64}, {768, 1024}},
                      FrameCase{{640, 1136},
                                1136.f / 1152.f,
                                {(640.f - 768.f * 1136.f / 1152.f) / 2, 0, 768.f * 1136.f / 1152.f, 1136},
                                {(768.f - 640.f * 1152.f / 1136.f) / 2, 0},
                                {640.f * 1152.f / 1136.f, 1152}},
                      FrameCase{{2048, 1536}, 2048.f / 768.f, {0, -768, 2048, 3072}, {0, 288}, {768, 576}}),
    [](const ::testing::TestParamInfo<FrameCase>& p) {
        // The cast to int matters: std::to_string on a float writes "768.000000", and a dot is not
        // allowed in a test name.
        return std::to_string(static_cast<int>(p.param.frame.width)) + "x" +
               std::to_string(static_cast<int>(p.param.frame.height));
    });

TEST(ViewWithoutDesign, ShowsTheFrameOneToOne) {
    View v;
    v.setFrameSize({800, 600});
    EXPECT_FALSE(v.hasDesignResolution());
    EXPECT_EQ(v.getScaleX(), 1.f);
    EXPECT_EQ(v.getVisibleSize(), Size(800, 600));
    EXPECT_EQ(v.getVisibleOrigin(), Vec2(0, 0));
    expectNear(v.screenToDesign({10, 20}), 10, 580);
}

class Catcher : public Layer {
public:
    static Catcher* create() {
        auto* l = new Catcher();
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool touchBegan(Touch* t) override {
        began = t->getLocation();
        return true;
    }
    void touchMoved(Touch* t) override { moved = t->getDelta(); }
    Vec2 began, moved;
};

// The director hands touches over in design points and sizes its layers by
// the design.
TEST(DirectorView, TouchesArriveInDesignPoints) {
    Director& d = Director::getInstance();
    d.reset();
    // The view is set up before the layer is created, because the layer's content size is expected
    // to equal the design straight after create().
    d.getView().setFrameSize({1080, 1920});
    d.getView().setDesignResolutionSize(kDesign);
    EXPECT_EQ(d.getWinSize(), kDesign);
    expectNear(d.getVisibleOrigin(), 60, 0);
    EXPECT_NEAR(d.getVisibleSize().width, 648, kEps);

    Scene* scene = Scene::create();
    Catcher* c = Catcher::create();
    EXPECT_EQ(c->getContentSize(), kDesign);
    scene->addChild(c);
    d.runWithScene(scene);
    d.tick(1.f / 60.f);

    d.touchBegan(0, {0, 1920});
    expectNear(c->began, 60, 0);
    d.touchMoved(0, {10, 1910});
    expectNear(c->moved, 6, 6);  // 10 pixels are 6 points at this scale
    d.touchEnded(0, {10, 1910});

    d.reset();
    d.getView().setDesignResolutionSize(Size());
    d.getView().setFrameSize(kDesign);
}

}  // namespace
