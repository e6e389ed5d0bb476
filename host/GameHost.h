#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "host/EventLog.h"
#include "host/HostDriver.h"
#include "host/HostOptions.h"

namespace host {

struct PeerRequest;

// The desktop's stand-in for the phone: starts the Java VM with the peer,
// sets the device up from the options, reports the drawing surface to the
// game through the Java renderer and then runs its frames on this thread
// (the render thread). One per process, as the VM is.
class GameHost : public HostDriver {
public:
    explicit GameHost(HostOptions options);
    ~GameHost() override;
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // With gameClock the time of day the game reads runs with game time (it
    // starts at the wall clock's time and moves 1/60 s a frame and with the
    // time spent away); without it the game reads the wall clock. False with
    // a message when the game could not be started.
    bool start(bool gameClock, std::string& error);

    // Java callbacks queued since the last frame, one director tick, and
    // the new requests into the record file.
    void frame() override;
    void enterBackground() override;
    void passTimeAway(double seconds) override;
    void enterForeground() override;
    bool hasEnded() const override;
    bool isInBackground() const { return inBackground_; }

    const HostOptions& options() const { return options_; }
    std::uint64_t frameCount() const { return frames_; }

    // One record line: kind, action, tag and the text quoted.
    static std::string recordLine(const PeerRequest& r);

private:
    void writeNewRequests();

    HostOptions options_;
    bool started_ = false;
    bool gameClock_ = false;
    bool inBackground_ = false;
    std::uint64_t frames_ = 0;
    std::int64_t clockStartMicros_ = 0;
    std::int64_t awayMicros_ = 0;
    std::ofstream record_;
    int recorded_ = 0;
    EventLog events_;
};

}  // namespace host
