#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "host/DirectedPlay.h"
#include "host/HeartLedger.h"
#include "host/HubCheck.h"
#include "host/SoakHands.h"
#include "host/SoakRandom.h"
#include "host/StepCoverage.h"

namespace host {

class HostDriver;

// One session of random play: taps, drags, two-finger taps, back keys,
// idle spells and trips to the background, three in four aimed at what is
// on the screen, and home pressed while a heart flies. In a directed
// session (a share of the seeds) about half the inputs help the game along
// instead (DirectedPlay), heading for the station the seed names; in two of
// three directed sessions the random inputs seldom leave a step layer, so
// the chains are played to their ends. The hearts are checked after every
// frame, the album after each change, the hub each time it is back, and the
// saved files when the session is over; the session ends when its game time
// is used up or the game ends (the player said yes to leaving).
class SoakPlayer : private SoakHands {
public:
    struct Settings {
        double seconds = 120.0;
        std::uint64_t seed = 1;
        // Draw the screen on every k-th frame only (1: every frame).
        int drawEvery = 1;
        std::string writableFolder;
        // The share of seeds, in percent, that play directed.
        int directedPercent = 50;
    };

    SoakPlayer(HostDriver& driver, Settings settings);

    // Before the game starts: what the last session left must still read.
    void lookBeforeStart();
    // Plays the session, then checks the files and prints the summary line.
    // True when every check held.
    bool play();

    std::uint64_t frames() const { return frames_; }
    const std::set<std::string>& visited() const { return visited_; }
    const StepCoverage& coverage() const { return coverage_; }
    std::string summary() const;

    bool isDirected() const { return directed_; }
    // The station a directed session heads for.
    int favouriteStation() const { return favourite_; }

private:
    // One frame and the checks after it; false when the session is over.
    bool frame() override;
    bool frames(int n);
    void fail(const std::string& message);
    eng::Vec2 aim();
    eng::Vec2 randomPoint();
    void touch(Phase phase, int id, const eng::Vec2& design) override;
    bool meddle() override;
    // Whether a random input that would leave a step layer goes ahead.
    bool mayLeave();
    // The home button of the running step layer is under the point.
    bool isOnHome(const eng::Vec2& at) const;
    // An aimed point, off the home button in a patient session unless it
    // may leave.
    eng::Vec2 aimPastHome();
    void homeWhileAHeartFlies();

    // One input, or an idle spell.
    void playOne();
    void tap();
    void drag();
    void twoFingerTap();
    void back();
    bool backLeavesTheGame() const;
    void pause();
    void checkFiles();
    // The album's index changed: its files must read, and a new or
    // rewritten photo counts as saved.
    void albumChanged();
    // Back on the hub: wait, touching nothing, until it settles, then check.
    void settleOnHub();

    HostDriver& driver_;
    Settings settings_;
    SoakRandom random_;
    HeartLedger ledger_;
    StepCoverage coverage_;
    DirectedPlay helper_;
    HubCheck hubCheck_;
    // The scene shown at the last frame, compared by address only.
    const void* lastScene_ = nullptr;
    bool hubVisitPending_ = false;
    std::uint64_t hubVisitFrame_ = 0;
    int hubVisitsSkipped_ = 0;
    // Layers shown since the last check on the hub.
    std::set<std::string> trip_;
    std::string albumIndex_;
    std::map<std::string, std::string> photos_;
    int photosSaved_ = 0;
    std::uint64_t frameLimit_ = 0;
    // Frames allowed past the limit while the last hearts land.
    std::uint64_t overtime_ = 0;
    std::uint64_t frames_ = 0;
    bool over_ = false;
    bool failed_ = false;
    int taps_ = 0;
    int drags_ = 0;
    int backs_ = 0;
    int pauses_ = 0;
    int aimed_ = 0;
    int helped_ = 0;
    int meddled_ = 0;
    bool directed_ = false;
    bool patient_ = false;
    int favourite_ = 0;
    int inputs_ = 0;
    std::set<std::string> visited_;
    std::set<std::string> asideBefore_;
    std::string startProblems_;
};

}  // namespace host
