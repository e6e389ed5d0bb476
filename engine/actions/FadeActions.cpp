/*
 * Turns progress into an opacity and sets it on the target through one shared helper. FadeTo
 * interpolates from the opacity it reads at the start, while the other two compute theirs from
 * progress alone and so can reverse into each other.
 */
#include "engine/actions/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
// Eased progress may leave 0..255; clamp before narrowing.
void applyOpacity(Node* node, float value) {
    // Rounds rather than truncates: a value of 127.5 is set as 128.
    if (node) node->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}
}  // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return static_cast<FadeTo*>((new FadeTo(duration, opacity))->autorelease());
}

FadeTo::FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read again at every start, so a repeated fade begins where the target then stands.
    if (target) start_ = target->getOpacity();
}

// With back-out easing, a fade from 0 to 255 reaches about 277 at half time, which the helper
// limits to 255.
void FadeTo::update(float t) { applyOpacity(target_, lerp(start_, end_, t)); }

FadeIn* FadeIn::create(float duration) { return static_cast<FadeIn*>((new FadeIn(duration))->autorelease()); }

FadeIn::FadeIn(float duration) : ActionInterval(duration) {}

void FadeIn::update(float t) { applyOpacity(target_, 255.f * t); }

TimedAction* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return static_cast<FadeOut*>((new FadeOut(duration))->autorelease()); }

FadeOut::FadeOut(float duration) : ActionInterval(duration) {}

void FadeOut::update(float t) { applyOpacity(target_, 255.f * (1.f - t)); }

TimedAction* FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace eng
