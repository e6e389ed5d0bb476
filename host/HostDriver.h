#pragma once

namespace host {

// What a script plays against: the host's frame and its life-cycle hooks.
class HostDriver {
public:
    virtual ~HostDriver() = default;

    // One frame of 1/60 s of game time.
    virtual void frame() = 0;
    virtual void enterBackground() = 0;
    // The time of day moves on while the game is away.
    virtual void passTimeAway(double seconds) = 0;
    virtual void enterForeground() = 0;
    virtual bool hasEnded() const = 0;
};

}  // namespace host
