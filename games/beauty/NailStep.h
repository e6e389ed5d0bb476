#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "frame/PaintTypes.h"
#include "frame/PatternOption.h"
#include "games/common/ColourPanelStep.h"

class PatternDragSprite;

namespace eng {
class Armature;
}

// What the manicure and the pedicure's toenails share: the nails of one
// picture (the hand, the sole) are clipped, buffed, coloured from the colour
// panel and patterned from the pattern panel. All nails of the picture are
// handled together: one long-nail texture, one stroke texture and one
// display texture serve them all, and one test decides a sub-step.
//
//   case 3:                                            // in buildSubStep
//       if (!paintOnModel(sole, "pe_footnailClip.png", ShapePaint::kColourMask, {hw / 2, hh - ph / 2}, 4))
//           return passOver("the toenail mask");
//       if (!openColorPanel()) return passOver("the colour panel");
//       slideTool({L - w, y}, {L + w, y}, 0.75f);
//       colourWith(0.03f, "Game3:game3_011");
//
// Points handed to the painters are world points of the working point;
// paintRect lies in the space of the nails' picture (the canvas). The
// colour panel and its brush are the colour-panel painting's; here the
// panel slides out while the brush paints.
class NailStep : public ColourPanelStep, public PatternOptionDelegate {
public:
    static constexpr int kToolZ = 88;
    static constexpr int kPanelZ = 2;
    static constexpr int kRoughNailZ = 6;
    static constexpr int kLongNailZ = 8;
    static constexpr int kParticleZ = 8;
    static constexpr float kToolReturn = 0.25f;
    // A buffing or spraying move counts in steps of this many units.
    static constexpr float kUnitsPerStep = 10.f;

    // Cleared when their nodes leave; every handler checks them.
    PatternOption* patternPanel = nullptr;
    PatternDragSprite* patternBrush = nullptr;

    ~NailStep() override;

    // Stamps the pattern pen's paint and shows the current pattern there.
    void drawPattern(const eng::Vec2& from, const eng::Vec2& to);
    // The panel slides back in and the pen returns to its rest.
    void resetPatternTool();

    void callBackForColorDraging(eng::Vec2 from, eng::Vec2 to) override;
    void callBackForPatternChanged(const char* file) override;
    void callBackForPatternDraging(eng::Vec2 from, eng::Vec2 to) override;
    void callBackForPatternDraged() override;
    bool isPatternPenFree() const override { return !isFingerHeld(); }

    // Holds for a texture that can be read, with alpha, of which more than
    // the tolerance share of the pixels carries paint (alpha above a trace).
    // A null, empty or alpha-less texture never holds.
    static bool isPainted(eng::RenderTexture* texture, float tolerance);

    // The rough nails not yet buffed away, in the order they were laid.
    std::size_t roughNailCount() const { return roughNails_.size(); }
    eng::Sprite* roughNailAt(std::size_t i) const { return i < roughNails_.size() ? roughNails_[i].nail : nullptr; }

protected:
    NailStep();

    // The picture every nail picture, texture and sparkle of the step sits on.
    virtual eng::Node* nails() const = 0;

    // ---- Tools ------------------------------------------------------------
    // The tool is placed at from and moves to rest (after delay), then the
    // busy flag clears; a release brings it back to rest in 0.25 s.
    void slideTool(const eng::Vec2& from, const eng::Vec2& rest, float duration, float delay = 0.f);
    // The clipper or buffer stops, goes back to where it slid in from in
    // 0.5 s and removes itself.
    void sendToolBack();
    // The width positions are computed with: the tool's box.
    float toolWidth() const;

