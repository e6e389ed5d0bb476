#pragma once

#include "engine/base/Ref.h"

// Hands a Java callback to its listener on the next frame.
class RXUtilsTimer : public eng::Ref {
public:
    // Scheduling again while scheduled only updates the schedule, so one
    // delivery follows however many callbacks came in.
    void start();
    void onTimer(float dt);
    void onActionCallback(int tag, const char* value);
};
