#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/RenderTexture.h"

// The dirt on the salon mirror: its picture drawn once into a texture of
// its own, so that it can be wiped away.
class MirrorDirt : public eng::RenderTexture {
public:
    // Autoreleased, or null (logged) when the picture has no pixels to
    // draw. The picture's sprite is not kept.
    static MirrorDirt* create(const char* picture);
    ~MirrorDirt() override;

    // The dirt's area in its parent's space, from the stored size and the
    // position; its own scale is not applied.
    eng::Rect getMirrorDirtRect() const;

    float getDirtWidth() const { return width_; }
    float getDirtHeight() const { return height_; }

private:
    MirrorDirt();

    float width_ = 0.f;
    float height_ = 0.f;
};
