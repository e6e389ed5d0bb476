/*
 * Checks the pixel tests and the rubbing of MiniGameBase. The helpers build render textures with
 * chosen alpha values and can give a sprite a size that differs from its texture, which decides
 * how many pixels are walked. CoverageTest runs a table of calls and compares both the answer and
 * the exact log. RubbingTest moves a finger over two pictures on a running step, where opacity
 * passes from the rubbed picture to the revealed one until a heart is awarded.
 */
#include <functional>
#include <optional>

#include "MiniGameFixture.h"
#include "MiniGameProbe.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"

namespace {

using AlphaFn = std::function<std::uint8_t(int index)>;

// A render texture whose pixel i (in memory order) has the alpha given.
eng::RenderTexture* alphas(int w, int h, const AlphaFn& alpha) {
    eng::RenderTexture* rt = eng::RenderTexture::create(w, h);
    std::uint8_t* p = rt->getTexture()->getPixels();
    // A pixel takes four bytes with alpha last, so pixel i has its alpha at i * 4 + 3. The colour
    // bytes are left as they were.
    for (int i = 0; i < w * h; ++i) p[i * 4 + 3] = alpha(i);
    return rt;
}
eng::RenderTexture* uniform(int w, int h, std::uint8_t a) {
    return alphas(w, h, [a](int) { return a; });
}
// The first `count` pixels opaque, the rest clear.
eng::RenderTexture* firstOpaque(int w, int h, int count) {
    // Memory begins with the bottom row, so 50 pixels of a 10 x 10 texture are its lower half.
    return alphas(w, h, [count](int i) { return std::uint8_t(i < count ? 255 : 0); });
}
// The last `count` pixels opaque, the rest clear.
eng::RenderTexture* lastOpaque(int w, int h, int count) {
    // Fifty pixels are the top five rows of a 10 x 10 texture but the top ten of a 5 x 20 one.
    // Both match the 50 pixels that a 10 x 5 sprite walks, so the width of the texture must not
    // matter.
    return alphas(w, h, [w, h, count](int i) { return std::uint8_t(i >= w * h - count ? 255 : 0); });
}
// Every pixel of one colour, as a step paints it.
eng::RenderTexture* painted(int w, int h, eng::Color4B c) {
    eng::RenderTexture* rt = eng::RenderTexture::create(w, h);
    rt->clear(c);
    return rt;
}
eng::RenderTexture* sized(eng::RenderTexture* rt, float w, float h) {
    // Changes the size that the sprite claims and leaves the pixels alone.
    rt->getSprite()->setContentSize(eng::Size(w, h));
    return rt;
}

class CoverageTest : public MiniGameTest {};

TEST_F(CoverageTest, ShapeAndEraserTestsAnswerByTheShareOfPixels) {
    struct Case {
        const char* name;
        // Held as a function so that the textures are made while the case runs, after the log was
        // cleared, and can be released when it ends.
        std::function<bool()> test;
        bool expected;
        // The one line the test writes; nullopt for none.
        std::optional<std::string> line;
    };
    using MGB = MiniGameBase;
    const std::string shape = "MiniGameBase::isSameTextureShape -> ";
    const std::string eraser = "MiniGameBase::isEraserTexture -> ";
    // The share is the number of counted pixels over the sprite's area. Five of 100 give 0.05 and
    // pass a tolerance of 0.05, since equal is allowed; a sixth pixel fails. A test that exceeds
    // its tolerance writes no line, which is why those cases hold nullopt.
    const Case cases[] = {
        {"shape: first texture null", [] { return MGB::isSameTextureShape(nullptr, uniform(4, 4, 255), 0.f); }, false,
         shape + "input parament error"},
        {"shape: second texture null", [] { return MGB::isSameTextureShape(uniform(4, 4, 255), nullptr, 0.f); }, false,
         shape + "input parament error"},
        {"shape: sizes differ", [] { return MGB::isSameTextureShape(uniform(10, 10, 0), uniform(10, 20, 0), 1.f); },
         false, shape + "input parament error"},
        {"shape: 0 x 0",
         [] { return MGB::isSameTextureShape(sized(uniform(4, 4, 0), 0, 0), sized(uniform(4, 4, 0), 0, 0), 1.f); },
         false, shape + "invalid Texture"},
        {"shape: identical", [] { return MGB::isSameTextureShape(firstOpaque(10, 10, 37), firstOpaque(10, 10, 37), 0.f); },
         true, shape + "difference = 0.000000"},
        {"shape: exactly 5 % differ", [] { return MGB::isSameTextureShape(uniform(10, 10, 0), firstOpaque(10, 10, 5), 0.05f); },
         true, shape + "difference = 0.050000"},
        {"shape: 5 % and one pixel differ",
         [] { return MGB::isSameTextureShape(uniform(10, 10, 0), firstOpaque(10, 10, 6), 0.05f); }, false, std::nullopt},
        // Steps paint colours over shapes drawn in other colours.
        {"shape: other colours of the same alpha are the same shape",
         [] {
             // Red, green and blue differ but alpha is 255 in both, so no pixel counts as
             // different.
             return MGB::isSameTextureShape(painted(4, 4, {255, 0, 80, 255}), painted(4, 4, {0, 40, 255, 255}), 0.f);
         },
         true, shape + "difference = 0.000000"},
        {"shape: alpha 254 against 255 differs",
         [] { return MGB::isSameTextureShape(uniform(4, 4, 254), uniform(4, 4, 255), 0.9f); }, false, std::nullopt},
        // The sprite claims more pixels than were read: only those are walked.
        {"shape: sprite larger than its texture",
         [] {
             // The sprites claim 400 pixels and the textures hold 100, all of them different. The
             // missing 300 still count in the divisor: 100 / 400 = 0.25.
             return MGB::isSameTextureShape(sized(uniform(10, 10, 0), 20, 20), sized(uniform(10, 10, 255), 20, 20),
                                            0.25f);
         },
         true, shape + "difference = 0.250000"},
        // 20000 pixels, walked a stretch at a time: the share is reached in the last.
        {"shape: 1 % differ at the end of a large picture",
         [] { return MGB::isSameTextureShape(uniform(200, 100, 0), lastOpaque(200, 100, 200), 0.01f); }, true,
         shape + "difference = 0.010000"},
        {"shape: 1 % and one pixel at the end of a large picture",
         [] { return MGB::isSameTextureShape(uniform(200, 100, 0), lastOpaque(200, 100, 201), 0.01f); }, false,
         std::nullopt},
        // A sprite smaller than its texture walks the picture's first pixels:
        // the texture's top rows, which are the last in memory.
        {"shape: smaller sprite, its rows alike",
         [] { return MGB::isSameTextureShape(sized(uniform(10, 10, 0), 10, 5), sized(firstOpaque(10, 10, 50), 10, 5), 0.f); },
         true, shape + "difference = 0.000000"},
        {"shape: smaller sprite, its rows differ",
         [] { return MGB::isSameTextureShape(sized(uniform(10, 10, 0), 10, 5), sized(lastOpaque(10, 10, 50), 10, 5), 0.9f); },
         false, std::nullopt},
        {"shape: smaller sprites over textures of other widths",
         [] { return MGB::isSameTextureShape(sized(lastOpaque(10, 10, 50), 10, 5), sized(lastOpaque(5, 20, 50), 10, 5), 0.f); },
         true, shape + "difference = 0.000000"},
        {"shape: smaller sprites over textures of other widths, differing",
         [] { return MGB::isSameTextureShape(sized(lastOpaque(10, 10, 50), 10, 5), sized(firstOpaque(5, 20, 50), 10, 5), 0.9f); },
         false, std::nullopt},
        {"eraser: null", [] { return MGB::isEraserTexture(nullptr, 1.f); }, false, eraser + "input parament error"},
        {"eraser: 0 x 0", [] { return MGB::isEraserTexture(sized(uniform(4, 4, 0), 0, 4), 1.f); }, false,
         eraser + "invalid Texture"},
        {"eraser: all clear", [] { return MGB::isEraserTexture(uniform(8, 8, 0), 0.f); }, true,
         eraser + "difference = 0.000000"},
        {"eraser: alpha 10 is a trace", [] { return MGB::isEraserTexture(uniform(8, 8, 10), 0.f); }, true,
         eraser + "difference = 0.000000"},
        {"eraser: alpha 11 is not", [] { return MGB::isEraserTexture(uniform(8, 8, 11), 0.99f); }, false, std::nullopt},
        {"eraser: alpha 11 with tolerance 1", [] { return MGB::isEraserTexture(uniform(8, 8, 11), 1.f); }, true,
         eraser + "difference = 1.000000"},
        {"eraser: exactly 5 % left", [] { return MGB::isEraserTexture(firstOpaque(10, 10, 5), 0.05f); }, true,
         eraser + "difference = 0.050000"},
        {"eraser: 5 % and one pixel left", [] { return MGB::isEraserTexture(firstOpaque(10, 10, 6), 0.05f); }, false,
         std::nullopt},
        {"eraser: 1 % and one pixel at the end of a large picture",
         [] { return MGB::isEraserTexture(lastOpaque(200, 100, 201), 0.01f); }, false, std::nullopt},
        {"eraser: smaller sprite walks the top rows",
         [] { return MGB::isEraserTexture(sized(firstOpaque(10, 10, 50), 10, 5), 0.f); }, true,
         eraser + "difference = 0.000000"},
        {"eraser: sprite larger than its texture",
         [] { return MGB::isEraserTexture(sized(uniform(10, 10, 255), 10, 40), 0.25f); }, true,
         eraser + "difference = 0.250000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder->log.lines.clear();
        EXPECT_EQ(c.test(), c.expected);
        // Compares the whole log, so an extra line fails the case just as a missing one does.
        if (c.line) EXPECT_EQ(folder->log.lines, std::vector<std::string>{*c.line});
        else EXPECT_TRUE(folder->log.lines.empty()) << folder->log.lines.front();
        // Releases the render textures of this case, which would otherwise pile up until the table
        // is done.
        eng::AutoreleasePool::current().drain();
    }
}

// A rubbed picture 100 x 100 centred on (200, 200) over a revealed one, each
// with a child that follows its opacity.
class RubbingTest : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        step = ProbeStep::make(false);
        run(step);
        rubbed = picture(255);
        // The revealed picture lies below at depth 1 and starts clear, while the rubbed one covers
        // it at depth 2.
        revealed = picture(0);
        step->addChild(revealed, 1);
        step->addChild(rubbed, 2);
    }
    static eng::Sprite* picture(std::uint8_t opacity) {
        eng::Sprite* s = eng::Sprite::createWithTexture(eng::Texture::createWithSize(100, 100));
        // At 100 x 100 the picture covers 150 to 250 on both axes, and the start and end points
        // below are chosen around these edges.
        s->setPosition(200, 200);
        s->setOpacity(opacity);
        eng::Sprite* child = eng::Sprite::createWithTexture(eng::Texture::createWithSize(10, 10));
        // The child gets the same opacity as its parent from the start, so a later difference can
        // come only from the rubbing.
        child->setOpacity(opacity);
        s->addChild(child);
        return s;
    }
    static int childOpacity(eng::Sprite* s) { return s->getChildren().front()->getOpacity(); }
    // Hearts are recognised by their depth among the step's children, so one that has finished and
    // left is no longer counted.
    int hearts() const {
        int n = 0;
        for (eng::Node* c : step->getChildren()) n += c->getZOrder() == MiniGameBase::kHeartZ;
        return n;
    }

