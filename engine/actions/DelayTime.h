#pragma once

#include "engine/actions/TimedAction.h"

namespace eng {

// Waits; a pause between the steps of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* reverse() const override;

protected:
    explicit DelayTime(float duration);
};

}  // namespace eng
