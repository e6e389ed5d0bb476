#pragma once

#include "engine/base/Geometry.h"
#include "games/common/StepLayer.h"

namespace eng {
class Node;
class RenderTexture;
}  // namespace eng

// The salon-cleaning steps that spray water on and wipe it off with the
// cleaning stamp: the scissors and the comb (CleanGame1) and the mirror
// (CleanGame3). Each says where the stamp works and what a stamp does.
class CleaningStep : public StepLayer {
public:
    // One move of the brush from previous to current (world points). The
    // brush is stamped into strokeTexture; spraying then recomposes the
    // water into paintTexture through shapeSprite, wiping draws the whole of
    // strokeTexture over the wiped texture as an eraser, so going over the
    // same place again wipes no more.
    void drawRender(const eng::Vec2& previous, const eng::Vec2& current, bool spray);

protected:
    struct CleaningWork {
        // The points are taken into this node's space; world space when null.
        const eng::Node* space = nullptr;
        // Where stamps land, in that space; strokeTexture covers it.
        eng::Rect area;
        // Where the strokes lie in the wiped texture.
        eng::Vec2 wipeCentre;
        eng::RenderTexture* wiped = nullptr;

        // Over an area whose strokes lie at its centre in the wiped texture.
        static CleaningWork over(const eng::Node* space, const eng::Rect& area, eng::RenderTexture* wiped) {
            return {space, area, eng::Vec2(area.size.width / 2.f, area.size.height / 2.f), wiped};
        }
    };
    virtual CleaningWork cleaningWork(bool spray) const = 0;
    // A stamp met the area; current is the brush's point after the move
    // (world). Spraying, the bottle sprays (unless it still is) with its
    // sound; wiping, the rag's sound. Steps add their particles.
    virtual void cleaningStamp(bool spray, const eng::Vec2& current);

    // The wipe's eraser: where strokeTexture has alpha, the wiped texture
    // loses it.
    static constexpr eng::BlendFunc kWipeBlend = {eng::BlendFactor::ZERO, eng::BlendFactor::ONE_MINUS_SRC_ALPHA};
};
