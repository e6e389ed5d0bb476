#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Node;
class RenderTexture;
class Sprite;
}  // namespace eng

class StepLayer;

// One comb stroke painting two shapes at once: the upper one (U) and the
// lower one (L) that hangs from it. The stroke texture is the two bands one
// above the other, U's on top; its top rows colour U's paint texture and its
// bottom rows L's, wherever L's paint texture is shown.
//
// It works on the step's own fields: shapeSprite, shapeTexture and
// paintTexture are U's, eraseTexture holds L's paint texture (which the
// next sub-step cuts), strokeTexture and paintRect are the stroke's. L's
// shape and reference are kept here.
//
//   // case 5: the bangs, the comb's strokes painting both
//   if (!bangs.prepare("hc_bangsHair.png", "hc_bangsHairDown.png", cutHair, upperAt, 2, lowerAt, 3)) ...
//   pollShape(shapeTexture, paintTexture, 0.05f);
//   pollShape(bangs.lowerReference, eraseTexture, 0.05f);
//   void recomposePaint() override { bangs.recompose(); }   // after each stamp loop
//   // case 6: the lower bangs, redrawn whole with their cut line, to be cut
//   bangs.cutLower("hc_bangsHairDownLine.png", lineAt);
class TwoShapeStroke {
public:
    explicit TwoShapeStroke(StepLayer* step) : step_(step) {}
    ~TwoShapeStroke();
    TwoShapeStroke(const TwoShapeStroke&) = delete;
    TwoShapeStroke& operator=(const TwoShapeStroke&) = delete;

    // The shapes, their references and paint textures (at the points given
    // in `parent`, which the stroke's band is reckoned in), the stroke
    // texture and its area: as wide as the wider shape and centred on U's
    // paint texture, U's band on top and L's right below it. A set left
    // earlier is released first. False (logged) when a shape has no size;
    // with a stand-in size a shape that cannot be loaded is an empty one of
    // that size, whose textures match at once.
    bool prepare(const std::string& upper, const std::string& lower, eng::Node* parent, const eng::Vec2& upperAt,
                 int upperZ, const eng::Vec2& lowerAt, int lowerZ, const eng::Size& standIn = eng::Size());
    // Both paint textures recomposed from the strokes.
    void recompose();
    // L's paint texture cleared and redrawn with the whole of L and then
    // the cut line (at `lineAt` in L's texture); it is the erase texture
    // now, and paintRect its area. Everything still held is released.
    void cutLower(const std::string& cutLine, const eng::Vec2& lineAt);
    // Releases U's shape and reference, the stroke texture, L's shape and
    // reference (each once).
    void release();

    eng::Sprite* lowerShape = nullptr;            // retained
    eng::RenderTexture* lowerReference = nullptr;  // retained

private:
    StepLayer* step_;
};
