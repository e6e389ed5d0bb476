/*
 * Lets time pass without moving or changing the node; reversing gives a new delay of equal length.
 */
#include "engine/actions/DelayTime.h"

namespace eng {

DelayTime* DelayTime::create(float duration) {
    return static_cast<DelayTime*>((new DelayTime(duration))->autorelease());
}

DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

DelayTime* DelayTime::reverse() const { return DelayTime::create(duration_); }

}  // namespace eng