    // ---- Clipping ---------------------------------------------------------
    // A rough nail on the nails' picture at z 6; with a shine, buffing
    // shows that shine as the nail fades.
    void addRoughNail(const std::string& picture, const eng::Vec2& at, eng::Sprite* shine = nullptr);
    // Forgets the rough nails, taking them off the picture when asked.
    void releaseRoughNails(bool removeThem);
    // The size a picture shows at (places are computed from it).
    static eng::Size pictureSize(const std::string& picture);
    // The clipper armature (animation 1, scale 0.78) at z 88 with its
    // erasing brush; null, logged, when it cannot be made.
    eng::Armature* makeClipper();
    // The clipping runs: "zhijia.plist" on the layer follows the stamps,
    // each stamp plays the sound, the poll waits for the tips to go.
    void clipWith(float tolerance, const std::string& stampSound);

    // ---- Buffing ----------------------------------------------------------
    struct Buffing {
        // Opacity taken per ten units moved.
        float fadePerStep = 1.f;
        // True: a nail is buffed when the buffer's box holds the nail's world
        // position; false: when the nail's box holds the buffer's position
        // before or after the move.
        bool bufferOverNail = true;
        std::string sound;
        // Writes each new opacity to the log.
        bool logOpacity = false;
        // A nail at 0 leaves (array and picture) and its heart starts where
        // it was; otherwise it stays and the heart starts at the buffer.
        bool nailLeaves = true;
    };
    // "ct_nStamp.png" at z 88 with "gensui.plist" at its centre; the
    // buffer's position is its working point.
    eng::Sprite* makeBuffer();
    void buffWith(const Buffing& rule);
    // One buffing move from p0 to p1 (the buffer's world positions).
    void buff(const eng::Vec2& p0, const eng::Vec2& p1);

    // ---- Colouring ----------------------------------------------------------
    // The nail colour panel (z 2, shown after 0.5 s) and its brush as the
    // tool (z 88); false when either cannot be made. The mask comes from
    // paintOnModel with ShapePaint::kColourMask.
    bool openColorPanel();
    // Each stamp makes a new "nail.plist" on the nails and plays the sound;
    // the poll compares the display with the mask.
    void colourWith(float tolerance, const std::string& stampSound);

    // ---- Patterns -------------------------------------------------------------
    bool openPatternPanel(PatternType type);
    void removePatternPanel();
    // The pattern as mask sprite, an empty shape texture of its size, the
    // display texture at `at` on the nails at z and a clear stroke texture.
    bool patternSetUp(eng::Sprite* pattern, const eng::Vec2& at, int z);
    // sparkleZ >= 0: each stamp makes a new "nail.plist" on the nails at
    // that z. The poll waits for more than the tolerance share painted.
    void patternWith(float tolerance, const std::string& stampSound, int sparkleZ);
    // What the next sub-step clears after a pattern: panel, pen, the
    // retained textures and the managed particle system.
    void endPatterns();

    // ---- A sub-step that cannot run -------------------------------------
    // Logs one line and, on the next frame, goes on as the sub-step's last
    // heart would (without the heart).
    void passOver(const std::string& what);

    // ---- Touch work ---------------------------------------------------------
    void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) override;
    void releaseTouch(const eng::Vec2& delta) override;
    void onStamp() override;
    void onStampMissed() override;
    bool isStepFinished() override;

    enum class NailWork { None, Clip, Buff, Colour, Pattern };
    NailWork nailWork = NailWork::None;

private:
    struct RoughNail {
        eng::Sprite* nail;   // retained
        eng::Sprite* shine;  // retained, or null
    };

    void passedOver(float dt);
    void setWork(NailWork work);
    void recomposePattern();
    eng::Vec2 onNails(const eng::Vec2& world) const;

    std::vector<RoughNail> roughNails_;
    Buffing buffing_;
    eng::Vec2 toolStart_;
    // The end of the segment being stamped, in world space.
    eng::Vec2 stampEnd_;
    int sparkleZ_ = -1;
    // The sub-step whose poll tests the display for paint.
    int paintedPollStep_ = -1;
    float paintedTolerance_ = 0.f;
    int passedStep_ = -1;
};
