#pragma once

#include <functional>

#include "engine/base/Geometry.h"

namespace eng {
class RenderTexture;
class Sprite;
}  // namespace eng

// The loop that painting and erasing share: the brush is stamped into a
// render texture every half brush width along one touch-move segment.
//
//   // p0 and p1 are the brush's world positions before and after the move,
//   // paintRect the texture's area in that space:
//   StampLoop::Result r = StampLoop::stamp(p0, p1, brush, strokeTexture, paintRect, [this] {
//       NQAudio::sound.play("Game4:game4_010");
//       playParticleSystem();
//   });
//
// The brush draws with its own scale and blend function; it is shown only
// while it is visited and goes back where it was afterwards. The end point
// itself is not stamped: it is the first stamp of the next segment.
class StampLoop {
public:
    StampLoop() = delete;

    struct Result {
        // Stamps drawn into the texture (those whose brush box met it).
        int stamps = 0;
        // Stamp points walked, drawn or not.
        int points = 0;
        // The brush had no size, so nothing was walked.
        bool brushWithoutSize = false;
    };
    using OnStamp = std::function<void()>;

    // Nothing for a segment of 1 unit or less, a null texture or brush, or
    // a brush without size. The next stamp lies half the brush's width
    // further on, and at least one unit, so a narrow brush still ends.
    // onStamp runs after each stamp drawn, onMiss after each stamp point
    // whose brush missed the texture.
    static Result stamp(const eng::Vec2& p0, const eng::Vec2& p1, eng::Sprite* brush, eng::RenderTexture* texture,
                        const eng::Rect& paintRect, const OnStamp& onStamp = {}, const OnStamp& onMiss = {});
};