    ProbeStep* step = nullptr;
    eng::Sprite* rubbed = nullptr;
    eng::Sprite* revealed = nullptr;
};

TEST_F(RubbingTest, EachTenUnitsOfTravelOverThePictureRevealOneStep) {
    // Whole tens of travel count and the rest is dropped: 9 units give 0 steps, 10 give 1 and 25
    // give 2. It is enough for one end of the move to lie on the picture: from x = 130 to 155 the
    // start is outside, yet the full 25 units count.
    struct Case {
        const char* name;
        eng::Vec2 from, to;
        bool fadeRubbed;
        int revealedAfter;
    } cases[] = {
        {"9 units inside", {180, 200}, {189, 200}, true, 0},
        {"10 units inside", {180, 200}, {190, 200}, true, 1},
        {"25 units inside", {180, 200}, {180, 225}, true, 2},
        {"25 units, only the end inside", {130, 200}, {155, 200}, true, 2},
        {"25 units, only the start inside", {240, 240}, {240, 265}, true, 2},
        {"10 units outside", {100, 100}, {110, 100}, true, 0},
        {"25 units outside", {300, 300}, {300, 325}, true, 0},
        {"25 units inside, rubbed picture kept", {180, 200}, {180, 225}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parent and child are both set back by hand, so neither can carry a value over from the
        // case before.
        revealed->setOpacity(0);
        revealed->getChildren().front()->setOpacity(0);
        rubbed->setOpacity(255);
        rubbed->getChildren().front()->setOpacity(255);
        step->gradationHander(c.from, c.to, rubbed, revealed, c.fadeRubbed);
        EXPECT_EQ(revealed->getOpacity(), c.revealedAfter);
        EXPECT_EQ(childOpacity(revealed), c.revealedAfter);
        // What one picture gains the other loses, so two steps leave 253. With fading off the
        // rubbed picture stays at 255.
        const int rubbedAfter = c.fadeRubbed ? 255 - c.revealedAfter : 255;
        EXPECT_EQ(rubbed->getOpacity(), rubbedAfter);
        EXPECT_EQ(childOpacity(rubbed), rubbedAfter);
    }
    EXPECT_EQ(hearts(), 0);
}

TEST_F(RubbingTest, TheMoveThatRevealsAllAwardsOneHeartAtItsEnd) {
    revealed->setOpacity(250);
    // Forty units are four steps, 250 + 4 = 254, one short of the full reveal, so there is no
    // heart yet.
    step->gradationHander({180, 200}, {180, 240}, rubbed, revealed, true);
    EXPECT_EQ(revealed->getOpacity(), 254);
    EXPECT_EQ(hearts(), 0);
    step->gradationHander({180, 240}, {180, 200}, rubbed, revealed, true);
    // Another four steps would make 258, so the opacity is held at 255.
    EXPECT_EQ(revealed->getOpacity(), 255);
    // The rubbed picture began at 255 while the revealed one was set to 250 by hand. Eight steps
    // down would leave 247, so at the end it has to be brought to 0 and not merely lowered.
    EXPECT_EQ(rubbed->getOpacity(), 0);
    ASSERT_EQ(hearts(), 1);
    for (eng::Node* c : step->getChildren()) {
        if (c->getZOrder() == MiniGameBase::kHeartZ) {
            EXPECT_EQ(c->getPosition(), eng::Vec2(180, 200));
        }
    }
    // Fully revealed: further rubbing does nothing.
    step->gradationHander({180, 200}, {180, 300}, rubbed, revealed, true);
    EXPECT_EQ(hearts(), 1);
    // After the first wait the heart has been added to the stored count, and after the second the
    // step has reported its end exactly once, despite the extra rubbing.
    runFor(1.1);
    EXPECT_EQ(HeartDataHander::getHasHeartNums(), 1);
    runFor(1.1);
    EXPECT_EQ(step->count("over"), 1);
}

TEST_F(RubbingTest, APictureOnAModelAwayFromTheOriginRubsWhereItIsDrawn) {
    // The picture sits at (200, 200) in a model whose lower-left corner is at
    // (124, 50): it is drawn around (324, 250) on the layer.
    eng::Node* model = eng::Node::create();
    model->setContentSize(eng::Size(520, 900));
    model->setPosition(124, 50);
    step->addChild(model, 3);
    // Leaving the step drops a reference, and the guard keeps the picture alive until the model
    // has taken it.
    eng::RefGuard keep(rubbed);
    rubbed->removeFromParentAndCleanup(false);
    model->addChild(rubbed);
    // The picture now covers x 274 to 374 and y 200 to 300 on the layer. The points at x = 180
    // would hit it in model space but miss it here, while the move from x = 260 to 285 ends on it.
    struct Case {
        const char* name;
        eng::Vec2 from, to;
        int revealedAfter;
    } cases[] = {
        {"25 units where the picture is drawn", {320, 240}, {320, 265}, 2},
        {"25 units at its model-space place", {180, 200}, {180, 225}, 0},
        {"only the end where it is drawn", {260, 250}, {285, 250}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        revealed->setOpacity(0);
        step->gradationHander(c.from, c.to, rubbed, revealed, true);
        EXPECT_EQ(revealed->getOpacity(), c.revealedAfter);
    }
    // The heart starts at the end point in the layer's space.
    revealed->setOpacity(250);
    // Sixty units are six steps, enough to take 250 to the full 255 in one move.
    step->gradationHander({320, 240}, {320, 300}, rubbed, revealed, true);
    ASSERT_EQ(hearts(), 1);
    for (eng::Node* c : step->getChildren()) {
        if (c->getZOrder() == MiniGameBase::kHeartZ) {
            // The heart is a child of the step and not of the model, so its place is the end point
            // itself, without the model's offset of (124, 50).
            EXPECT_EQ(c->getPosition(), eng::Vec2(320, 300));
        }
    }
}

}  // namespace
