#pragma once

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/base/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "frame/MiniGameBase.h"
#include "games/common/ArmatureFiles.h"
#include "games/common/OneTouch.h"
#include "games/common/ShapePaint.h"
#include "games/common/StampLoop.h"

namespace eng {
class Armature;
class RenderTexture;
class Sprite;
class TimedAction;
class Touch;
}  // namespace eng

// What the running sub-step's tool does when it is dragged.
enum class ToolWork {
    Drag,   // it only follows the finger (a step may override toolMoved)
    Paint,  // drawRender: stamps into strokeTexture, recomposed into paintTexture
    Erase,  // eraseRender: stamps clear eraseTexture
    Rub,    // gradationHander over the rubbed and revealed pictures
};

// The base of the step layers that run sub-steps: the sub-step switch, the
// busy flag and its tool moves, touch gating, painting, erasing and
// rubbing, the completion poll, the heart flow forms, the success show and
// the armature bookkeeping. A step file holds its set-up and one case per
// sub-step; everything else is here.
//
//   class HairPerm : public StepLayer {
//   public:
//       bool init() override {
//           if (!initStep(true, "hc_bg.jpg", "BGM:hair")) return false;
//           ...                                   // the model and its hair
//           startNextStep(false);
//           takeTouches();
//           return true;
//       }
//   protected:
//       void buildSubStep(int n) override {
//           const minigame::Visible v = minigame::visible();
//           switch (n) {
//               case 1: ...; break;
//               case 2: {                            // the shower
//                   removeParticleSystem();
//                   makeTool("ct_waterCock.png", 88);
//                   const float w = tool->boundingBox().size.width;
//                   tool->setPosition(v.origin.x + w / 2 + 50, v.top() + tool->boundingBox().size.height);
//                   moveToolTo({v.origin.x + w / 2 + 50, v.top() - 40}, 1.f);   // ends in noActionRunning
//                   setBrush({w / 2, ...}, 3.f);
//                   addToolParticle("water4shower.plist", {0, 45});
//                   useToolToRub(oriHair, washedHair);
//                   holdSound("Game7:game7_016", true);
//                   break;
//               }
//               default: HandOver::to<HairPerm1>(this); break;
//           }
//       }
//       void addHeartOverHander() override { startNextStep(stepIndex == 1); }
//   };
//
// Sub-step cases that paint call paintToShape and pollShape; the poll then
// awards the heart. See the groups below for each mechanism.
class StepLayer : public MiniGameBase {
public:
    // The named fields every step keeps (those its sub-steps need).
    // Nodes in the tree are plain pointers, cleared here whenever the base
    // removes them; the retained ones are released and cleared, so a
    // sub-step change and the destructor never release twice.
    int stepIndex = 0;
    bool isToolMoving = false;
    int touchStepIndex = 0;
    int targetsLeft = 0;
    eng::Node* tool = nullptr;                    // in the tree
    eng::Sprite* brush = nullptr;                 // child of tool, hidden
    eng::Sprite* shapeSprite = nullptr;           // retained
    eng::RenderTexture* shapeTexture = nullptr;   // retained
    eng::RenderTexture* paintTexture = nullptr;   // in the tree
    eng::RenderTexture* strokeTexture = nullptr;  // retained
    eng::Rect paintRect;
    eng::RenderTexture* eraseTexture = nullptr;   // in the tree
    eng::Sprite* background = nullptr;            // in the tree, z 0

    ~StepLayer() override;

    // ---- Construction --------------------------------------------------
    // The frame's init (first or later step), the first step's music at
    // the row's volume, and the background at (centre x, middle), z 0.
    // False when the frame's init fails. The hook goes on with its set-up,
    // startNextStep and takeTouches.
    bool initStep(bool firstStep, const std::string& backgroundPicture, const std::string& music = "");
    // Touches at the step's priority (kPanelHostTouchPriority for panel
    // hosts), swallowed; also after touches were switched off (a finger
    // held then is forgotten).
    void takeTouches(int priority = kStepTouchPriority);

