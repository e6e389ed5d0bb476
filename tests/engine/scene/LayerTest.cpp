/*
 * Checks the defaults of a fresh Layer and LayerColor, and how a colour layer splits its RGBA fill
 * into a colour and an opacity. The fixture resets the Director singleton before and after each
 * case, so the window size that serves as default content size is read from a reset state. No
 * frame is ticked; the cases only set values and read them back.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"

using namespace eng;

namespace {

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance().reset(); }
    void TearDown() override { Director::getInstance().reset(); }
};

TEST_F(LayerTest, DefaultsAreQuietAndWindowSized) {
    Layer* l = Layer::create();
    EXPECT_FALSE(l->isTouchEnabled());
    EXPECT_FALSE(l->isBackKeyEnabled());
    EXPECT_EQ(l->getTouchPriority(), 0);
    EXPECT_TRUE(l->isSwallowsTouches());
    EXPECT_EQ(l->getContentSize(), Director::getInstance().getWinSize());
}

TEST_F(LayerTest, ColourLayerFillsItsContentWithOneRgbaColour) {
    LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 135));
    EXPECT_EQ(dim->getFillColor(), Color4B(0, 0, 0, 135));
    EXPECT_EQ(dim->getOpacity(), 135);
    EXPECT_EQ(dim->getColor(), Color3B::black());
    EXPECT_EQ(dim->getContentSize(), Director::getInstance().getWinSize());
    EXPECT_TRUE(dim->isIgnoreAnchorPointForPosition());

    LayerColor* strip = LayerColor::create(Color4B(10, 20, 30, 255), 100, 40);
    EXPECT_EQ(strip->getContentSize(), Size(100, 40));
    // Opacity and colour go through separate setters but meet in one fill colour, so (10, 20, 30,
    // 255) ends as (1, 2, 3, 60).
    strip->setOpacity(60);
    strip->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(strip->getFillColor(), Color4B(1, 2, 3, 60));
    EXPECT_EQ(LayerColor::create()->getFillColor().a, 0);
}

TEST_F(LayerTest, OpacityAndColourStayOnTheNodeTheyAreSetOn) {
    LayerColor* parent = LayerColor::create(Color4B(255, 0, 0, 255));
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(40);
    parent->setColor(Color3B(9, 9, 9));
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getColor(), Color3B::white());
}

}  // namespace
