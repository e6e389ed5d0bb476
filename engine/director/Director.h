#pragma once

#include <cstdint>
#include <memory>

#include "engine/actions/ActionManager.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/director/View.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/touch/KeyDispatcher.h"
#include "engine/touch/TouchDispatcher.h"

namespace eng {

class Scene;

// The one director. The host drives it with tick(dt); nothing here reads the
// wall clock, so a run is reproducible from its inputs.
class Director {
public:
    static Director& getInstance();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }
    KeyDispatcher& getKeyDispatcher() { return keyDispatcher_; }
    View& getView() { return view_; }

    // Window size in design points (the frame size when no design is set).
    Size getWinSize() const;
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }

    // Scenes. A replacement takes effect at the next tick.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // The old scene fades to the colour in the first half, the new one comes
    // out of it in the second. The new scene enters when the fade starts and
    // the old one exits when it ends; no touches are dispatched meanwhile.
    void replaceScene(Scene* scene, float duration, const Color3B& color);
    Scene* getRunningScene() const { return runningScene_; }
    bool isFading() const { return fadeOld_ != nullptr || (nextScene_ && nextFadeDuration_ > 0.f); }
    // What a frame shows during a fade: the scene to draw and the colour over it.
    Scene* getSceneToDraw() const;
    // The scene a fade is taking away, until it exits; null otherwise.
    Scene* getLeavingScene() const { return fadeOld_; }
    Color4B getFadeOverlay() const;

    // One frame: actions, timers and updates, pending scene changes, drawing,
    // then the autorelease pool is drained.
    void tick(float dt);
    std::uint64_t getFrameCount() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    void end();
    bool hasEnded() const { return ended_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    // Draws a frame on every tick when set (default); tests that only need
    // logic switch drawing off.
    void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled; }
    bool isDrawingEnabled() const { return drawingEnabled_; }

    unsigned getDrawCalls() const { return drawCalls_; }
    void addDrawCalls(unsigned n) { drawCalls_ += n; }
    void resetDrawCalls() { drawCalls_ = 0; }

    // Input from the host. Screen pixels, origin top left.
    void touchBegan(int id, const Vec2& screen);
    void touchMoved(int id, const Vec2& screen);
    void touchEnded(int id, const Vec2& screen);
    void touchCancelled(int id, const Vec2& screen);
    void backKeyPressed();

    // Draws the scene to show into the screen framebuffer (renderer).
    void drawScene();

    // Back to a fresh director: scenes gone, timers, actions and delegates
    // dropped, pool drained. For tests and for a restart of the host.
    void reset();

private:
    Director();
    void setNextScene();
    void finishFade();

    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    KeyDispatcher keyDispatcher_;
    View view_;

    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    float nextFadeDuration_ = 0.f;
    Color3B nextFadeColor_;

    Scene* fadeOld_ = nullptr;
    float fadeDuration_ = 0.f;
    double fadeElapsed_ = 0.0;
    Color3B fadeColor_;

    std::uint64_t frames_ = 0;
    double totalTime_ = 0.0;
    double animationInterval_ = 1.0 / 60.0;
    bool ended_ = false;
    bool animating_ = true;
    bool displayStats_ = false;
    bool drawingEnabled_ = true;
    unsigned drawCalls_ = 0;
};

}  // namespace eng