    // ---- The sub-step switch ------------------------------------------
    // Ends the leaving sub-step's loop sound (when it still sounds), its
    // particle and poll; shows the cover when asked; sets the busy flag
    // (cleared by the end of the new sub-step's tool move, or by the case
    // itself through noActionRunning); increments stepIndex and builds the
    // new sub-step with buildSubStep.
    void startNextStep(bool withCover);
    // Clears the busy flag; the end of every automatic tool move.
    virtual void noActionRunning();

    // ---- Heart flow -----------------------------------------------------
    // The next-step button: hidden (before anything else), then
    // startNextStep(true).
    void manualNextStepHander() override;
    // The praise after the sub-steps a layer names:
    //   void playStepOverSound() override { if (stepIndex == 1) playPraise(); }
    static void playPraise();
    // One target fewer; true exactly once, when the count reaches zero or
    // goes below it:  if (countTargetDown()) startNextStep(false);
    bool countTargetDown();

    // ---- The completion poll -------------------------------------------
    // Every 1.0 s after a first 1.0 s while a painting or erasing sub-step
    // runs; when isStepFinished holds it stops and awards the heart at the
    // brush's world position with a delay of 1.0 s.
    void checkFinishTimer(float dt = 0.f);

    // ---- Painting, erasing, rubbing (also for panel drags) -------------
    // Stamps the segment into strokeTexture and recomposes paintTexture.
    void drawRender(const eng::Vec2& p0, const eng::Vec2& p1);
    // Stamps the segment out of eraseTexture.
    void eraseRender(const eng::Vec2& p0, const eng::Vec2& p1);
    // gradationHander over the sub-step's rubbed and revealed pictures.
    void rubRender(const eng::Vec2& p0, const eng::Vec2& p1);

    // ---- Touches ---------------------------------------------------------
    // One finger at a time, none while the busy flag is set; touchStepIndex
    // records the sub-step; moves without delta and moves and ends of a
    // touch begun in another sub-step are ignored; a cancel is an end.
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void touchCancelled(eng::Touch* touch) override;

    // The brush's world position (the tool's when there is no brush).
    eng::Vec2 brushWorldPosition() const;
    // A texture's area in world space: the rectangle its picture covers
    // in its parent, taken through the parent. Stamps are placed in its
    // pixels, so a texture drawn scaled is stamped as if it were not.
    static eng::Rect textureArea(const eng::RenderTexture* texture);

    // ---- Content that cannot be made ------------------------------------
    // The running sub-step cannot be played (an armature or texture it needs
    // could not be made, which its maker logged), so the child could never
    // finish it: the layer goes home, not completed, from its scene (also
    // when this runs in its init, before the swap).
    void goHomeUnfinished();

    // ---- Success show ----------------------------------------------------
    struct SuccessShow {
        eng::Node* model = nullptr;
        // Pictures that make up the finished look, moved onto the model.
        std::vector<eng::Node*> pictures;
        // The model rises from here to there in 1.0 s.
        eng::Vec2 modelFrom, modelTo;
        // playSuccessEffect's particle: "success2.plist" at (centre x, oy)
        // unless set; the nail games use "success1.plist" at the centre.
        std::string effectFile = "success2.plist";
        bool effectAtCentre = false;
        int effectZ = 100;
        // The celebration: pulses of two scale-tos of pulseTime each.
        int pulses = 3;
        float pulseUp = 1.02f;
        float pulseDown = 1.f;
        float pulseTime = 0.7f;
        // A celebration of the step's own in place of the pulses, when
        // given (autoreleased actions, run in order on the model).
        std::vector<eng::TimedAction*> celebration;
        // Then the step's next operation, gobackMain when null:
        //   show.then = eng::callFuncSelector(&HairCut2::gotoNextStep);
        eng::SEL_CALLFUNC then = nullptr;
    };
    // randSuccessBg on the background, the pictures onto the model, the
    // model's rise, playSuccessEffect, the pulses, then the follow-up.
    void showSuccess(const SuccessShow& show);
    virtual void playSuccessEffect();
    // playSuccessEffect's particle for a step that runs a show of its own.
    void setSuccessEffect(const std::string& file, bool atCentre, int z);

protected:
    StepLayer() = default;

