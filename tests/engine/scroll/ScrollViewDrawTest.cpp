/*
 * Draws a clipped scroll view into a 40 by 40 render texture and probes pixels around its edges at
 * two content offsets. The sprite in the container reaches past the view on every side at both
 * offsets, so a clear pixel just outside can only come from the cut. A last pass turns clipping
 * off and finds the sprite beyond the view.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"
#include "engine/scroll/ScrollView.h"
#include "engine/sprites/Sprite.h"
#include "support/RenderFixtures.h"

using namespace eng;
using fixtures::rtPixel;

namespace {

class ScrollViewDrawing : public fixtures::EngineTest {};

TEST_F(ScrollViewDrawing, ContainerIsCutToTheView) {
    const Color4B red(255, 0, 0, 255), clear(0, 0, 0, 0);
    Sprite* big = Sprite::createWithTexture(fixtures::solidTexture(100, 100, red));
    big->setAnchorPoint(Vec2(0, 0));
    big->setPosition(-30, -30);
    ScrollView* view = ScrollView::create(Size(20, 10));
    view->getContainer()->addChild(big);
    view->setPosition(10, 20);
    Node* root = Node::create();
    root->addChild(view);

    for (const Vec2 offset : {Vec2(0, 0), Vec2(-7, 5)}) {
        view->setContentOffset(offset);
        RenderTexture* rt = RenderTexture::create(40, 40);
        rt->begin();
        rt->visitNode(root);
        rt->end();
        // The view spans x 10 to 29 and y 20 to 29: these are two of its corner pixels, and the
        // clear probes lie one pixel outside each edge.
        EXPECT_EQ(rtPixel(*rt, 10, 20), red);
        EXPECT_EQ(rtPixel(*rt, 29, 29), red);
        EXPECT_EQ(rtPixel(*rt, 9, 25), clear);
        EXPECT_EQ(rtPixel(*rt, 30, 25), clear);
        EXPECT_EQ(rtPixel(*rt, 15, 19), clear);
        EXPECT_EQ(rtPixel(*rt, 15, 30), clear);
    }

    // Drawing after the view is not cut.
    Sprite* after = Sprite::createWithTexture(fixtures::solidTexture(4, 4, red));
    after->setPosition(2, 2);
    root->addChild(after);
    view->setClippingToBounds(false);
    RenderTexture* rt = RenderTexture::create(40, 40);
    rt->begin();
    rt->visitNode(root);
    rt->end();
    EXPECT_EQ(rtPixel(*rt, 35, 35), red);
    EXPECT_EQ(rtPixel(*rt, 1, 1), red);
}

}  // namespace
