/*
 * Builds ready-made scale and shake sequences. The public functions choose a step length and a
 * list of targets, and two local helpers turn such a list into one sequence: a delay, a
 * zero-length action for the start state, then the steps in order. Scale steps are absolute
 * targets, while move steps are offsets that add up.
 */
#include "app/ActionEffects.h"

#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"

namespace {

struct Scale2 {
    float x, y;
};

// Since the targets are absolute, the node's own scale is lost at the start, and the last entry
// decides the size it is left with.
eng::Sequence* scaleSteps(float delay, float stepTime, const std::vector<Scale2>& steps) {
    std::vector<eng::TimedAction*> actions{eng::DelayTime::create(delay), eng::ScaleTo::create(0.f, 1.f, 1.f)};
    for (const Scale2& s : steps) actions.push_back(eng::ScaleTo::create(stepTime, s.x, s.y));
    return eng::Sequence::create(actions);
}

eng::Sequence* moveSteps(float delay, float stepTime, const std::vector<eng::Vec2>& steps) {
    std::vector<eng::TimedAction*> actions{eng::DelayTime::create(delay), eng::MoveBy::create(0.f, eng::Vec2())};
    for (const eng::Vec2& d : steps) actions.push_back(eng::MoveBy::create(stepTime, d));
    return eng::Sequence::create(actions);
}

}  // namespace

eng::Sequence* ActionEffects::zoomEffect(float duration, float delay) {
    return scaleSteps(delay, duration / 4.f, {{1.2f, 1.2f}, {0.9f, 0.9f}, {1.1f, 1.1f}, {1.f, 1.f}});
}

eng::Sequence* ActionEffects::jellyEffect(float duration, float delay) {
    return scaleSteps(delay, duration / 8.f,
                      {{1.f, 1.3f}, {1.3f, 0.8f}, {0.8f, 0.8f}, {1.f, 1.f}, {1.f, 1.2f}, {1.2f, 0.9f}, {0.9f, 0.9f},
                       {1.f, 1.f}});
}

eng::Sequence* ActionEffects::sharkEffect(float duration, float amplitude, float delay) {
    const float a = amplitude;
    // With an amplitude of 10 the offsets are 10, -10, 5, -5 and 0. They sum to zero, so the node
    // ends where it began.
    return moveSteps(delay, duration / 5.f, {{a, 0.f}, {-a, 0.f}, {a / 2.f, 0.f}, {-a / 2.f, 0.f}, {0.f, 0.f}});
}

eng::Sequence* ActionEffects::verticalSharkEffect(float duration, float amplitude, float delay) {
    const float a = amplitude;
    return moveSteps(delay, duration / 5.f, {{0.f, a}, {0.f, -a}, {0.f, a / 2.f}, {0.f, -a / 2.f}});
}
