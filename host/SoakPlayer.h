#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "host/HeartLedger.h"
#include "host/SoakRandom.h"

namespace host {

class HostDriver;

// One session of random play: taps, drags, two-finger taps, back keys,
// idle spells and trips to the background, three in four aimed at what is
// on the screen. The hearts are checked after every frame and the saved
// files when the session is over; the session ends when its game time is
// used up or the game ends (the player said yes to leaving).
class SoakPlayer {
public:
    struct Settings {
        double seconds = 120.0;
        std::uint64_t seed = 1;
        // Draw the screen on every k-th frame only (1: every frame).
        int drawEvery = 1;
        std::string writableFolder;
    };

    SoakPlayer(HostDriver& driver, Settings settings);

    // Before the game starts: what the last session left must still read.
    void lookBeforeStart();
    // Plays the session, then checks the files and prints the summary line.
    // True when every check held.
    bool play();

    std::uint64_t frames() const { return frames_; }
    const std::set<std::string>& visited() const { return visited_; }
    std::string summary() const;

private:
    // One frame and the checks after it; false when the session is over.
    bool frame();
    bool frames(int n);
    void fail(const std::string& message);
    eng::Vec2 aim();
    eng::Vec2 randomPoint();
    void touch(int phase, int id, const eng::Vec2& design);

    // One input, or an idle spell.
    void playOne();
    void tap();
    void drag();
    void twoFingerTap();
    void back();
    bool backLeavesTheGame() const;
    void pause();
    void checkFiles();

    HostDriver& driver_;
    Settings settings_;
    SoakRandom random_;
    HeartLedger ledger_;
    std::uint64_t frameLimit_ = 0;
    std::uint64_t frames_ = 0;
    bool over_ = false;
    bool failed_ = false;
    int taps_ = 0;
    int drags_ = 0;
    int backs_ = 0;
    int pauses_ = 0;
    int aimed_ = 0;
    int inputs_ = 0;
    std::set<std::string> visited_;
    std::set<std::string> asideBefore_;
    std::string startProblems_;
};

}  // namespace host
