#pragma once

#include <string>

#include "games/common/StepLayer.h"

namespace eng {
class Armature;
class Sprite;
}  // namespace eng

// What the hair games' cutting and perm steps do alike with their tools:
// every tool enters from beyond the right edge, (right + w, middle + vh/4),
// and a tool that is replaced goes back there and removes itself.
//
//   if (!makeArmatureTool("tooljiandao", 1)) {   // the scissors, the comb leaving
//       goHomeUnfinished();                       // logged: the cut could never be made
//       break;
//   }
//   setBrush({40, -tool->boundingBox().size.height / 2}, 2.f);
//   enterTool(restFor(tool->getContentSize().width), 0.5f);
class HairCutStep : public StepLayer {
protected:
    static constexpr int kToolZ = 88;

    // Where a tool enters from: (right + w, middle + vh/4), w its box's width.
    static eng::Vec2 startPoint(const eng::Node* node);
    // The usual rest for a tool of that width: (right - width/2, middle + vh/4).
    static eng::Vec2 restFor(float width);
    // The tool goes back to its start point in 0.5 s and removes itself.
    void sendToolToStart();
    // A new armature tool in place of the old one (which goes back to its
    // start point): made by name (its file added once for the layer),
    // playing the animation (none below 0), anchored at its centre, on the
    // layer at z 88, with a hidden brush. Null, logged, when it cannot be
    // made; the old tool is gone all the same.
    eng::Armature* makeArmatureTool(const std::string& name, int animation);
    // The tool placed at its start point, waiting, then moving to `rest`.
    void enterTool(const eng::Vec2& rest, float wait, float duration = 0.5f);

    // A picture that makes a render texture is loaded with this size when
    // it cannot be read, so that its texture is empty and its poll passes.
    static inline const eng::Size kStandIn{100.f, 100.f};
    // The hint "ct_arrow.png", turned, on the layer at z 88, pulsing for ever.
    eng::Sprite* pulsingArrow(float rotation);
    // Takes a picture out of the tree and clears its field.
    static void removeNode(eng::Sprite*& node);
};
