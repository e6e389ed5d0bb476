#pragma once

namespace eng {
class Sequence;
}

// Canned scale and shake actions. Each waits delay seconds, sets its start
// state at once and then runs equal steps; the caller runs the returned
// (autoreleased) sequence on a node of its choice.
class ActionEffects {
public:
    ActionEffects() = delete;

    // Scale 1, then 1.2, 0.9, 1.1, 1.0 in quarters of the duration.
    static eng::Sequence* zoomEffect(float duration, float delay);
    // Scale (1, 1), then eight squashes and stretches in eighths of the
    // duration, ending at (1, 1).
    static eng::Sequence* jellyEffect(float duration, float delay);
    // Sideways by a, back, by a/2, back, then a still fifth.
    static eng::Sequence* sharkEffect(float duration, float amplitude, float delay);
    // Up by a, back, by a/2, back: four fifths of the duration, no still step.
    static eng::Sequence* verticalSharkEffect(float duration, float amplitude, float delay);
};
