#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class BitmapFontLabel;
class Menu;
class ParticleSystem;
class RenderTexture;
class Sprite;
}  // namespace eng

class MenuItemSpritePem;

// The layer every mini-game step derives from. It brings the chrome (home,
// camera and next-step buttons, the heart counter), settles a new step after
// a short wait (back key, banner, texture purge) and offers the services the
// steps share: the heart award, the transition cover, tips and bubbles, one
// managed particle system, the coverage tests, rubbing, the success look,
// the camera flash, the button switches and going home.
//
// A step class is default-constructible; its init() calls
// initWithIsFirstStep(true) in the first step of a mini-game and
// initWithIsFirstStep(false) in later ones, and returns false when that
// fails. Points are in the step layer's space, which is world space: step
// layers sit at the origin.
class MiniGameBase : public eng::Layer {
public:
    // The hint sparkle on a button.
    static constexpr int kHintTag = 1646;
    static constexpr int kHintZ = 888;
    static constexpr int kButtonMenuZ = 66;
    static constexpr int kHeartFrameZ = 67;
    static constexpr int kHeartZ = 255;
    static constexpr int kTransitionZ = 256;
    static constexpr int kCameraFlashZ = 257;
    static constexpr int kSuccessTitleZ = 88;
    static constexpr int kSuccessFrameZ = 60;
    static constexpr int kSuccessParticleZ = 61;
    // Steps that take touches register at kStepTouchPriority; steps that
    // host a colour or pattern panel at kPanelHostTouchPriority, so a touch
    // that begins on the panel's list goes to the panel.
    static constexpr int kStepTouchPriority = 1;
    static constexpr int kPanelHostTouchPriority = 2;
    static constexpr float kFirstStepSettle = 0.6f;
    static constexpr float kLaterStepSettle = 0.1f;
    static constexpr float kHeartFlight = 1.f;
    // Rubbing raises the revealed picture by one step of opacity per this
    // many units of finger travel.
    static constexpr float kRubUnitsPerStep = 10.f;
    // Alpha above this still counts as not erased.
    static constexpr unsigned char kEraserTrace = 10;

    ~MiniGameBase() override;

    virtual bool initWithIsFirstStep(bool isFirstStep);
    // Called after the camera flash.
    virtual void cameraHander();
    // Called by the next-step button.
    virtual void manualNextStepHander();
    // Called when a heart lands.
    virtual void playStepOverSound();
    // Called the delay after a heart landed; steps advance here.
    virtual void addHeartOverHander();
    // Called when the transition cover has faded, and when a first step settles.
    virtual void transitionInActionOver();

    // The next-step button's handler.
    void manualNextStep(eng::Ref* sender = nullptr);
    // The settling one-shot.
    void enableAdmobAndCleanUpTexture(float dt = 0.f);

    // A heart flies from start to the counter; when it lands one heart is
    // stored and playStepOverSound runs, after delay more seconds
    // addHeartOverHander. Neither runs once the layer is leaving, and a
    // heart still in flight when the layer exits is stored then.
    void addHeartAction(const eng::Vec2& start, float delay);
    // The landing of a flying heart.
    void addHeartAndRefresh(eng::Node* heart);

    // A cover over the visible area that fades out, then
    // transitionInActionOver (not once the layer is leaving).
    void transitionInAction();
    // A pulsing, spinning marker, unparented; plain or coloured picture.
    eng::Sprite* createTip(float scale, bool plain);
    // Places the bubble near centre and drifts it for ever along one of nine
    // paths (indexes 0 to 7, any other the ninth).
    void setBubbleAction(eng::Sprite* bubble, int pathIndex, const eng::Vec2& centre);

    // The one managed particle system: created stopped and not removing
    // itself (the caller adds it to a parent at once); creating another or
    // removing it lets the old one run out and leave its parent. Null when
    // the file cannot be read; every operation then does nothing.
    eng::ParticleSystem* createParticleSystem(const char* plistFile, const char* textureFile);
    void playParticleSystem();
    void stopParticleSystem();
    void removeParticleSystem();
    eng::ParticleSystem* getCurParticle() const { return curParticle; }

    // Holds when both have the same size and alpha and at most the
    // tolerance share of their pixels differ in alpha.
    static bool isSameTextureShape(eng::RenderTexture* a, eng::RenderTexture* b, float tolerance);
    // Holds when at most the tolerance share of the pixels keep more than a
    // trace of alpha.
    static bool isEraserTexture(eng::RenderTexture* texture, float tolerance);

    // Rubs the revealed picture in (and with fadeRubbed the rubbed one out)
    // for a move from previous to current over the rubbed picture; awards a
    // heart at current when the revealed picture becomes opaque. Points in
    // the layer's space (world space); the rubbed picture may sit on any
    // parent.
    void gradationHander(const eng::Vec2& previous, const eng::Vec2& current, eng::Sprite* rubbed,
                         eng::Sprite* revealed, bool fadeRubbed);

    // One of the success backgrounds, the title dropping in, the frame and
    // the background sparkle.
    void randSuccessBg(eng::Sprite* background);
    // From now on leaving reports the mini-game as completed.
    void setSuccessOver() { isSuccessOver = true; }

    // The camera button's handler: the flash, then cameraHander. A press
    // while a flash is still showing is ignored.
    void goCamera(eng::Ref* sender = nullptr);

    void setCameraVisible(bool visible);
    void setManualNextStepVisible(bool visible, bool playSound);
    // Shows or hides the buttons and the heart counter; showing also turns
    // the next-step button into a second home button (once).
    void setAllVisible(bool visible);
    void changeNextStepToOverAndShow();
    void nextStepToOverHander();

    // Leaves for the hub, once; also the home button's handler and a
    // target for call actions.
    void gobackMain();
    void gobackMain(eng::Ref* sender);

    // Ignored while a photo view is open on the layer (it takes the key
    // itself); otherwise home.
    void backKeyPressed() override;
    void onExit() override;

    // Set by going home and by a hand-over to the next step: whichever
    // comes first excludes the other.
    bool isLeaving = false;

protected:
    MiniGameBase() = default;

    bool isFirstStep = false;
    bool isSuccessOver = false;
    MenuItemSpritePem* cameraButton = nullptr;
    MenuItemSpritePem* nextStepButton = nullptr;
    eng::Menu* buttonMenu = nullptr;
    bool isNextChangedToHome = false;
    eng::Sprite* heartFrame = nullptr;
    eng::BitmapFontLabel* heartCountLabel = nullptr;
    // Retained while managed.
    eng::ParticleSystem* curParticle = nullptr;

private:
    void buildChrome();
    void addHint(eng::Node* button);
    // Runs the step's handlers of a landed heart unless the layer is leaving.
    void heartPraise();
    void heartOver();
    void cameraFlashOver();
    // The cover's end: the step's transitionInActionOver unless it is leaving.
    void transitionCoverOver();
    // Hearts that left but have not landed, so the layer can store them
    // when it goes away first. Not owned (children of the layer).
    std::vector<eng::Node*> flyingHearts_;
    bool cameraFlashPending_ = false;
};