    // The cases of startNextStep: builds sub-step n (stepIndex is n). A
    // case first tears down what the previous sub-step left and the new one
    // does not use; the default case (n past the last sub-step) hands over
    // or shows the success.
    virtual void buildSubStep(int n) = 0;

    // ---- What the running sub-step does with touches --------------------
    // The cases set these; startNextStep clears them.
    // Set by useToolTo...: touches begin on the tool's box.
    bool toolTakesTouches = false;
    ToolWork toolWork = ToolWork::Drag;
    // Where the tool returns at a touch end.
    eng::Vec2 toolRest;
    float toolReturnTime = 0.25f;
    // Sounds while the tool is held.
    std::string loopSound;
    // The managed particle runs while the tool is held.
    bool particleWhileHeld = false;
    // Plays on each stamp drawn: every stamp, or only when not sounding.
    std::string stampSound;
    bool stampSoundEveryStamp = false;
    // The managed particle restarts on each stamp drawn (when not active).
    bool particlePerStamp = true;
    // The stamp sound is a loop (a buzz started by the first stamp drawn):
    // it ends, through stopAllSounds, when the finger lifts and when the
    // sub-step ends.
    bool stampSoundLoops = false;
    // A touch end stops the managed particle; some steps let it run out.
    bool releaseStopsParticle = true;
    // A touch end returns the tool without the busy flag, so the next touch
    // may take it on its way back (the return then stops).
    bool returnLeavesToolFree = false;

    void useToolToDrag();
    void useToolToPaint(const std::string& sound = "", bool everyStamp = false);
    void useToolToErase(const std::string& sound = "", bool everyStamp = false);
    void useToolToRub(eng::Sprite* rubbed, eng::Sprite* revealed, bool fadeRubbed = true);
    // The loop sound (and the particle with it) while the tool is held.
    void holdSound(const std::string& key, bool withParticle = false);

    // Touch hooks for sub-steps that take touches elsewhere (a cape, a
    // target): the defaults claim on the tool's box (when the sub-step uses
    // its tool), move the tool by the delta and run toolMoved on the
    // brush's world positions before and after, and at the end stop the
    // loop sound and particle and return the tool.
    virtual bool claimTouch(const eng::Vec2& at);
    virtual void dragTouch(const eng::Vec2& delta);
    virtual void releaseTouch(const eng::Vec2& delta);
    // True from a claimed touch's beginning to its end.
    bool isFingerHeld() const { return finger_.isHeld(); }
    // Where the finger followed is, set before each of these hooks runs,
    // for hooks that follow the finger itself rather than its delta.
    eng::Vec2 touchLocation;
    // The mechanism on one segment; the default does toolWork's.
    virtual void toolMoved(const eng::Vec2& p0, const eng::Vec2& p1);
    // Runs on each stamp drawn: the stamp sound and the particle.
    virtual void onStamp();
    // Runs on each stamp point whose brush misses the texture; nothing by
    // default.
    virtual void onStampMissed() {}

