/*
 * Drives the painting layers of make-up and hair dye by calling their stroke functions directly
 * with world points, without a finger. Small test pictures replace the shapes before a step loads
 * them, so the share still unpainted can be worked out in columns of the brush's width. The tests
 * then read the layers' textures, the hearts, the sounds and the panel. Time moves only through
 * runFor and frames, so a finished layer earns its heart only when the step's next poll comes
 * round. A picture must therefore be written before its step starts, and a step needs time to
 * bring in its tool before it is checked.
 */
#include <functional>
#include <string>

#include "engine/particles/ParticleSystem.h"
#include "frame/DressupModel.h"
#include "frame/StageTypes.h"
#include "games/PaintingFixture.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/Makeup2.h"
#include "games/common/ShapePaint.h"
#include "games/hair/HairDye3.h"

namespace {

class ColourPanelPaintingTest : public PaintingTest {
protected:
    // Makeup at sub-step n (1 to 5).
    Makeup* makeupAt(int n) {
        // The step starts at sub-step 1, so n - 1 advances are needed and makeupAt(1) makes none.
        Makeup* step = start<Makeup>();
        for (int i = 1; i < n; ++i) step->startNextStep(false);
        return step;
    }
    // Makeup2 with a fresh model, at sub-step n (1 to 4).
    Makeup2* makeup2At(int n) {
        Makeup2* step = start<Makeup2>();
        // The model goes on before the first advance, so each later sub-step finds it in place.
        step->setModelAndShow(DressupModel::createWithStageType(kStageMakeup));
        for (int i = 1; i < n; ++i) step->startNextStep(false);
        return step;
    }
};

// Which call makes the stroke: Panel goes through the drag callback of the colour brush, Tool
// draws with the step's own brush, and Eraser clears with that same brush.
enum class Stroke { Panel, Tool, Eraser };

// Every painting and erasing sub-step of the three layers: its layer on the
// model, the test's threshold (not passed one column short, passed with the
// next), the heart's start and the sound of the pass.
TEST_F(ColourPanelPaintingTest, EachSubStepPaintsItsLayerOnTheModelAndPassesAtItsThreshold) {
    const eng::BlendFunc colour = ShapePaint::kColourMask, shine = ShapePaint::kMask;
    const int none = eng::Node::kInvalidTag;
    // One row for each sub-step. The anchor is the layer's centre, and odd picture sizes go with
    // half-unit anchors so that the edges fall on whole units: the lipstick's left edge is 304.5 -
    // 201 / 2 = 204. The threshold is the share that may stay unpainted, or uncleared, at a pass.
    struct Case {
        const char* name;
        std::function<ColourPanelStep*()> reach;
        const char* picture;
        int w, h;
        Stroke stroke;
        eng::BlendFunc blend;
        eng::Vec2 anchor;
        int z, tag;
        float threshold;
        const char* passSound;  // null: none of its own
    } cases[] = {
        {"cotton", [&] { return makeupAt(1); }, "mup_faceDirt.png", 400, 24, Stroke::Eraser, {}, {300, 652}, 10,
         none, 0.03f, "Game5:game5_001"},
        {"lipstick", [&] { return makeupAt(2); }, "mup_lip.png", 201, 24, Stroke::Panel, colour, {304.5f, 541}, 3,
         kStagepropLipstick, 0.05f, "Game5:game5_002"},
        {"lip gloss", [&] { return makeupAt(3); }, "mup_lip_shine.png", 201, 24, Stroke::Tool, shine, {304.5f, 541},
         5, none, 0.2f, "Game5:game5_002"},
        {"eye shadow", [&] { return makeupAt(4); }, "mup_eyeShadow.png", 200, 24, Stroke::Panel, colour, {304, 686},
         1, kStagepropMakeupEyeShadow, 0.2f, "Game5:game5_017"},
        {"eye gloss", [&] { return makeupAt(5); }, "mup_eyeShadow_shine.png", 200, 24, Stroke::Tool, shine,
         {304, 686}, 2, none, 0.1f, "Game5:game5_017"},
        {"eyebrow", [&] { return makeup2At(2); }, "mup_eyebrow.png", 200, 24, Stroke::Panel, colour, {302, 726}, 6,
         kStagepropMakeupEyebrow, 0.1f, "Game5:game5_018"},
        {"eyelash", [&] { return makeup2At(3); }, "mup_eyelash.png", 200, 25, Stroke::Panel, colour,
         {304, 664.5f}, 9, kStagepropMakeupEyelash, 0.1f, "Game5:game5_018"},
        {"hair dye", [&] { return start<HairDye3>(); }, "hd_finishHairDyeOrgin.png", 401, 25, Stroke::Panel, colour,
         {260.5f, 521.5f}, 11, none, 0.025f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before reach(), which builds the layer from this picture.
        writeShape(c.picture, c.w, c.h);
        ColourPanelStep* step = c.reach();
        ASSERT_NE(step, nullptr);
        // Gives the tool time to arrive, as the check of isToolMoving below requires.
        runFor(1.0);
        ASSERT_FALSE(step->isToolMoving);
        ASSERT_NE(step->canvas, nullptr);
        EXPECT_EQ(step->canvas->getZOrder(), 1);
        EXPECT_EQ(step->canvas->getParent(), step);

        const bool erase = c.stroke == Stroke::Eraser;
        // The cotton works on a full layer that gets emptied, the others on an empty one that gets
        // filled, so the texture to watch differs.
        eng::RenderTexture* layer = erase ? step->eraseTexture : step->paintTexture;
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getParent(), step->canvas);
        EXPECT_EQ(layer->getPosition(), c.anchor);
        EXPECT_EQ(layer->getZOrder(), c.z);
        EXPECT_EQ(layer->getTag(), c.tag);
        EXPECT_EQ(step->paintRect, eng::Rect(c.anchor.x - c.w / 2.f, c.anchor.y - c.h / 2.f, c.w, c.h));
        if (!erase) {
            ASSERT_NE(step->shapeSprite, nullptr);
            EXPECT_EQ(step->shapeSprite->getBlendFunc(), c.blend);
        }

        // The panel's colour brush carries a paint node that makes the mark; the other two stamp
        // with the tool's brush itself. Its width sets the columns and its place the heart's
        // start.
        eng::Sprite* stamp = c.stroke == Stroke::Panel ? step->colourBrush->getPaint() : step->brush;
        ASSERT_NE(stamp, nullptr);
        const float width = stamp->boundingBox().size.width;
        // Covers one column of the shape, numbered from 0, through the call a drag of this kind
        // would make.
        const auto stroke = [&](int column) {
            paintColumns(step->paintRect, step->canvas, column, column, width, [&](eng::Vec2 a, eng::Vec2 b) {
                if (c.stroke == Stroke::Panel) step->callBackForColorDraging(a, b);
                else if (c.stroke == Stroke::Tool) step->drawRender(step->brush, a, b);
                else step->eraser(a, b);
            });
        };
        // The share of work left, from 1 for an untouched layer down to 0: what is not yet cleared
        // for the eraser, what does not yet match the shape for the others.
        const auto left = [&] { return erase ? uncleared(step->eraseTexture) : unmatched(step->shapeTexture, layer); };
        const eng::Vec2 heartFrom = worldOf(stamp);

        // Hearts are compared with this count and sounds are counted from here, so nothing from
        // reaching the sub-step is mixed in.
        const int stored = storedHearts();
        clearAudio();
        runFor(2.0);
        EXPECT_TRUE(hearts(step).empty()) << "untouched";
        // Stops when one more column would reach the threshold. With a stamp 8 wide on the 401
        // wide hair and a threshold of 0.025, 48 columns leave 17 / 401 = 0.042, which is too
        // much, and the 49th leaves 9 / 401 = 0.022, which passes.
        int column = 0;
        while (left() - width / c.w > c.threshold) stroke(column++);
        EXPECT_GT(left(), c.threshold);
        // Long enough for a poll to go by with the layer one column short.
        runFor(1.0);
        EXPECT_TRUE(hearts(step).empty()) << "one column short, " << left() << " left";
        if (erase) {
            // With these factors nothing of the stamp's colour is added and what is there is
            // multiplied by 1 - alpha, so an opaque stamp leaves zero.
            const eng::BlendFunc clears = {eng::BlendFactor::ZERO, eng::BlendFactor::ONE_MINUS_SRC_ALPHA};
            EXPECT_EQ(stamp->getBlendFunc(), clears);
        }

        stroke(column);
        EXPECT_LE(left(), c.threshold);
        // Allows a little over one second for the next poll and stops on the frame the heart
        // appears, because its position is compared with its start before it flies on.
        for (int f = 0; f < 61 && hearts(step).empty(); ++f) frames(1);
        ASSERT_EQ(hearts(step).size(), 1u);
        EXPECT_EQ(hearts(step)[0]->getPosition(), heartFrom);
        if (c.passSound) {
            EXPECT_EQ(heard(c.passSound), 1);
        }
        // The heart is stored only after its flight, and exactly one may be added for each pass.
        runFor(3.0);
        EXPECT_EQ(storedHearts(), stored + 1);
    }
}

// A move of 1 unit or less in the model's space stamps nothing, and so
// neither restarts the make-up's particle nor plays the dye's stamp sound;
// a move of 1.5 does all of it.
TEST_F(ColourPanelPaintingTest, AMoveOfOneUnitOrLessDrawsNothing) {
    writeShape("mup_lip.png", 201, 24);
    writeShape("hd_finishHairDyeOrgin.png", 401, 25);
    struct Case {
        const char* name;
        std::function<ColourPanelStep*()> reach;
        // Tells from outside whether a stamp was made: an active particle for the make-up, the
        // stamp sound for the dye.
        std::function<bool(ColourPanelStep*)> stamped;  // the per-stamp hook ran
    } cases[] = {
        {"lipstick", [&] { return makeupAt(2); },
         [](ColourPanelStep* s) { return s->getCurParticle() && s->getCurParticle()->isActive(); }},
        {"hair dye", [&] { return start<HairDye3>(); }, [](ColourPanelStep*) { return heard("Game8:game8_024") > 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourPanelStep* step = c.reach();
        runFor(1.0);
        clearAudio();
        // paintRect is in the canvas's space while the drag callback takes world points. The y of
        // 12 lies about halfway up shapes 24 and 25 high.
        const eng::Vec2 middle = step->canvas->convertToWorldSpace(step->paintRect.origin +
                                                                     eng::Vec2(step->paintRect.size.width / 2, 12));
        // All three moves have a length of 1, the slanted one because 0.36 + 0.64 = 1, so the
        // limit concerns distance and not x or y alone.
        for (const eng::Vec2 by : {eng::Vec2(1, 0), eng::Vec2(0.6f, 0.8f), eng::Vec2(0, -1)})
            step->callBackForColorDraging(middle, middle + by);
        // Exactly 1.0: not a single pixel of the shape is painted.
        EXPECT_EQ(unmatched(step->shapeTexture, step->paintTexture), 1.0);
        EXPECT_FALSE(c.stamped(step));
        step->callBackForColorDraging(middle, middle + eng::Vec2(1.5f, 0));
        EXPECT_LT(unmatched(step->shapeTexture, step->paintTexture), 1.0);
        EXPECT_TRUE(c.stamped(step));
    }
}

// What the painted layers show: the colour times the shape; a shine where
// the strokes went, and all of it once the next sub-step starts; the dye
// with its highlights, which add no alpha where nothing was painted.
TEST_F(ColourPanelPaintingTest, TheLayersComposeTheStrokesWithTheirShapes) {
    // Paints column i of the shape as a drag of the colour brush, in whatever colour was set on it
    // before.
    const auto column = [](ColourPanelStep* step, int i) {
        paintColumns(step->paintRect, step->canvas, i, i, kBrush, [&](eng::Vec2 a, eng::Vec2 b) {
            step->callBackForColorDraging(a, b);
        });
    };
    {
        SCOPED_TRACE("the colour mask");
        writeShape("mup_lip.png", 201, 24, {200, 100, 50, 255});
        Makeup* step = makeupAt(2);
        step->colourBrush->updateColor({255, 0, 255});
        column(step, 3);
        // Each channel is shape times colour over 255: 200 * 255 / 255 = 200, 100 * 0 = 0, 50 *
        // 255 / 255 = 50. Column 3 covers x 14 but not x 40, which stays clear.
        EXPECT_EQ(fixtures::rtPixel(*step->paintTexture, 14, 12), eng::Color4B(200, 0, 50, 255));
        EXPECT_EQ(fixtures::rtPixel(*step->paintTexture, 40, 12).a, 0);
    }
    {
        SCOPED_TRACE("the shine and the gloss finish");
        // Half-transparent white, as it is stored once loaded.
        writeShape("mup_lip_shine.png", 201, 24, {255, 255, 255, 128});
        Makeup* step = makeupAt(3);
        // White at alpha 128 is held premultiplied, so each colour channel becomes 255 * 128 / 255
        // = 128.
        const eng::Color4B shine(128, 128, 128, 128);
        paintColumns(step->paintRect, step->canvas, 3, 3, kBrush, [&](eng::Vec2 a, eng::Vec2 b) {
            step->drawRender(step->brush, a, b);
        });
        // Kept in a variable because the texture is still examined after the step has moved on to
        // its next sub-step.
        eng::RenderTexture* gloss = step->paintTexture;
        EXPECT_EQ(fixtures::rtPixel(*gloss, 14, 12), shine);
        EXPECT_EQ(fixtures::rtPixel(*gloss, 40, 12).a, 0);
        step->startNextStep(false);
        ASSERT_EQ(gloss->getParent(), step->model);
        EXPECT_EQ(unmatched(gloss, gloss), 0.0);
        // Two opposite corners, a pixel from the stroke, and x 40, which was clear before the
        // advance: the whole shape now shines.
        for (const auto& [x, y] : {std::pair{0, 0}, {14, 12}, {40, 12}, {200, 23}})
            EXPECT_EQ(fixtures::rtPixel(*gloss, x, y), shine) << x << ", " << y;
    }
    {
        SCOPED_TRACE("the dye's highlights");
        writeShape("hd_finishHairDyeOrgin.png", 401, 25, {255, 255, 255, 255});
        // Over the middle fifth of the hair (x 160 to 240); the strokes reach x 200.
        writeShape("hd_finishHairDyelight.png", 81, 25, {255, 255, 255, 128});
        HairDye3* step = start<HairDye3>();
        // The colour is set before the strokes, and the white shape leaves it unchanged, so the
        // plain dye reads (100, 0, 0).
        step->colourBrush->updateColor({100, 0, 0});
        const float width = step->colourBrush->getPaint()->boundingBox().size.width;
        for (int i = 0; i < 25; ++i)
            paintColumns(step->paintRect, step->canvas, i, i, width, [&](eng::Vec2 a, eng::Vec2 b) {
                step->callBackForColorDraging(a, b);
            });
        // Painted beside the light, painted under it, and unpainted under it.
        const eng::Color4B plain = fixtures::rtPixel(*step->paintTexture, 100, 12);
        const eng::Color4B lit = fixtures::rtPixel(*step->paintTexture, 180, 12);
        EXPECT_EQ(plain, eng::Color4B(100, 0, 0, 255));
        EXPECT_EQ(lit.a, 255);
        EXPECT_GT(lit.r, plain.r);
        // The dye has no green at all, so this much of it can come only from the half-transparent
        // white highlight.
        EXPECT_GT(lit.g, 100);
        // x 220 lies under the light but beyond the last stroke, so the highlight alone must not
        // make it visible.
        EXPECT_EQ(fixtures::rtPixel(*step->paintTexture, 220, 12).a, 0);
    }
}

// The dye's panel slides away while the brush paints and comes back with
// the brush; the make-up's stays where it is.
TEST_F(ColourPanelPaintingTest, OnlyTheHairDyeSlidesThePanelOutWhilePainting) {
    writeShape("mup_lip.png", 201, 24);
    writeShape("hd_finishHairDyeOrgin.png", 401, 25);
    struct Case {
        const char* name;
        std::function<ColourPanelStep*()> reach;
        bool slides;
    } cases[] = {
        {"make-up", [&] { return makeupAt(2); }, false},
        {"hair dye", [&] { return start<HairDye3>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColourPanelStep* step = c.reach();
        runFor(1.5);
        ColorsOption* panel = step->colourPanel;
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isCurVisible());
        // The place of the shown panel, taken once it has settled, is what later positions are
        // compared with.
        const eng::Vec2 shown = panel->getBackground()->getPosition();
        const eng::Vec2 rest = step->colourBrush->getPosition();
        EXPECT_EQ(rest, ColourPanelStep::colourBrushRestPoint());
        // Dragged out of a swatch: the panel moves the brush and reports.
        step->colourBrush->setPosition({200, 500});
        const eng::Vec2 from = step->colourBrush->getValidPs();
        // Half a unit is too short to stamp anything, so the panel's slide follows from the drag
        // callback and not from paint being laid.
        step->callBackForColorDraging(from, from + eng::Vec2(0.5f, 0));
        EXPECT_EQ(panel->isCurVisible(), !c.slides);
        runFor(0.3);
        // isCurVisible changes at once, but the background needs a moment to move, so its position
        // is compared only after 0.3 s.
        EXPECT_EQ(panel->getBackground()->getPosition() == shown, !c.slides);
        // The end of the drag sends the brush home. isToolMoving stays true during that way back
        // and is false again once the brush is at rest, within 0.3 s.
        step->callBackForColorDraged();
        EXPECT_TRUE(panel->isCurVisible());
        EXPECT_TRUE(step->isToolMoving);
        runFor(0.3);
        EXPECT_EQ(panel->getBackground()->getPosition(), shown);
        EXPECT_EQ(step->colourBrush->getPosition(), rest);
        EXPECT_FALSE(step->isToolMoving);
    }
}

}  // namespace
