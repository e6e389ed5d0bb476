#include <functional>
#include <string>
#include <vector>

#include "NailFixture.h"
#include "engine/textures/Texture.h"
#include "frame/DressupModel.h"

namespace {

class NailPaintingTest : public NailTest {
protected:
    // The manicure with sub-step n just built and its tool in place.
    NailSalonProbe* manicureAt(int n, double settle = 1.3) {
        NailSalonProbe* step = start<NailSalonProbe>();
        if (n > 1) {
            step->stepIndex = n - 1;
            step->startNextStep(false);
        }
        runFor(settle);
        return step;
    }
    // A 100 x 100 texture whose first `painted` pixels are opaque.
    static eng::RenderTexture* texture(int painted) {
        eng::RenderTexture* rt = eng::RenderTexture::create(100, 100);
        eng::Texture* t = fixtures::makeTexture(100, 100, [painted](int x, int y) {
            return y * 100 + x < painted ? eng::Color4B(200, 30, 60, 255) : eng::Color4B(0, 0, 0, 0);
        });
        eng::Sprite* s = eng::Sprite::createWithTexture(t);
        s->setPosition(50, 50);
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(s);
        rt->end();
        return rt;
    }
};

// Each sub-step's test on textures of 10,000 pixels: at its threshold, one
// pixel beyond it, and a texture that cannot be read.
TEST_F(NailPaintingTest, TheCompletionTestsHoldAtTheirThresholds) {
    enum Kind { Erased, SameShape, Painted };
    struct Case {
        const char* name;
        bool toenails;
        int counter;
        Kind kind;
        int atThreshold;  // pixels painted (or differing) at the threshold
        bool passesAtThreshold;
    } cases[] = {
        {"nails clipped", false, 1, Erased, 70, true},
        {"nails coloured", false, 3, SameShape, 100, true},
        {"nail patterns", false, 4, Painted, 40, false},
        {"hand pattern", false, 7, Painted, 300, false},
        {"toenails clipped", true, 1, Erased, 300, true},
        {"toenails coloured", true, 3, SameShape, 300, true},
        {"toenail patterns", true, 4, Painted, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepLayer* layer = nullptr;
        std::function<bool()> finished;
        if (c.toenails) {
            Pedicure2Probe* step = start<Pedicure2Probe>();
            if (c.counter > 1) {
                step->stepIndex = c.counter - 1;
                step->startNextStep(false);
            }
            layer = step;
            finished = [step] { return step->finished(); };
        } else {
            NailSalonProbe* step = manicureAt(c.counter, 0);
            layer = step;
            finished = [step] { return step->finished(); };
        }
        ASSERT_EQ(layer->stepIndex, c.counter);
        // What the test reads, set as the sub-step keeps it.
        auto use = [&](int n) {
            eng::RenderTexture* rt = texture(n);
            if (c.kind == Erased) layer->eraseTexture = rt;
            if (c.kind == Painted) layer->paintTexture = rt;
            if (c.kind == SameShape) {
                eng::assignRetained(layer->shapeTexture, texture(0));
                layer->paintTexture = rt;
            }
        };
        use(c.atThreshold);
        EXPECT_EQ(finished(), c.passesAtThreshold);
        use(c.atThreshold + 1);
        EXPECT_EQ(finished(), !c.passesAtThreshold);
        // Nothing to read passes nothing, whatever the test.
        if (c.kind == Erased) layer->eraseTexture = nullptr;
        else layer->paintTexture = nullptr;
        EXPECT_FALSE(finished());
        startOver();
    }
}

TEST_F(NailPaintingTest, APatternTestPassesOnlyForAReadableTextureWithPaint) {
    EXPECT_FALSE(NailStep::isPainted(nullptr, 0.f));
    eng::RenderTexture* empty = texture(0);
    EXPECT_FALSE(NailStep::isPainted(empty, 0.f));
    EXPECT_TRUE(NailStep::isPainted(texture(1), 0.f));
    EXPECT_FALSE(NailStep::isPainted(texture(50), 0.005f));
    EXPECT_TRUE(NailStep::isPainted(texture(51), 0.005f));
}

// Each rough nail that the buffer covers fades by four times a tenth of
// the move; at 0 it leaves and earns its heart where it was.
TEST_F(NailPaintingTest, BuffingFadesTheNailsUnderTheBuffer) {
    NailSalonProbe* step = manicureAt(2);
    ASSERT_EQ(step->roughNailCount(), 5u);
    eng::Sprite* thumb = step->roughNailAt(0);
    eng::Sprite* index = step->roughNailAt(1);
    // Kept, to look at them once they left.
    eng::RefGuard keepThumb(thumb), keepIndex(index);
    const eng::Vec2 t = worldOf(thumb), i = worldOf(index);
    const eng::Vec2 between = (t + i) / 2;
    const eng::Vec2 far = t + eng::Vec2(0, -300);
    struct Case {
        const char* name;
        eng::Vec2 bufferAt;
        float move;
        int thumb, index;
    } cases[] = {
        {"a move of 9.9 units", t, 9.9f, 255, 255},
        {"a move of 10 units", t, 10, 251, 255},
        {"a move of 40 units", t, 40, 235, 255},
        {"away from the nails", far, 40, 235, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step->tool->setPosition(c.bufferAt);
        step->buff(c.bufferAt - eng::Vec2(c.move, 0), c.bufferAt);
        EXPECT_EQ(thumb->getOpacity(), c.thumb);
        EXPECT_EQ(index->getOpacity(), c.index);
    }
    // A buffer stretched over both nails takes both in one move.
    step->tool->setPosition(between);
    step->tool->setScale(4.f);
    step->buff(between, between + eng::Vec2(0, 50));
    EXPECT_EQ(thumb->getOpacity(), 235 - 20);
    EXPECT_EQ(index->getOpacity(), 255 - 20);
    // Both reach 0 in the same move: each leaves after its own test, the
    // next one is still tested, and each heart starts where its nail was.
    clearAudio();
    step->buff(between, between + eng::Vec2(0, 600));
    EXPECT_EQ(step->roughNailCount(), 3u);
    EXPECT_EQ(thumb->getParent(), nullptr);
    EXPECT_EQ(index->getParent(), nullptr);
    std::vector<eng::Vec2> hearts;
    for (eng::Node* c : step->getChildren())
        if (c->getZOrder() == MiniGameBase::kHeartZ) hearts.push_back(c->getPosition());
    EXPECT_EQ(hearts, (std::vector<eng::Vec2>{t, i}));
    EXPECT_TRUE(logged("opacity 0.000000"));
    // Gone, they are never buffed again.
    step->buff(between, between + eng::Vec2(0, 600));
    runFor(2.2);
    EXPECT_EQ(storedHearts(), 2);
    EXPECT_EQ(step->targetsLeft, 3);
}

// The colour shows only inside the mask; the display is recomposed from all
// strokes, so a colour change keeps earlier ones.
TEST_F(NailPaintingTest, ColourPaintsInsideTheNailsAndKeepsEarlierColours) {
    NailSalonProbe* step = manicureAt(3);
    ASSERT_NE(step->colourBrush, nullptr);
    ColorSprite* paint = step->colourBrush->getPaint();
    const eng::Rect r = area(step);
    const float y = r.getMidY();
    // Red across the left half and beyond the mask's left edge.
    step->colourBrush->updateColor({255, 0, 0});
    step->drawRender(paint, {r.getMinX() - 60, y}, {r.getMidX(), y});
    // Green across the right half.
    step->colourBrush->updateColor({0, 255, 0});
    step->drawRender(paint, {r.getMidX() + 40, y}, {r.getMaxX() - 40, y});
    const int row = static_cast<int>(r.size.height / 2);
    const eng::Color4B left = pixelAt(step->paintTexture, static_cast<int>(r.size.width / 4), row);
    const eng::Color4B right = pixelAt(step->paintTexture, static_cast<int>(r.size.width * 3 / 4), row);
    EXPECT_EQ(left.a, 255);
    EXPECT_GT(left.r, 200);
    EXPECT_LT(left.g, 50);
    EXPECT_EQ(right.a, 255);
    EXPECT_GT(right.g, 200);
    EXPECT_LT(right.r, 50);
    // The mask's clear corner stays clear, stroked or not.
    EXPECT_EQ(alphaAt(step->shapeTexture, 0, row), 255);
    EXPECT_EQ(alphaAt(step->paintTexture, 0, 0), 0);
    EXPECT_GT(alphaAt(step->strokeTexture, 0, row), 0);
    // The panel slid out while painting and comes back with the brush.
    EXPECT_FALSE(step->colourPanel->isCurVisible());
    step->callBackForColorDraged();
    EXPECT_TRUE(step->colourPanel->isCurVisible());
}

// After a pattern change earlier strokes keep the old pattern, new ones
// show the new one; a pattern that cannot be loaded keeps both.
TEST_F(NailPaintingTest, APatternChangeKeepsWhatWasPainted) {
    writePicture("pattern_1_0.png", 240, 60, {250, 0, 0, 255});
    writePicture("pattern_1_1.png", 240, 60, {0, 0, 250, 255});
    NailSalonProbe* step = manicureAt(4);
    ASSERT_NE(step->patternBrush, nullptr);
    const eng::Rect r = area(step);
    EXPECT_EQ(r.size, eng::Size(240, 60));
    const float y = r.getMidY();
    step->drawPattern({r.getMinX() + 20, y}, {r.getMinX() + 100, y});
    step->callBackForPatternChanged("pattern_1_1.png");
    EXPECT_EQ(alphaAt(step->strokeTexture, 50, 30), 0);
    step->drawPattern({r.getMinX() + 140, y}, {r.getMinX() + 220, y});
    step->callBackForPatternChanged("pattern_1_9.png");  // there is none
    EXPECT_TRUE(logged("no picture pattern_1_9.png; the pattern stays"));
    EXPECT_GT(alphaAt(step->strokeTexture, 180, 30), 0);
    const eng::Color4B before = pixelAt(step->paintTexture, 50, 30);
    const eng::Color4B after = pixelAt(step->paintTexture, 180, 30);
    EXPECT_EQ(before.a, 255);
    EXPECT_GT(before.r, 200);
    EXPECT_LT(before.b, 50);
    EXPECT_EQ(after.a, 255);
    EXPECT_GT(after.b, 200);
    EXPECT_LT(after.r, 50);
    // Painted over, the old place takes the new pattern.
    step->drawPattern({r.getMinX() + 20, y}, {r.getMinX() + 100, y});
    EXPECT_GT(pixelAt(step->paintTexture, 50, 30).b, 200);
    // A move of a unit draws nothing.
    const double share = paintedShare(step->paintTexture);
    step->drawPattern({r.getMinX() + 5, 10 + r.getMinY()}, {r.getMinX() + 6, 10 + r.getMinY()});
    EXPECT_EQ(paintedShare(step->paintTexture), share);
}

}  // namespace
