/*
 * Checks a freshly made pattern pen: its state, size and anchor, the hidden paint point and the
 * idle particles. It then checks that creation yields null for a type outside the three known
 * ones, or when either of the pen's two pictures is missing.
 */
#include <gtest/gtest.h>

#include "PaintPanelSupport.h"
#include "engine/particles/ParticleSystem.h"
#include "frame/ColorSprite.h"
#include "frame/PatternDragSprite.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {
class PatternDragSpriteTest : public paint::PaintTest {};
}  // namespace

TEST_F(PatternDragSpriteTest, PatternPenPaintsWithAPlainPointAtItsLowerLeftCorner) {
    testsupport::LogCapture log;
    for (PatternType type : {kPatternToenail, kPatternNail, kPatternHand}) {
        PatternDragSprite* pen = PatternDragSprite::createDragSprite(type);
        ASSERT_NE(pen, nullptr);
        EXPECT_EQ(pen->getPatternType(), type);
        EXPECT_EQ(pen->dragState, kDragStateIdle);
        EXPECT_EQ(pen->getContentSize(), Size(50, 150));
        EXPECT_EQ(pen->getAnchorPoint(), Vec2(0.8f, 0.8f));
        Sprite* paint = pen->getPaint();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(dynamic_cast<ColorSprite*>(paint), nullptr);
        EXPECT_EQ(paint->getPosition(), Vec2());
        EXPECT_FALSE(paint->isVisible());
        EXPECT_EQ(paint->getParent(), pen);
        ASSERT_NE(pen->getParticles(), nullptr);
        EXPECT_EQ(pen->getParticles()->getScale(), 0.8f);
        EXPECT_EQ(pen->getParticles()->getZOrder(), 66);
        EXPECT_EQ(pen->getParticles()->getPosition(), Vec2());
        EXPECT_FALSE(pen->getParticles()->isActive());
        pen->setPosition(200, 100);
        // The anchor puts the lower-left corner 40 left of and 120 below the pen's position, so a
        // pen at (200, 100) paints at (160, -20).
        EXPECT_NEAR(pen->getValidPs().x, 200 - 0.8f * 50, 1e-3);
        EXPECT_NEAR(pen->getValidPs().y, 100 - 0.8f * 150, 1e-3);
    }
    EXPECT_EQ(PatternDragSprite::createDragSprite(static_cast<PatternType>(3)), nullptr);
    // Nothing else holds the pens, so draining the pool frees them and their release line appears.
    AutoreleasePool::current().drain();
    EXPECT_TRUE(log.contains("PatternDragSprite release"));
    removePicture("ct_patternPen.png");
    EXPECT_EQ(PatternDragSprite::createDragSprite(kPatternNail), nullptr);
    // Put back so that the next failure can come only from the missing brush picture.
    writePicture("ct_patternPen.png", 50, 150, white);
    removePicture("comm_brush.png");
    EXPECT_EQ(PatternDragSprite::createDragSprite(kPatternNail), nullptr);
}