    // ---- The tool and its moves ----------------------------------------
    // A new tool (the old one removed) with a hidden "comm_brush.png" at
    // the origin; the parent is the layer unless given.
    eng::Sprite* makeTool(const std::string& picture, int z, eng::Node* parent = nullptr);
    // Takes a node of the step's own (an armature, a panel's brush) as the
    // tool; it must already be in the tree. Without a brush of its own the
    // node gets a hidden "comm_brush.png" at its origin.
    void useAsTool(eng::Node* node, eng::Sprite* toolBrush = nullptr);
    // The brush at a hot spot in the tool's space, with its scale.
    void setBrush(const eng::Vec2& hotSpot, float scale);
    // Removes the tool (and forgets tool and brush).
    void removeTool();
    // The tool's picture becomes the whole of another picture.
    void setToolPicture(const std::string& picture);
    // The managed particle system (createParticleSystem) at the brush's
    // position plus an offset, on the tool at z 8. Null when it cannot be
    // made.
    eng::ParticleSystem* addToolParticle(const std::string& file, const eng::Vec2& offset = {},
                                         const char* texture = nullptr);
    // A burst where something landed: the managed particle system of that
    // file at a point of the parent, at z, started. Null when it cannot be
    // made.
    eng::ParticleSystem* playParticleAt(const std::string& file, eng::Node* parent, const eng::Vec2& at, int z);

    // Automatic moves. Each sets the busy flag and ends in noActionRunning;
    // only the end of the latest one clears the flag, so a move cut short
    // or overtaken (a return still running when the next slide-in starts)
    // leaves it alone. Each stops the tool's running actions first.
    // The usual slide-in: from (right + w, middle + vh/4) to its rest
    // (right - w/2, middle + vh/4) in 1.0 s.
    void slideToolIn(float duration = 1.f);
    // To the rest position given, after a delay, eased back-out when asked.
    void moveToolTo(const eng::Vec2& rest, float duration, float delay = 0.f, bool easeBackOut = false);
    // Up from below: placed at (rest x, visible bottom - its height), then
    // moveToolTo the rest.
    void slideToolUp(const eng::Vec2& rest, float duration, float delay = 0.f);
    // The same for a node that is no tool (an item dragged onto a target),
    // busy until it rests.
    void slideNodeUp(eng::Node* node, const eng::Vec2& rest, float duration, float delay = 0.f);
    // Back to toolRest in toolReturnTime (a touch end).
    void returnTool();
    // The tool change in one sequence: out to `out` in `each`, the picture
    // swapped and the brush's new hot spot and scale, then to rest in
    // `each`.
    void changeTool(const std::string& picture, const eng::Vec2& out, const eng::Vec2& rest,
                    const eng::Vec2& hotSpot, float brushScale, float each = 0.5f);
    // The same with a change of the step's own in the middle:
    //   changeToolWith(eng::callFuncSelector(&HairCut2::changeToComb), out, rest);
    void changeToolWith(eng::SEL_CALLFUNC change, const eng::Vec2& out, const eng::Vec2& rest, float each = 0.5f);
    // The tool moves out to `out` and removes itself; tool and brush are
    // forgotten at once. No busy flag.
    void sendToolAway(const eng::Vec2& out, float duration);
    // Runs the move on a node and then the busy flag's end; the building
    // block of the moves above, for a step's own sequences.
    void runToolMove(eng::Node* node, eng::TimedAction* move);

    // ---- Painting onto a shape ------------------------------------------
    // The set of a painting sub-step from the target picture: shapeSprite
    // (the picture at (w/2, h/2), mask blend afterwards), shapeTexture (the
    // whole shape), strokeTexture (clear) and paintTexture (shown at `at`
    // in `parent`, z given), paintRect in world space. A set left by an
    // earlier sub-step is released first. False, with a log line, when the
    // picture has no size (the sub-step then paints nothing).
    bool paintToShape(const std::string& picture, eng::Node* parent, const eng::Vec2& at, int z,
                      const eng::BlendFunc& mask = ShapePaint::kMask);
    bool paintToShape(eng::Sprite* shape, eng::Node* parent, const eng::Vec2& at, int z,
                      const eng::BlendFunc& mask = ShapePaint::kMask);
    // The same with textures of the given size, the shape at their centre.
    bool paintToShape(eng::Sprite* shape, const eng::Size& size, eng::Node* parent, const eng::Vec2& at, int z,
                      const eng::BlendFunc& mask = ShapePaint::kMask);
    // Pictures drawn over the masked strokes at each recomposition (the
    // hair dye's highlight), each with its own blend function; not owned.
    std::vector<eng::Node*> paintExtras;
    // Recomposes paintTexture from strokeTexture and the shape, after each
    // stamp loop of drawRender; a step painting other textures from its
    // strokes (two shapes at once) overrides it.
    virtual void recomposePaint();
    // Releases shapeSprite, shapeTexture and strokeTexture (each once).
    void releaseShapeSet();
    // Takes paintTexture out of the tree and forgets it.
    void removePaintTexture();

