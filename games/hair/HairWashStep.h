#pragma once

#include <string>

#include "games/common/WashingStep.h"

namespace eng {
class ParticleSystem;
class Sprite;
}  // namespace eng

// What the three hair washing steps share beyond the washing itself: the
// blow-dry of sub-step 4, with the blower's air stream `blowerParticle`
// running while the blower is held, and the heart flow (the cover before
// the lather, the blow-dry's air stopped and taken away with its heart).
//
//   case 4:                                    // the cock leaves, a blower comes
//       newBlower();
//       useToolToRub(washedHair, hair);
//       holdSound("Game8:game8_004");
//       break;
class HairWashStep : public WashingStep {
public:
    static constexpr int kShampoo = 1;
    static constexpr int kLather = 2;
    static constexpr int kRinse = 3;
    static constexpr int kBlowDry = 4;

    eng::Sprite* model = nullptr;  // the hand in sub-step 1 (HairCut1, HairDye1), then the customer
    eng::Sprite* hair = nullptr;
    eng::Sprite* washedHair = nullptr;
    // The blower's air stream, on the blower; not the managed particle.
    eng::ParticleSystem* blowerParticle = nullptr;

    // The cover before the lather; the blow-dry's air stream ends with it.
    void addHeartOverHander() override;
    // The cock's change into the blower, inside the move: "ct_blower.png"
    // beyond the right edge, the brush (scale 2 at (-20, 179)), the managed
    // "gensui.plist" and the stopped air stream at the brush.
    void changeToBlower();

protected:
    // The water cock rises above the top edge, turns into the blower and
    // slides in to rest by the cock's width.
    void cockToBlower();
    // The water cock rises above the top edge and leaves; a new blower
    // slides in with its brush and particles.
    void newBlower();
    // Each blow-dry move restarts the managed particle too.
    bool particlePerBlowMove = true;

    bool claimTouch(const eng::Vec2& at) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;

private:
    void addBlowerParticles();
};
