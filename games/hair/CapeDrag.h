#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "games/common/OneTouch.h"

namespace eng {
class Sprite;
class TimedAction;
class Touch;
}  // namespace eng

class MiniGameBase;

// The cape of the hair games' first steps: it slides in from the right to
// rest a quarter beyond the right edge, and the player drags it onto the
// tip marker on the model, which earns a heart.
//
//   cape.build(this, 1.5f);                 // in the set-up; then run cape.slideIn()
//   bool touchBegan(eng::Touch* t) override { return cape.take(t); }
//   void touchMoved(eng::Touch* t) override { cape.follow(t); }
//   void touchEnded(eng::Touch* t) override { if (cape.drop(t)) setTouchEnabled(false); }
class CapeDrag {
public:
    struct Settings {
        // Played when the cape is picked up.
        std::string pickUpSound;
        // Seconds before it moves in.
        float delay = 0.5f;
        // Where an accepted cape settles: (centre x + dx, its content
        // height / 2 + dy), in `time` seconds.
        eng::Vec2 settle;
        float settleTime = 0.5f;
    };

    static constexpr float kScale = 0.6f;
    static constexpr int kZ = 88;
    static constexpr int kDoneZ = 100;
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kMissReturnTime = 0.25f;

    explicit CapeDrag(Settings settings) : settings_(std::move(settings)) {}

    // "ct_sheath.png" at scale 0.6 beyond the right edge, on the layer at
    // z 88. The tip marker it is dropped on, placed by the step.
    void build(MiniGameBase* layer, eng::Sprite* tipMarker);
    // The wait and the eased move to the rest position; the caller runs it
    // (a step with a busy flag ends it in its move's end).
    eng::TimedAction* slideIn() const;
    // (right - w/4, oy + h/2).
    eng::Vec2 rest() const;

    // The finger on the cape: the pick-up sound, and the cape is followed.
    // A second finger is not taken.
    bool take(const eng::Touch* touch);
    // A move of the finger followed moves the cape by its delta.
    void follow(const eng::Touch* touch);
    // The finger lifts: true when the drop on the tip is accepted (the
    // particle, the tip gone, the cape settling, the heart flying); on a
    // miss the cape goes back to rest. False for any other finger.
    bool drop(const eng::Touch* touch);

    // For steps that gate touches themselves: the same by position and delta.
    bool begin(const eng::Vec2& at);
    void move(const eng::Vec2& delta);
    bool end(const eng::Vec2& delta);

    eng::Sprite* cape = nullptr;
    // Null once the cape is placed.
    eng::Sprite* tip = nullptr;

private:
    Settings settings_;
    MiniGameBase* layer_ = nullptr;
    OneTouch finger_;
};