    // ---- Erasing ----------------------------------------------------------
    // eraseTexture of w x h filled with the pictures (each drawn with its
    // own transform in the texture's space), shown at `at` in `parent` at
    // z; paintRect in world space. False, logged, for a size without pixels.
    bool eraseFrom(const std::vector<eng::Node*>& pictures, int w, int h, eng::Node* parent, const eng::Vec2& at,
                   int z);
    void removeEraseTexture();
    // The brush's blend when erasing: clears where the brush is opaque.
    static constexpr eng::BlendFunc kEraseBlend = {eng::BlendFactor::ZERO, eng::BlendFactor::ONE_MINUS_SRC_ALPHA};

    // A node's box in world space, taken through its parent.
    static eng::Rect worldBoxOf(const eng::Node* node);

    // ---- The completion poll -------------------------------------------
    // The sub-step's test, all of which must hold; a painting or erasing
    // case registers its tests and the poll starts.
    void pollShape(float tolerance);                         // shapeTexture against paintTexture
    void pollShape(eng::RenderTexture* reference, eng::RenderTexture* painted, float tolerance);
    void pollErase(float tolerance);                          // eraseTexture
    void pollErase(eng::RenderTexture* texture, float tolerance);
    // Whether the running sub-step is done; the default runs its tests
    // (false without any). Steps with tests of their own override it.
    virtual bool isStepFinished();
    // Plays when the poll's test passes, right after the heart leaves (the
    // sub-step's own sound on a pass); none unless a case sets it.
    std::string passSound;
    // What a passing poll does once it has stopped: the heart at the
    // brush's world position with a delay of 1.0 s. Steps whose heart
    // waits longer, or that stop something first, override it.
    virtual void pollPassed();
    // Starts the poll (the poll tests do it); stopPoll ends it.
    void startPoll();
    void stopPoll();

    ArmatureFiles armatures;

private:
    // Null textures stand for the fields (shapeTexture and paintTexture,
    // or eraseTexture) as they are when the poll runs.
    struct PollTest {
        bool shape;
        eng::RenderTexture* a;
        eng::RenderTexture* b;
        float tolerance;
    };
    struct ToolChange {
        std::string picture;
        eng::Vec2 hotSpot;
        float brushScale = 1.f;
    };

    void endSubStep();
    void endStampLoopSound();
    void forgetTouchWork();
    void clearPollTests();
    void warnIfBrushHasNoSize(const StampLoop::Result& result);
    eng::TimedAction* moveEnd();
    void moveEnded(eng::Ref* number);
    void swapToolPicture();
    void showSuccessOver();
    void goHomeNow(float dt);

    OneTouch finger_;
    int latestMove_ = 0;
    std::vector<PollTest> pollTests_;
    eng::Sprite* rubbed_ = nullptr;
    eng::Sprite* revealed_ = nullptr;
    bool rubFades_ = true;
    ToolChange pendingChange_;
    bool warnedBrush_ = false;
    // playSuccessEffect's particle and the show's follow-up.
    std::string successEffect_ = "success2.plist";
    bool successAtCentre_ = false;
    int successZ_ = 100;
    eng::SEL_CALLFUNC successThen_ = nullptr;
};
