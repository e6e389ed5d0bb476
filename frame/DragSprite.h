#pragma once

#include "engine/base/Geometry.h"
#include "engine/sprites/Sprite.h"
#include "frame/PaintTypes.h"

namespace eng {
class ParticleSystem;
}

// What the colour brush and the pattern pen share: a pen picture carrying a
// hidden paint point (the stamp the steps draw into their render textures)
// and a sparkle at it. The tools take no touches; their panel moves them.
class DragSprite : public eng::Sprite {
public:
    // Written only by the panel that owns the tool.
    int dragState = kDragStateIdle;

    // The paint point in world space: the brush's working point.
    eng::Vec2 getValidPs() const;
    // Restarts the sparkle from its beginning.
    void playEffect();
    eng::ParticleSystem* getParticles() const { return particles; }

protected:
    // The pen picture as the whole texture; false when it cannot be loaded.
    bool setPenPicture(const char* file);
    // The stopped sparkle, or null (with a log line) without its file.
    static eng::ParticleSystem* makeSparkle();
    // Puts the paint point, hidden, and the sparkle at paintPosition.
    void attachPaintAndSparkle(eng::Sprite* paintPoint, const eng::Vec2& paintPosition);

    eng::Sprite* paintPoint = nullptr;
    eng::ParticleSystem* particles = nullptr;
};
