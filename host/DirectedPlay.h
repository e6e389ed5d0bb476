#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class MainScene;
class MiniGameBase;
class StepLayer;

namespace eng {
class Node;
}

namespace host {

class HeartLedger;
class SoakHands;
class SoakRandom;
class StepCoverage;

// The helpful inputs of a directed session, all found from what is on the
// screen: on the title the play button; on the hub the station the session
// favours, the room scrolled until it shows; in a step layer what its
// sub-step asks for: the tool swept over the area it works on (the painted
// or erased texture, a picture being rubbed in) fast enough for rubbing, or
// carried to a tip; a carried item dropped on a tip, or where a pulsing
// hint marks when no tip shows; the next-step button; an item of the open
// drawer tapped or dragged onto the model; a photo taken and saved. While
// something of the layer glides into place it waits, as touches are not
// taken then. A gesture ends as soon as its layer or tool goes. A
// layer that has made no progress (no new sub-step, no heart) for a while
// is left for the hub, as a player gives up on a stuck game.
class DirectedPlay {
public:
    // favouriteStation: the hub station (0 to 8) the session heads for.
    DirectedPlay(SoakHands& hands, SoakRandom& random, const StepCoverage& coverage, const HeartLedger& ledger,
                 int favouriteStation);

    // One helpful gesture; false when none was found, and nothing was done.
    bool act();
    int gestures() const { return gestures_; }

private:
    // Where the steered thing is now; false when the gesture lost it.
    using Follower = std::function<bool(eng::Vec2&)>;

    bool onTitle();
    bool onHub(MainScene* hub);
    bool inStep(MiniGameBase* step);
    bool withTool(StepLayer* step);
    bool toolToTip(StepLayer* step, eng::Vec2 finger, const std::vector<eng::Vec2>& tips,
                   const std::vector<const eng::Node*>& others, const std::vector<eng::Rect>& otherRects);
    // Something taken and dropped on a tip, or where dropSpot says when no
    // tip shows; false when nothing is to take.
    bool carryToTip(MiniGameBase* step);
    // Indices of the nodes, those running actions first, each group in a
    // random order.
    std::vector<std::size_t> visitOrder(const std::vector<const eng::Node*>& nodes);
    // Where an item carried without tips is dropped: on the thing a pulsing
    // hint marks, or on another target; false when there is none.
    bool dropSpot(const std::vector<const eng::Node*>& nodes, const std::vector<eng::Rect>& rects, std::size_t item,
                  eng::Vec2& at);
    // A gesture cut short: finger 0 lifts on the next frame. Always true.
    bool endGesture(const eng::Vec2& finger);
    // A small circle through a point, for what is dropped or picked there.
    std::vector<eng::Vec2> circleAround(const eng::Vec2& at) const;
    bool fromDrawer(MiniGameBase* step);
    bool tapSomething(MiniGameBase* step);

    void tap(const eng::Vec2& at);
    // Moves finger 0 (down at `finger`) so that the follower passes through
    // the waypoints, at most `speed` units a frame. False when the session
    // ended or the follower was lost.
    bool steer(eng::Vec2& finger, const Follower& follower, const std::vector<eng::Vec2>& waypoints, float speed);
    // Lifts finger 0 (now and then the system cancels it).
    void lift(const eng::Vec2& finger);
    // A back-and-forth path over the area, rows `spacing` apart, at most
    // about `length` units long, starting at a random row.
    std::vector<eng::Vec2> sweepPath(const eng::Rect& area, float spacing, float length);
    // The step is still the current layer and its tool is the same.
    bool stillThere(std::uint64_t layer, const StepLayer* step, const eng::Node* tool) const;
    // True when the layer has made no progress for long.
    bool isStuck(MiniGameBase* step);

    SoakHands& hands_;
    SoakRandom& random_;
    const StepCoverage& coverage_;
    const HeartLedger& ledger_;
    int favourite_;
    std::uint64_t watchedLayer_ = 0;
    int watchedStep_ = -1;
    int watchedHearts_ = -1;
    std::uint64_t progressFrame_ = 0;
    int gestures_ = 0;
};

}  // namespace host
