#pragma once

#include <set>
#include <string>
#include <vector>

class MainScene;

namespace host {

// What must hold each time the player is back on the hub, measured once the
// hub has settled and before anything touched it: as many live engine
// objects as at the visit before, no armature file that the first visit did
// not hold, and no looping sound effect left playing. The count may grow
// after a trip that went somewhere new in the session (a place may load
// what the game keeps from then on, such as the album's index); after a
// trip through places seen before, growth that comes again after the same
// trip is a leak (once may be the room's own change, such as a station
// back from its fade). A purchase changes the room and a saved photo the
// album the game holds, so the count after either is taken anew; so does a
// room with more stations than the count was taken with (a completed
// station fades out of the room and a new hub shows it again).
class HubCheck {
public:
    // The hub of the running scene when it is on screen alone (no fade, no
    // pop-up, not leaving), else null.
    static MainScene* hubOnScreen();
    // The hub has settled: its room has stopped moving and it takes touches.
    static bool hasSettled(const MainScene* hub);
    // The stations in the hub's room, those fading out as completed left out.
    static int stationsShown(const MainScene* hub);

    // One visit. kept: the shop entries bought and the photos saved so far
    // in the session; trip: the layers shown since the visit before;
    // stations: stationsShown (0 when not known). False with the problems,
    // one a line.
    bool check(int kept, const std::set<std::string>& trip, std::vector<std::string>& problems, int stations = 0);

    int visits() const { return visits_; }
    long baselineObjects() const { return baseline_; }

private:
    int visits_ = 0;
    long baseline_ = -1;
    int keptAtBaseline_ = 0;
    int stationsAtBaseline_ = 0;
    std::set<std::string> armatureFiles_;
    std::set<std::string> places_;
    // Trips after which the count has grown once already.
    std::set<std::string> grewAfter_;
};

}  // namespace host
