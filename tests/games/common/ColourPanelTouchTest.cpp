/*
 * Plays two fingers against an options panel and the tool it shares with its layer, on three steps
 * reached by different routes. Each step is brought to a sub-step with a panel, left to settle,
 * then put through both orders of touch: brush first, then swatch first. The tool's resting
 * position is the yardstick throughout, so both halves must end with the fingers lifted and the
 * tool back at rest. The panel and tool are fetched through per-case functions, since one case
 * uses a different pair of members.
 */
#include <functional>

#include "engine/scroll/TableViewCell.h"
#include "frame/ColorsDragSprite.h"
#include "frame/ColorsOption.h"
#include "frame/PatternDragSprite.h"
#include "frame/PatternOption.h"
#include "games/StepFixture.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/NailSalon.h"
#include "games/common/ColourPanelStep.h"
#include "games/hair/HairDye3.h"

namespace {

constexpr int kSwatchFinger = 1;
constexpr int kBrushFinger = 2;

class ColourPanelTouchTest : public StepTest {
protected:
    // Where the first swatch of the panel is, in the world.
    static eng::Vec2 firstSwatch(OptionPanel* panel) {
        // With no cell at index 0 this gives the zero vector, which the caller's ASSERT_NE turns
        // into a failure instead of dragging from a meaningless place.
        eng::TableViewCell* cell = panel->getTableView()->cellAtIndex(0);
        if (!cell) return {};
        const eng::Size s = panel->cellSizeForTable(panel->getTableView());
        return cell->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f));
    }
    // The finger from the swatch leftwards, a frame a move, out of the panel.
    static eng::Vec2 dragOutOfSwatch(const eng::Vec2& swatch) {
        eng::Vec2 at = swatch;
        touchDown(at, kSwatchFinger);
        // Ten moves of 12 units carry the finger 120 units left: from x = 500 it ends at x = 380.
        // The finger is still down on return, so the caller has to lift it at the position handed
        // back.
        for (int k = 0; k < 10; ++k) {
            frames(1);
            at = at - eng::Vec2(12.f, 0.f);
            touchMove(at, kSwatchFinger);
        }
        return at;
    }
};

// One finger moves a panel's tool at a time: the panel's (dragging out of
// a swatch or an icon) or the layer's (the resting tool picked up),
// whichever came first.
TEST_F(ColourPanelTouchTest, ASecondFingerNeverMovesTheTool) {
    struct Case {
        const char* name;
        std::function<ColourPanelStep*()> reach;
        // The panel of the sub-step and the tool it moves.
        std::function<OptionPanel*(ColourPanelStep*)> panel;
        std::function<DragSprite*(ColourPanelStep*)> tool;
    };
    const auto colours = [](ColourPanelStep* s) { return static_cast<OptionPanel*>(s->colourPanel); };
    const auto colourBrush = [](ColourPanelStep* s) { return static_cast<DragSprite*>(s->colourBrush); };
    const Case cases[] = {
        {"make-up lipstick",
         [&] {
             Makeup* step = start<Makeup>();
             step->startNextStep(false);
             return step;
         },
         colours, colourBrush},
        {"hair dye", [&] { return start<HairDye3>(); }, colours, colourBrush},
        {"manicure nail pattern",
         [&] {
             NailSalon* step = start<NailSalon>();
             // Setting the index first lets startNextStep go on from 3, without playing the
             // sub-steps before the one with the pattern panel.
             step->stepIndex = 3;
             step->startNextStep(false);
             return step;
         },
         [](ColourPanelStep* s) { return static_cast<OptionPanel*>(static_cast<NailSalon*>(s)->patternPanel); },
         [](ColourPanelStep* s) { return static_cast<DragSprite*>(static_cast<NailSalon*>(s)->patternBrush); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourPanelStep* step = c.reach();
        ASSERT_NE(step, nullptr);
        runFor(2.5);  // the panel in, its touches on, the tool at rest
        OptionPanel* panel = c.panel(step);
        DragSprite* brush = c.tool(step);
        ASSERT_TRUE(panel && brush);
        ASSERT_FALSE(step->isToolMoving);
        // Read only after the busy flag is known to be off; a position taken during the slide
        // would spoil the later comparisons.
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
            // The finger went down exactly at the rest position, so its offset of 30 is also the
            // tool's.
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
            // Four units from the brush's centre, so this finger lands on the brush and would pick
            // it up if the layer were free to. The brush would then follow its next move 36 units
            // to the right.
            touchDown(out + eng::Vec2(4.f, 4.f), kBrushFinger);
            frames(1);
            touchMove(out + eng::Vec2(40.f, 4.f), kBrushFinger);
            EXPECT_EQ(brush->getPosition(), out);
            touchMove(out - eng::Vec2(20.f, 0.f), kSwatchFinger);
            EXPECT_EQ(brush->getPosition(), out - eng::Vec2(20.f, 0.f));
            // Lifting the refused finger must not end the panel's drag or send the brush home;
            // that happens when the swatch finger lifts.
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
