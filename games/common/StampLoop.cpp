/*
 * Draws a brush repeatedly along a line into a texture, half a brush width apart, and reports how
 * many points were tried and how many touched the paint area.
 */
#include "games/common/StampLoop.h"

#include <algorithm>

#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"

StampLoop::Result StampLoop::stamp(const eng::Vec2& p0, const eng::Vec2& p1, eng::Sprite* brush,
                                   eng::RenderTexture* texture, const eng::Rect& paintRect, const OnStamp& onStamp,
                                   const OnStamp& onMiss) {
    Result result;
    const float d = p0.distance(p1);
    if (d <= 1.f || !brush || !texture) return result;
    const float half = brush->boundingBox().size.width / 2.f;
    // Written as a negation so that a NaN width is refused too.
    if (!(half > 0.f)) {
        result.brushWithoutSize = true;
        return result;
    }

    const eng::Vec2 kept = brush->getPosition();
    const eng::Vec2 v = p1 - p0;
    const eng::Rect area(0.f, 0.f, paintRect.size.width, paintRect.size.height);
    // The previous pass left the brush hidden.
    brush->setVisible(true);
    texture->begin();
    const int end = static_cast<int>(d);
    for (int z = 0; z < end;) {
        // Subtracting the origin turns a canvas point into a texture point: (130, 250) with an
        // origin of (100, 200) becomes (30, 50).
        brush->setPosition(p0 + v * (static_cast<float>(z) / d) - paintRect.origin);
        ++result.points;
        if (brush->boundingBox().intersectsRect(area)) {
            texture->visitNode(brush);
            ++result.stamps;
            if (onStamp) onStamp();
        } else if (onMiss) {
            onMiss();
        }
        // Moves on by at least 1, so a tiny brush can't stall the loop. With a distance of 100 and
        // a half width of 20, stamps fall at 0, 20, 40, 60 and 80; the end point itself gets none.
        z = std::max(z + 1, static_cast<int>(static_cast<float>(z) + half));
    }
    texture->end();
    brush->setPosition(kept);
    brush->setVisible(false);
    return result;
}
