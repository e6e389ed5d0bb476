#pragma once

#include "engine/base/Geometry.h"

namespace host {

// What a gesture of the soak needs of the player who makes it.
class SoakHands {
public:
    enum Phase { Began, Moved, Ended, Cancelled };

    virtual ~SoakHands() = default;
    // One frame and the checks after it; false when the session is over.
    virtual bool frame() = 0;
    // A finger at a point in design units.
    virtual void touch(Phase phase, int id, const eng::Vec2& at) = 0;
    // Now and then in the middle of a gesture: a second finger, a trip to
    // the background. False when the session is over.
    virtual bool meddle() = 0;
};

}  // namespace host
