#pragma once

#include <cstdint>

#include "engine/actions/TimedAction.h"

namespace eng {

// Changes the target's opacity (through the virtual Node::setOpacity, so node
// kinds that pass opacity on to their children do so here as well).

// From the opacity at the start to a given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, std::uint8_t opacity);

    float start_ = 255.f;
    float end_;
};

// Over the whole range from transparent to opaque, whatever the opacity at
// the start, so a fade-in on a node that is already opaque still shows.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);

    void update(float t) override;
    TimedAction* reverse() const override;

protected:
    explicit FadeIn(float duration);
};

// Over the whole range from opaque to transparent.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);

    void update(float t) override;
    TimedAction* reverse() const override;

protected:
    explicit FadeOut(float duration);
};

}  // namespace eng
