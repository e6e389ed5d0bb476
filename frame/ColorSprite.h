#pragma once

#include "engine/base/Color.h"
#include "engine/sprites/Sprite.h"

// A sprite that shows its picture either in its own colours or multiplied
// channel by channel by a chosen colour (alpha always the picture's), and
// can bake what it shows into a plain sprite.
class ColorSprite : public eng::Sprite {
public:
    // Null when the picture cannot be loaded.
    static ColorSprite* create(const char* file);
    static ColorSprite* createWithTexture(eng::Texture* texture);

    using eng::Sprite::initWithTexture;
    bool initWithTexture(eng::Texture* texture, const eng::Rect& rect) override;

    // The first tint after the own colours builds the tinting program;
    // later colours only change what the next draw multiplies by.
    void showDesignatingColor(const eng::Color3B& color);
    void showOriginallyColor();
    bool isShowOriginallyColor() const { return showingOriginal; }
    eng::Color3B getCurrentDesignatingColor() const { return designatingColor; }

    // A new plain sprite holding what this sprite shows, upright, at the
    // whole-pixel size of its bounding box; null for an empty box.
    eng::Sprite* getCurrentColorSprite();

    void draw(eng::RenderContext& ctx, const eng::AffineTransform& nodeToWorld) override;

private:
    bool showingOriginal = true;
    int colorChangeLocation = -1;
    eng::Color3B designatingColor{44, 44, 44};
};
