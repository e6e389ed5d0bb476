#pragma once

#include "engine/touch/Touch.h"

// The one finger a step layer follows: while it holds one touch it claims
// no other, so a second finger neither moves the tool twice as fast nor
// ends the first finger's drag.
//
//   bool HairCut::touchBegan(eng::Touch* touch) {
//       if (finger.isHeld() || !cape.begin(touch->getLocation())) return false;
//       finger.hold(touch);
//       return true;
//   }
//   void HairCut::touchEnded(eng::Touch* touch) {
//       if (!finger.release(touch)) return;   // not the finger followed
//       ...
//   }
class OneTouch {
public:
    bool isHeld() const { return held_; }
    void hold(const eng::Touch* touch) {
        held_ = true;
        id_ = touch->getId();
    }
    bool holds(const eng::Touch* touch) const { return held_ && touch->getId() == id_; }
    // True when it was the finger followed, which is then let go.
    bool release(const eng::Touch* touch) {
        if (!holds(touch)) return false;
        held_ = false;
        return true;
    }
    // Forgets the finger (its touches no longer reach the layer).
    void clear() { held_ = false; }

private:
    bool held_ = false;
    int id_ = 0;
};
