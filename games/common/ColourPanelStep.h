#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "frame/ColorsOption.h"
#include "games/common/StepLayer.h"

class ColorsDragSprite;

// The step layers that paint on a model with the colour panel's brush (the
// make-up and the hair dye). A painted layer lies on the model: paintRect is
// in the model's space and the points handed in are world points, taken into
// that space first. The player paints either by dragging out of a swatch
// (the panel reports the path) or by picking up the brush where it rests;
// either way the brush goes back to its rest afterwards.
//
//   case 2: {  // lipstick
//       paintOnModel(model, "mup_lip.png", ShapePaint::kColourMask, lipTop->getPosition(), 3, kStagepropLipstick);
//       showColourPanel(kColorsLipstick, 88);          // slides the brush in, takes touches on it
//       if (eng::ParticleSystem* p = createParticleSystem("nail.plist", nullptr)) ...
//       pollShape(0.05f);
//       passSound = "Game5:game5_002";
//       break;
//   }
//   case 3:    // lip gloss: a tool of the step's own, painting the shine
//       removeColourPanel();
//       makeTool("ct_listick.png", 88);
//       slideToolUp(rest, 0.75f);
//       paintOnModel(model, "mup_lip_shine.png", ShapePaint::kMask, lipTop->getPosition(), 5);
//       useToolToPaint();
//       ...
//   case 4:
//       finishGloss();                                 // the whole shine shows
//
// Per stamp the base's hook runs (stampSound, and the managed particle
// unless particlePerStamp is off). No touch of these layers starts or stops
// a sound or the particle: a lifted tool only goes back to its rest.
class ColourPanelStep : public StepLayer, public ColorsOptionDelegate {
public:
    static constexpr int kColourPanelZ = 2;
    static constexpr float kColourBrushSlideIn = 0.75f;
    static constexpr float kToolReturn = 0.25f;
    static constexpr eng::BlendFunc kGlossFinish = {eng::BlendFactor::ONE, eng::BlendFactor::ONE_MINUS_SRC_ALPHA};

    // Children of the layer while a panel sub-step runs; the panel retains
    // its brush.
    ColorsOption* colourPanel = nullptr;
    ColorsDragSprite* colourBrush = nullptr;
    // What the painted layer lies on; paintRect is in its space.
    eng::Node* canvas = nullptr;

    // Stamps from `from` to `to` (world points) into strokeTexture and
    // recomposes paintTexture: nothing for a move of 1 unit or less in the
    // canvas's space. Where the panel hides while painting, it slides out
    // first, on every call.
    void drawRender(eng::Sprite* stamp, const eng::Vec2& from, const eng::Vec2& to);
    // The tool's brush, with the erasing blend, out of eraseTexture.
    void eraser(const eng::Vec2& from, const eng::Vec2& to);
    // The colour brush back to its rest in 0.25 s, busy meanwhile; where the
    // panel hides while painting it slides in again first.
    void resetColorTool();

    void callBackForColorDraging(eng::Vec2 from, eng::Vec2 to) override;
    void callBackForColorDraged() override;
    // One finger at a time between the layer and its panels: neither takes
    // a touch while the other follows one.
    bool isColorBrushFree() const override { return !isFingerHeld(); }
    bool touchBegan(eng::Touch* touch) override;

    // Where the colour brush rests: (ox + 0.7 vw, oy + 0.25 vh).
    static eng::Vec2 colourBrushRestPoint();

protected:
    ColourPanelStep() = default;

    // The painted layer of a sub-step on the model: the shape's reference
    // drawn before its blend is set, paintTexture at the anchor (model
    // space) with the z and tag given, paintRect around it, the strokes
    // clear. False, logged, without the picture: the sub-step then has
    // nothing to paint and its test keeps failing.
    bool paintOnModel(eng::Node* model, const std::string& picture, const eng::BlendFunc& blend,
                      const eng::Vec2& anchor, int z, int tag = eng::Node::kInvalidTag);
    // eraseTexture on the model at `at`, holding the picture drawn once at
    // its centre.
    bool eraseOnModel(eng::Node* model, const std::string& picture, const eng::Vec2& at, int z);
    // However little was rubbed on, the whole gloss shows from now on.
    void finishGloss();

    // The panel of that colour kind at z 2, shown after 0.5 s, with its
    // brush on the layer at brushZ sliding up in 0.75 s from below the
    // visible bottom to its rest; the brush is the sub-step's tool and
    // paints with its paint point. False, logged, when the panel cannot be
    // made: the sub-step goes on without it.
    bool showColourPanel(ColorsType type, int brushZ);
    // The brush and the panel leave the layer.
    void removeColourPanel();
    // Set where the panel slides out while the brush paints.
    bool panelHidesWhilePainting = false;
    // Where resetColorTool takes the brush: colourBrushRestPoint() unless
    // the step slides its brush in to a rest of its own.
    eng::Vec2 colourBrushRest;

    // Painting and erasing in the canvas's space.
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    // The colour brush through resetColorTool, any other tool back to its
    // rest in 0.25 s; no sound or particle stops.
    void releaseTouch(const eng::Vec2& delta) override;

private:
    eng::Vec2 toCanvas(const eng::Vec2& world) const;
};
