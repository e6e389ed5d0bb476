/*
 * Runs each frame and carries scenes through a change, holding one reference to each scene it
 * keeps. A requested scene waits in nextScene_ until tick() calls setNextScene(), which moves the
 * reference to runningScene_. The scene before it is either exited and released at once or, for a
 * fade, parked in fadeOld_ until finishFade(). Host touches pass through view_ into design
 * coordinates before they reach the dispatcher.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace eng {

Director& Director::getInstance() {
    // Never destroyed: static objects of the game (and nodes still alive at
    // exit) call into the scheduler and dispatchers from their destructors.
    static Director* director = new Director();
    return *director;
}

Director::Director() { view_.setFrameSize(Size(768, 1152)); }

Size Director::getWinSize() const {
    return view_.hasDesignResolution() ? view_.getDesignResolutionSize() : view_.getFrameSize();
}

void Director::runWithScene(Scene* scene) {
    if (runningScene_) {
        engineLog("Director::runWithScene: a scene is already running; replacing it");
    }
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) { replaceScene(scene, 0.f, Color3B::black()); }

void Director::replaceScene(Scene* scene, float duration, const Color3B& color) {
    if (!scene) {
        engineLog("Director::replaceScene: null scene");
        return;
    }
    if (scene == runningScene_) {
        engineLog("Director::replaceScene: the scene is already running");
        // Asking for the running scene gives up a change that is still waiting.
        safeRelease(nextScene_);
        return;
    }
    assignRetained(nextScene_, scene);
    nextFadeDuration_ = std::max(0.f, duration);
    nextFadeColor_ = color;
}

void Director::finishFade() {
    if (!fadeOld_) return;
    Scene* old = fadeOld_;
    // Cleared before the callbacks, so isFading() no longer counts this fade inside onExit() and a
    // nested finishFade() returns at once.
    fadeOld_ = nullptr;
    old->onExit();
    old->cleanup();
    old->release();
    if (runningScene_) runningScene_->onEnterTransitionDidFinish();
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    // Cleared before any callback runs, so a replaceScene() made inside one is kept as a new
    // request and not wiped here.
    nextScene_ = nullptr;
    finishFade();  // a change during a fade completes the fade first
    Scene* old = runningScene_;
    runningScene_ = next;  // takes over the reference held as nextScene_
    // The first scene has nothing to fade from, so it enters at once even if a duration was given.
    if (nextFadeDuration_ > 0.f && old) {
        fadeOld_ = old;
        fadeDuration_ = nextFadeDuration_;
        fadeElapsed_ = 0.0;
        fadeColor_ = nextFadeColor_;
        // Touches are off until the fade ends; one in progress is forgotten
        // rather than ended later on a scene that has gone.
        touchDispatcher_.clearTouches();
        old->onExitTransitionDidStart();
        runningScene_->onEnter();
        return;
    }
    if (old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

Scene* Director::getSceneToDraw() const {
    if (fadeOld_ && fadeElapsed_ < fadeDuration_ / 2.0) return fadeOld_;
    return runningScene_;
}

Color4B Director::getFadeOverlay() const {
    if (!fadeOld_ || fadeDuration_ <= 0.f) return Color4B(fadeColor_.r, fadeColor_.g, fadeColor_.b, 0);
    const double half = fadeDuration_ / 2.0;
    // Rises to 1 at the midpoint, where getSceneToDraw() switches scenes under full colour, then
    // falls again. For a fade of 1 s, 0.25 s gives t = 0.5 and alpha 128, 0.5 s gives 255, and
    // 0.75 s gives 128 again.
    double t = fadeElapsed_ < half ? fadeElapsed_ / half : 1.0 - (fadeElapsed_ - half) / half;
    t = std::clamp(t, 0.0, 1.0);
    return Color4B(fadeColor_.r, fadeColor_.g, fadeColor_.b, static_cast<std::uint8_t>(t * 255.0 + 0.5));
}

void Director::tick(float dt) {
    // A stopped director still drains the pool, so objects autoreleased by the host between ticks
    // do not pile up.
    if (ended_ || !animating_) {
        AutoreleasePool::current().drain();
        return;
    }
    // Applied before the updates, so a scene requested between ticks gets its actions and timers
    // in this frame.
    if (nextScene_) setNextScene();

    actionManager_.update(dt * scheduler_.timeScale());
    scheduler_.tick(dt);

    if (fadeOld_) {
        // Uses the plain dt: the time scale stretches actions but not fades.
        fadeElapsed_ += dt;
        // Summed in double like the scheduler's timers, so a fade ends on the
        // tick its duration predicts.
        if (fadeElapsed_ + 1e-6 >= fadeDuration_) finishFade();
    }
    // Catches a change requested by an action or timer above, so this frame already draws it. A
    // fade started here has 0 elapsed until the next tick.
    if (nextScene_) setNextScene();

    ++frames_;
    totalTime_ += dt;
    if (drawingEnabled_) {
        drawCalls_ = 0;
        drawScene();
    }
    AutoreleasePool::current().drain();
}

void Director::end() {
    // startAnimation() alone does not resume after this, since tick() tests ended_ as well;
    // reset() clears it.
    ended_ = true;
    animating_ = false;
}

void Director::touchBegan(int id, const Vec2& screen) {
    // Also true while a fade is only requested, so touches stop before the tick that starts it.
    if (isFading()) return;
    touchDispatcher_.touchBegan(id, view_.screenToDesign(screen));
}

void Director::touchMoved(int id, const Vec2& screen) {
    if (isFading()) return;
    touchDispatcher_.touchMoved(id, view_.screenToDesign(screen));
}

void Director::touchEnded(int id, const Vec2& screen) {
    if (isFading()) return;
    touchDispatcher_.touchEnded(id, view_.screenToDesign(screen));
}

void Director::touchCancelled(int id, const Vec2& screen) {
    if (isFading()) return;
    touchDispatcher_.touchCancelled(id, view_.screenToDesign(screen));
}

void Director::backKeyPressed() { keyDispatcher_.backKeyPressed(); }

// Scenes leave first, while the scheduler, actions and dispatchers still hold their entries for
// exit and cleanup code to remove. The view keeps its frame and design sizes.
void Director::reset() {
    safeRelease(nextScene_);
    if (fadeOld_) {
        Scene* old = fadeOld_;
        fadeOld_ = nullptr;
        if (old->isRunning()) old->onExit();
        old->cleanup();
        old->release();
    }
    if (runningScene_) {
        Scene* s = runningScene_;
        runningScene_ = nullptr;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    AutoreleasePool::current().drain();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    scheduler_.setTimeScale(1.f);
    touchDispatcher_.removeAllDelegates();
    touchDispatcher_.clearTouches();
    touchDispatcher_.setDispatchEnabled(true);
    keyDispatcher_.removeAllDelegates();
    // Drained a second time for objects autoreleased while the actions, timers and delegates were
    // being dropped.
    AutoreleasePool::current().drain();
    frames_ = 0;
    totalTime_ = 0.0;
    animationInterval_ = 1.0 / 60.0;
    ended_ = false;
    animating_ = true;
    displayStats_ = false;
    drawingEnabled_ = true;
    drawCalls_ = 0;
}

}  // namespace eng
