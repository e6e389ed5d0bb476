#pragma once

#include <fstream>
#include <string>

namespace host {

// The record of a run that --events writes, one line an event with the
// game time in seconds:
//
//   12.350 layer HairCut
//   12.367 audio playEffect sound/common_005.mp3 once -> 7
//
// "layer" when the running scene's step layer changes (by class name, as
// the soak names layers), "audio" for each call the game makes to the
// audio module.
class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // False with a message when the file cannot be written. Listens to the
    // audio module from now on.
    bool open(const std::string& path, std::string& error);
    bool isOpen() const { return out_.is_open(); }

    // The game time that the next lines carry.
    void setTime(double seconds) { now_ = seconds; }
    // Notes the running scene's step layer when it differs from the last.
    void checkLayer();

    // The layer the running scene shows: its first child of the game's own
    // that is a layer; "" for none.
    static std::string runningLayer();

private:
    void write(const char* kind, const std::string& text);

    std::ofstream out_;
    double now_ = 0;
    std::string layer_;
};

}  // namespace host
