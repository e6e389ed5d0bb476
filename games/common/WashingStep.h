#pragma once

#include <string>

#include "games/common/StepLayer.h"

namespace eng {
class Sprite;
}

// The washing the hair games and the face spa share: shampoo squeezed from
// the bottle onto the customer's hand, the hair lathered with the small
// hand, then rinsed under the water cock the hand turns into.
//
//   case 1: {                                    // shampoo
//       hand = shampooOnHand({37, 12}, 2.f, "Game7:game7_017");
//       if (!hand) goHomeUnfinished();           // nothing to paint: logged
//       break;
//   }
//   case 2:                                      // lather
//       ...                                      // the model and her hair
//       changeToSmallHand();
//       setBrush({84, 190}, 3.f);
//       if (!lather("hc_shampooFroth.png", this, hair->getPosition() + eng::Vec2(0, 20), 8, "Game4:game4_001"))
//           goHomeUnfinished();
//       break;
//   case 3:                                      // rinse
//       ...                                      // the froth on the hair, the washed hair
//       rinseUnderCock(v.top() - 100, {7, -185}, hair, washedHair, "Game4:game4_002");
//       break;
class WashingStep : public StepLayer {
public:
    // The tool's change into the water cock, inside the rinse's move: the
    // cock's picture, placed above the top edge at (ox + w/2 + 50, top + h),
    // and the brush (its scale kept) at (w/2, -brush h/4) below it.
    void changeToWaterCock();

protected:
    static constexpr int kToolZ = 88;
    static constexpr int kHandZ = 1;
    static constexpr int kShampooZ = 2;

    // Shampoo: the hand "ct_lHand.png" at (centre x, h/2), z 1, the shape
    // "ct_shampoo.png" painted at (its box's max x - 260, max y - 135), z 2;
    // the bottle slides in with its brush and "gensui.plist"; every stamp
    // drawn plays the sound; the poll at 0.1. The hand, or null (logged)
    // when the shape cannot be painted.
    eng::Sprite* shampooOnHand(const eng::Vec2& hotSpot, float brushScale, const std::string& stampSound);
    // The tool shows the small hand "ct_sHand.png" and slides in again; the
    // step then sets its brush.
    void changeToSmallHand();
    // Lather: "bubble_xitoufa.plist" at the brush, the froth painted at `at`
    // in `parent`, every stamp drawn playing the sound; the poll at 0.2.
    // False (logged) when the froth cannot be painted.
    bool lather(const std::string& froth, eng::Node* parent, const eng::Vec2& at, int z,
                const std::string& stampSound);
    // Rinse: the hand moves out to the right, turns into the water cock and
    // drops to rest at (ox + hand w/2 + 50, restY); "water4shower.plist" at
    // the brush's position (the hand's) plus the offset; rubbing the hair
    // into the washed hair, the loop sound and the water while the cock is
    // held.
    void rinseUnderCock(float restY, const eng::Vec2& waterOffset, eng::Sprite* rubbed, eng::Sprite* revealed,
                        const std::string& loopSound);
};
