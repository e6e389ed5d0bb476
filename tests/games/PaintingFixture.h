#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/ColorsDragSprite.h"
#include "frame/ColorsOption.h"
#include "games/StepFixture.h"
#include "games/common/ColourPanelStep.h"

// The colour-panel painting on a running scene: the build's content (the
// panel reads its colours and counts from it) with shape pictures of the
// test's own, hard-edged and opaque, and a square brush of 4 x 4 so that
// strokes cover whole pixel columns of a layer placed on whole units.
//
//   writeShape("mup_lip.png", 201, 25);           // odd where the anchor is x.5
//   Makeup* step = start<Makeup>();
//   ...
//   paintColumns(step->paintRect, step->canvas, 0, 10, brushWidth, [&](eng::Vec2 a, eng::Vec2 b) {
//       step->callBackForColorDraging(a, b);
//   });
//   EXPECT_LE(unmatched(step->shapeTexture, step->paintTexture), 0.05);
class PaintingTest : public StepTest {
protected:
    static constexpr int kBrush = 4;

    void SetUp() override {
        StepTest::SetUp();
        writePicture("comm_brush.png", kBrush, kBrush);
    }

    void writeShape(const std::string& name, int w, int h, eng::Color4B colour = {200, 100, 50, 255}) const {
        writePicture(name, w, h, colour);
    }

    // The share of the reference's pixels whose alpha the painted layer
    // does not match; 1 without either texture.
    static double unmatched(eng::RenderTexture* reference, eng::RenderTexture* painted) {
        if (!reference || !painted) return 1.0;
        const int w = reference->getPixelsWide(), h = reference->getPixelsHigh();
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (fixtures::rtPixel(*reference, x, y).a != fixtures::rtPixel(*painted, x, y).a) ++differ;
        return static_cast<double>(differ) / (w * h);
    }
    // The share of pixels that still hold more than a trace of alpha.
    static double uncleared(eng::RenderTexture* texture) {
        if (!texture) return 1.0;
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        int left = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (fixtures::rtPixel(*texture, x, y).a > 10) ++left;
        return static_cast<double>(left) / (w * h);
    }

    // Vertical strokes over the columns first to last (of brush width
    // each) of a layer whose area is `area` in the canvas's space, in world
    // points from below the layer to above it.
    template <class Stroke>
    static void paintColumns(const eng::Rect& area, const eng::Node* canvas, int first, int last, float brushWidth,
                             Stroke stroke) {
        for (int i = first; i <= last; ++i) {
            const float x = area.origin.x + brushWidth / 2.f + brushWidth * static_cast<float>(i);
            const eng::Vec2 a = canvas->convertToWorldSpace({x, area.origin.y - brushWidth});
            const eng::Vec2 b = canvas->convertToWorldSpace({x, area.origin.y + area.size.height + brushWidth});
            stroke(a, b);
        }
    }

    // Hearts flying from the layer (landed ones hide until they go).
    static std::vector<eng::Node*> hearts(const eng::Node* layer) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kHeartZ) out.push_back(c);
        return out;
    }
    static eng::Vec2 worldOf(const eng::Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
};
