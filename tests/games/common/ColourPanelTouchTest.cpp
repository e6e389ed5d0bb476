#include <functional>

#include "engine/scroll/TableViewCell.h"
#include "frame/ColorsDragSprite.h"
#include "frame/ColorsOption.h"
#include "games/StepFixture.h"
#include "games/beauty/Makeup.h"
#include "games/common/ColourPanelStep.h"
#include "games/hair/HairDye3.h"

namespace {

constexpr int kSwatchFinger = 1;
constexpr int kBrushFinger = 2;

class ColourPanelTouchTest : public StepTest {
protected:
    // Where the first swatch of the panel is, in the world.
    static eng::Vec2 firstSwatch(ColorsOption* panel) {
        eng::TableViewCell* cell = panel->getTableView()->cellAtIndex(0);
        if (!cell) return {};
        const eng::Size s = panel->cellSizeForTable(panel->getTableView());
        return cell->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f));
    }
    // The finger from the swatch leftwards, a frame a move, out of the panel.
    static eng::Vec2 dragOutOfSwatch(const eng::Vec2& swatch) {
        eng::Vec2 at = swatch;
        touchDown(at, kSwatchFinger);
        for (int k = 0; k < 10; ++k) {
            frames(1);
            at = at - eng::Vec2(12.f, 0.f);
            touchMove(at, kSwatchFinger);
        }
        return at;
    }
};

// One finger moves the colour brush at a time: the panel's (dragging out of
// a swatch) or the layer's (the resting brush picked up), whichever came first.
TEST_F(ColourPanelTouchTest, ASecondFingerNeverMovesTheBrush) {
    const struct Case {
        const char* name;
        std::function<ColourPanelStep*()> reach;
    } cases[] = {
        {"make-up lipstick",
         [&] {
             Makeup* step = start<Makeup>();
             step->startNextStep(false);
             return step;
         }},
        {"hair dye", [&] { return start<HairDye3>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourPanelStep* step = c.reach();
        ASSERT_NE(step, nullptr);
        runFor(2.0);  // the panel in, its touches on, the brush at rest
        ColorsOption* panel = step->colourPanel;
        ColorsDragSprite* brush = step->colourBrush;
        ASSERT_TRUE(panel && brush);
        ASSERT_FALSE(step->isToolMoving);
        const eng::Vec2 rest = brush->getPosition();
        const eng::Vec2 swatch = firstSwatch(panel);
        ASSERT_NE(swatch, eng::Vec2());

        {
            SCOPED_TRACE("the resting brush held first");
            touchDown(rest, kBrushFinger);
            frames(1);
            const eng::Vec2 end = dragOutOfSwatch(swatch);
            EXPECT_FALSE(panel->isFollowingTouch());
            EXPECT_EQ(brush->getPosition(), rest);
            touchMove(rest + eng::Vec2(30.f, 0.f), kBrushFinger);
            EXPECT_EQ(brush->getPosition(), rest + eng::Vec2(30.f, 0.f));
            touchUp(end, kSwatchFinger);
            touchUp(rest + eng::Vec2(30.f, 0.f), kBrushFinger);
            runFor(1.0);
            EXPECT_EQ(brush->getPosition(), rest);
        }
        {
            SCOPED_TRACE("a swatch dragged first");
            const eng::Vec2 out = dragOutOfSwatch(swatch);
            ASSERT_TRUE(panel->isFollowingTouch());
            EXPECT_EQ(brush->getPosition(), out);
            touchDown(out + eng::Vec2(4.f, 4.f), kBrushFinger);
            frames(1);
            touchMove(out + eng::Vec2(40.f, 4.f), kBrushFinger);
            EXPECT_EQ(brush->getPosition(), out);
            touchMove(out - eng::Vec2(20.f, 0.f), kSwatchFinger);
            EXPECT_EQ(brush->getPosition(), out - eng::Vec2(20.f, 0.f));
            touchUp(out + eng::Vec2(40.f, 4.f), kBrushFinger);
            EXPECT_EQ(brush->getPosition(), out - eng::Vec2(20.f, 0.f));
            touchUp(out - eng::Vec2(20.f, 0.f), kSwatchFinger);
            runFor(1.0);
            EXPECT_EQ(brush->getPosition(), rest);
            // The layer takes the brush again once the panel's finger is gone.
            touchDown(rest, kBrushFinger);
            frames(1);
            touchMove(rest + eng::Vec2(0.f, 30.f), kBrushFinger);
            EXPECT_EQ(brush->getPosition(), rest + eng::Vec2(0.f, 30.f));
            touchUp(rest + eng::Vec2(0.f, 30.f), kBrushFinger);
            runFor(1.0);
        }
    }
}

}  // namespace
