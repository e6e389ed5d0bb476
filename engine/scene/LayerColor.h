/*
 * Declares a layer whose RGBA fill is split by initWithColor and joined again on request.
 */
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Layer.h"

namespace eng {

// A layer filled with one colour over its content size.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    // Built from color_ and opacity_ at each call, so later changes to either show up in the
    // result.
    Color4B getFillColor() const { return {color_.r, color_.g, color_.b, opacity_}; }

    void draw(RenderContext& ctx, const AffineTransform& nodeToWorld) override;
};

}  // namespace eng
