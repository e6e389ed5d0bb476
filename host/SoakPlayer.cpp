#include "host/SoakPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/LogoScene.h"
#include "app/StartScene.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostDriver.h"
#include "host/SoakChecks.h"
#include "host/SoakTargets.h"

namespace host {

namespace {

enum Phase { Began, Moved, Ended, Cancelled };

// How often the layers on screen are noted, in frames.
constexpr std::uint64_t kLookEvery = 6;
constexpr double kAimedShare = 0.75;

}  // namespace

SoakPlayer::SoakPlayer(HostDriver& driver, Settings settings)
    : driver_(driver), settings_(std::move(settings)), random_(settings_.seed) {
    frameLimit_ = static_cast<std::uint64_t>(std::llround(std::max(0.0, settings_.seconds) * 60.0));
    if (settings_.drawEvery < 1) settings_.drawEvery = 1;
}

void SoakPlayer::lookBeforeStart() {
    asideBefore_ = filesSetAside(settings_.writableFolder);
    for (const std::string& p : SavedState::read(settings_.writableFolder).problems)
        startProblems_ += (startProblems_.empty() ? "" : "; ") + p;
}

void SoakPlayer::fail(const std::string& message) {
    std::fprintf(stderr, "salon: soak check failed after frame %llu: %s\n", static_cast<unsigned long long>(frames_),
                 message.c_str());
    failed_ = true;
    over_ = true;
}

bool SoakPlayer::frame() {
    if (over_) return false;
    if (driver_.hasEnded() || frames_ >= frameLimit_) {
        over_ = true;
        return false;
    }
    eng::Director::getInstance().setDrawingEnabled(frames_ % static_cast<std::uint64_t>(settings_.drawEvery) == 0);
    driver_.frame();
    ++frames_;
    std::string error;
    if (!ledger_.check(error)) fail(error);
    if (frames_ % kLookEvery == 0) {
        for (const std::string& name : soakLayersOnScreen()) visited_.insert(name);
    }
    return !over_;
}

bool SoakPlayer::frames(int n) {
    for (int i = 0; i < n; ++i)
        if (!frame()) return false;
    return true;
}

eng::Vec2 SoakPlayer::randomPoint() {
    const eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 o = d.getVisibleOrigin();
    const eng::Size s = d.getVisibleSize();
    return eng::Vec2(static_cast<float>(random_.uniform(o.x, o.x + s.width)),
                     static_cast<float>(random_.uniform(o.y, o.y + s.height)));
}

eng::Vec2 SoakPlayer::aim() {
    if (random_.chance(kAimedShare)) {
        const SoakTargets targets = SoakTargets::find();
        if (!targets.rects.empty()) {
            ++aimed_;
            const eng::Rect& r = targets.rects[static_cast<std::size_t>(
                random_.range(0, static_cast<int>(targets.rects.size()) - 1))];
            return eng::Vec2(static_cast<float>(random_.uniform(r.origin.x, r.origin.x + r.size.width)),
                             static_cast<float>(random_.uniform(r.origin.y, r.origin.y + r.size.height)));
        }
    }
    return randomPoint();
}

void SoakPlayer::touch(int phase, int id, const eng::Vec2& design) {
    eng::Director& d = eng::Director::getInstance();
    const eng::Vec2 screen = d.getView().designToScreen(design);
    switch (phase) {
        case Began:
            d.touchBegan(id, screen);
            break;
        case Moved:
            d.touchMoved(id, screen);
            break;
        case Ended:
            d.touchEnded(id, screen);
            break;
        default:
            d.touchCancelled(id, screen);
    }
}

void SoakPlayer::tap() {
    ++taps_;
    const eng::Vec2 p = aim();
    touch(Began, 0, p);
    if (frames(random_.range(1, 8))) touch(Ended, 0, p);
}

void SoakPlayer::twoFingerTap() {
    ++taps_;
    const eng::Vec2 a = aim();
    const eng::Vec2 b = aim();
    touch(Began, 0, a);
    if (!frames(random_.range(0, 2) + 1)) return;
    touch(Began, 1, b);
    if (!frames(random_.range(1, 6))) return;
    touch(Ended, random_.chance(0.5) ? 0 : 1, a);
    if (!frames(random_.range(0, 3) + 1)) return;
    touch(Ended, 0, a);
    touch(Ended, 1, b);
}

void SoakPlayer::drag() {
    ++drags_;
    const eng::Vec2 from = aim();
    eng::Vec2 to;
    if (random_.chance(0.4)) {
        to = aim();
    } else if (random_.chance(0.5)) {
        // A sideways swipe, as across the hub's room.
        const float dx = static_cast<float>(random_.uniform(-700.0, 700.0));
        to = eng::Vec2(from.x + dx, from.y + static_cast<float>(random_.uniform(-40.0, 40.0)));
    } else {
        to = randomPoint();
    }
    // Half the swipes are quick flicks, which a scrolling view carries on.
    const bool flick = random_.chance(0.5);
    const int steps = flick ? random_.range(2, 6) : random_.range(7, 45);
    touch(Began, 0, from);
    for (int i = 1; i <= steps; ++i) {
        if (!frame()) return;
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const eng::Vec2 jitter(static_cast<float>(random_.uniform(-3.0, 3.0)),
                               static_cast<float>(random_.uniform(-3.0, 3.0)));
        touch(Moved, 0, from + (to - from) * t + jitter);
    }
    if (!flick && random_.chance(0.3) && !frames(random_.range(1, 20))) return;
    if (!frame()) return;
    // Now and then the system takes the touch away.
    touch(random_.chance(0.05) ? Cancelled : Ended, 0, to);
}

bool SoakPlayer::backLeavesTheGame() const {
    const eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (!scene) return false;
    for (const eng::Node* child : scene->getChildren())
        if (dynamic_cast<const StartScene*>(child) || dynamic_cast<const LogoScene*>(child)) return true;
    return false;
}

void SoakPlayer::back() {
    ++backs_;
    eng::Director::getInstance().backKeyPressed();
    frame();
}

void SoakPlayer::pause() {
    ++pauses_;
    driver_.enterBackground();
    // Mostly short trips; some long enough for what follows a long absence.
    driver_.passTimeAway(random_.chance(0.7) ? random_.uniform(0.2, 30.0) : random_.uniform(60.0, 400.0));
    driver_.enterForeground();
    frame();
}

void SoakPlayer::playOne() {
    const int pick = random_.range(0, 99);
    if (pick >= 83) {
        // An idle spell: the game's own timers and animations run on.
        frames(random_.range(10, 120));
        return;
    }
    ++inputs_;
    if (pick < 50) {
        tap();
    } else if (pick < 72) {
        drag();
    } else if (pick < 77) {
        twoFingerTap();
    } else if (pick < 80) {
        // On the logo and the title the back key asks to leave, and the
        // player says yes: mostly held back there, so sessions run their time.
        if (!backLeavesTheGame() || random_.chance(0.15)) back();
        else tap();
    } else {
        pause();
    }
}

bool SoakPlayer::play() {
    ledger_.start();
    if (!startProblems_.empty()) fail("before the session: " + startProblems_);
    while (!over_) {
        playOne();
        if (!over_) frames(random_.range(0, 20));
    }
    // Inputs after the last frame (a back key that ended the game) count too.
    std::string error;
    if (!failed_ && !ledger_.check(error)) fail(error);
    checkFiles();
    std::fprintf(stderr, "%s\n", summary().c_str());
    return !failed_;
}

void SoakPlayer::checkFiles() {
    const SavedState state = SavedState::read(settings_.writableFolder);
    for (const std::string& p : state.problems) fail(p);
    if (state.storedHearts != ledger_.hearts())
        fail("the store file holds " + std::to_string(state.storedHearts) + " hearts, the game " +
             std::to_string(ledger_.hearts()));
    for (const std::string& name : filesSetAside(settings_.writableFolder))
        if (!asideBefore_.count(name)) fail("the game set its own file aside as damaged: " + name);
}

std::string SoakPlayer::summary() const {
    char head[320];
    std::snprintf(head, sizeof head,
                  "salon: soak seed %llu: %llu frames (%.2f game-minutes), %d inputs (%d taps, %d drags, %d backs, "
                  "%d pauses, %d aimed), %s; hearts %d->%d (+%d -%d, %d bought); %s; visited:",
                  static_cast<unsigned long long>(settings_.seed), static_cast<unsigned long long>(frames_),
                  static_cast<double>(frames_) / 3600.0, inputs_, taps_, drags_, backs_, pauses_, aimed_,
                  driver_.hasEnded() ? "the game ended" : "time up", ledger_.startHearts(), ledger_.hearts(),
                  ledger_.awarded(), ledger_.spent(), ledger_.purchases(), failed_ ? "FAILED" : "ok");
    std::string out = head;
    for (const std::string& name : visited_) out += " " + name;
    return out;
}

}  // namespace host
