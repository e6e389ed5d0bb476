#pragma once

#include <vector>

#include "games/common/StepLayer.h"

namespace eng {
class Sprite;
}

// The make-up steps that open with a jewel assembled from three numbered
// parts: the parts lie on a tray, numbered tips mark their places on the
// jewel's base, and a part dropped so that a tip of its number lies in its
// box comes to rest there with a heart. The parts and the tips carry their
// number (1 to 3) as an integer user object.
//
//   case 1: buildAssembly(kEarring); break;                  // targetsLeft 3
//   void addHeartOverHander() override {
//       if (stepIndex == 1 && countTargetDown()) startNextStep(false);
//   }
//
// Only the tips are candidates for a drop, and the first that fits takes the
// part, so a placed part is never taken for a tip and a drop earns one
// heart. Touches of the assembly go through the base's one-finger rule.
class JewelAssemblyStep : public StepLayer {
public:
    static constexpr int kBaseZ = 1;
    static constexpr int kTrayZ = 88;
    static constexpr int kParticleZ = 8;
    static constexpr int kParts = 3;
    static constexpr float kReturnTime = 0.25f;

    struct Part {
        const char* picture;
        eng::Vec2 onTray;
        float tipScale;
        eng::Vec2 tipOnBase;
    };
    struct Layout {
        const char* base;
        eng::Vec2 baseFromCentre;  // the base's offset from the visible centre
        Part parts[kParts];        // numbers 1 to 3
    };

    // Where a dropped part of that number comes to rest on the base.
    virtual eng::Vec2 getPartEndPs(int part) const = 0;

    eng::Sprite* jewelBase = nullptr;  // child of the layer
    eng::Sprite* tray = nullptr;       // child of the layer
    eng::Sprite* heldPart = nullptr;   // picked at touch began; null when none
    eng::Vec2 homePoint;               // its place on the tray

protected:
    JewelAssemblyStep() = default;

    // The base, the tray with its parts and the tips; three targets, and
    // nothing slides in.
    void buildAssembly(const Layout& layout);
    // The base (with what was placed on it) and the tray leave the layer.
    void removeAssembly();
    // A part's heart has landed: true for the third.
    bool lastPartLanded();

    bool claimTouch(const eng::Vec2& at) override;
    void dragTouch(const eng::Vec2& delta) override;
    void releaseTouch(const eng::Vec2& delta) override;

    // The sub-step that assembles; the others keep the base's touches.
    int assemblyStep = 1;

private:
    void dropPart(eng::Sprite* part);
    static int numberOf(const eng::Node* node);

    std::vector<eng::Sprite*> tips_;  // children of the base, in tip order
    int partsLanded_ = 0;
};
