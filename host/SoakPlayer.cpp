#include "host/SoakPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "app/StartScene.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostDriver.h"
#include "host/SoakChecks.h"
#include "host/SoakTargets.h"
#include "engine/menu/MenuItemSprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameBase.h"
#include "frame/PhotosLocationHander.h"

namespace host {

namespace {

// How often the layers on screen are noted, in frames.
constexpr std::uint64_t kLookEvery = 6;
constexpr double kAimedShare = 0.75;
// In a directed session, the share of inputs that help while the game
// offers something to help with.
constexpr double kHelpedShare = 0.5;
// In a patient session, the share of random inputs that would leave a step
// layer (home, back) that go ahead: rare enough that the longest chain,
// seven layers of several minutes, is mostly played through.
constexpr double kPatientLeaves = 0.02;
// Home pressed while a heart flies, per input, in patient and other sessions.
constexpr double kHomeInFlightPatient = 0.003;
constexpr double kHomeInFlight = 0.06;
constexpr const char* kHomeButton = "comm_mainBtn.png";

// The session's kind from its seed: whether it plays directed (a share of
// the seeds), the station it heads for and whether it is patient (two of
// three directed sessions).
bool seedPlaysDirected(std::uint64_t seed, int percent) {
    return static_cast<int>(SoakRandom(seed * 0x9E3779B97F4A7C15ULL).next() % 100) < percent;
}
// Back on the hub the player waits at least this long before the hub's
// checks, and gives up waiting for it to settle after the second figure.
constexpr std::uint64_t kHubSettleFrames = 60;
constexpr std::uint64_t kHubSettleLimit = 600;
// At the end of the time, how long hearts in the air are given to land.
constexpr std::uint64_t kLandingFrames = 300;

bool isHubScene(const eng::Scene* scene) {
    if (!scene) return false;
    for (const eng::Node* child : scene->getChildren())
        if (dynamic_cast<const MainScene*>(child)) return true;
    return false;
}

}  // namespace

SoakPlayer::SoakPlayer(HostDriver& driver, Settings settings)
    : driver_(driver),
      settings_(std::move(settings)),
      random_(settings_.seed),
      helper_(*this, random_, coverage_, ledger_, static_cast<int>(settings_.seed % 9)) {
    frameLimit_ = static_cast<std::uint64_t>(std::llround(std::max(0.0, settings_.seconds) * 60.0));
    // The engine's readers take a relative path as one in the content.
    std::error_code ec;
    if (!settings_.writableFolder.empty())
        settings_.writableFolder = std::filesystem::absolute(settings_.writableFolder, ec).string();
    if (settings_.drawEvery < 1) settings_.drawEvery = 1;
    directed_ = seedPlaysDirected(settings_.seed, settings_.directedPercent);
    favourite_ = static_cast<int>(settings_.seed % 9);
    patient_ = directed_ && (settings_.seed / 9) % 3 != 2;
}

void SoakPlayer::lookBeforeStart() {
    asideBefore_ = filesSetAside(settings_.writableFolder);
    albumIndex_ = fileStamp(settings_.writableFolder + "/" + PhotosLocationHander::kFileName);
    photos_ = photoStamps(settings_.writableFolder);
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
    if (driver_.hasEnded() || frames_ >= frameLimit_ + overtime_) {
        over_ = true;
        return false;
    }
    eng::Director::getInstance().setDrawingEnabled(frames_ % static_cast<std::uint64_t>(settings_.drawEvery) == 0);
    driver_.frame();
    ++frames_;
    coverage_.look();
    std::string error;
    if (!ledger_.check(error)) fail(error);
    const eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    if (scene != lastScene_) {
        lastScene_ = scene;
        if (isHubScene(scene)) {
            hubVisitPending_ = true;
            hubVisitFrame_ = frames_;
        }
    }
    const std::string index = fileStamp(settings_.writableFolder + "/" + PhotosLocationHander::kFileName);
    if (index != albumIndex_) {
        albumIndex_ = index;
        albumChanged();
    }
    if (frames_ % kLookEvery == 0) {
        for (const std::string& name : soakLayersOnScreen()) {
            visited_.insert(name);
            trip_.insert(name);
        }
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

void SoakPlayer::touch(Phase phase, int id, const eng::Vec2& design) {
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

bool SoakPlayer::mayLeave() { return !patient_ || random_.chance(kPatientLeaves); }

bool SoakPlayer::isOnHome(const eng::Vec2& at) const {
    const MiniGameBase* step = coverage_.current();
    const eng::Texture* home = eng::TextureCache::getInstance().textureForKey(kHomeButton);
    if (!step || !home) return false;
    bool on = false;
    std::vector<const eng::Node*> stack{step};
    while (!stack.empty() && !on) {
        const eng::Node* node = stack.back();
        stack.pop_back();
        const auto* item = dynamic_cast<const eng::MenuItemSprite*>(node);
        const auto* picture = item ? dynamic_cast<const eng::Sprite*>(item->getNormalImage()) : nullptr;
        if (picture && picture->getTexture() == home && worldBox(item).containsPoint(at)) on = true;
        for (const eng::Node* child : node->getChildren()) stack.push_back(child);
    }
    return on;
}

void SoakPlayer::homeWhileAHeartFlies() {
    ++inputs_;
    const MiniGameBase* step = coverage_.current();
    const eng::Texture* home = eng::TextureCache::getInstance().textureForKey(kHomeButton);
    if (step && home && random_.chance(0.7)) {
        for (const eng::Node* child : step->getChildren()) {
            for (const eng::Node* item : child->getChildren()) {
                const auto* button = dynamic_cast<const eng::MenuItemSprite*>(item);
                const auto* picture = button ? dynamic_cast<const eng::Sprite*>(button->getNormalImage()) : nullptr;
                if (!picture || picture->getTexture() != home || !isShown(button)) continue;
                ++taps_;
                const eng::Rect r = worldBox(button);
                const eng::Vec2 at(r.getMidX(), r.getMidY());
                touch(Began, 0, at);
                if (frames(random_.range(1, 4))) touch(Ended, 0, at);
                return;
            }
        }
    }
    back();
}

bool SoakPlayer::meddle() {
    ++meddled_;
    if (random_.chance(0.55)) {
        // A second finger comes and goes.
        const eng::Vec2 at = aim();
        touch(Began, 1, at);
        if (!frames(random_.range(1, 6))) return false;
        touch(random_.chance(0.1) ? Cancelled : Ended, 1, at);
        return frame();
    }
    if (random_.chance(0.15) && mayLeave()) {
        back();
        return !over_;
    }
    pause();
    return !over_;
}

eng::Vec2 SoakPlayer::aimPastHome() {
    eng::Vec2 p = aim();
    if (!isOnHome(p) || mayLeave()) return p;
    // The home button is one of few targets on a step layer: aimed again
    // until the point misses it, else a patient player would still leave.
    for (int i = 0; i < 8 && isOnHome(p); ++i) p = aim();
    return isOnHome(p) ? randomPoint() : p;
}

void SoakPlayer::tap() {
    ++taps_;
    const eng::Vec2 p = aimPastHome();
    touch(Began, 0, p);
    if (frames(random_.range(1, 8))) touch(Ended, 0, p);
}

void SoakPlayer::twoFingerTap() {
    ++taps_;
    const eng::Vec2 a = aimPastHome();
    const eng::Vec2 b = aimPastHome();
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
    const eng::Vec2 from = aimPastHome();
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
    driver_.passTimeAway(random_.chance(patient_ ? 0.9 : 0.7) ? random_.uniform(0.2, 30.0)
                                                              : random_.uniform(60.0, 400.0));
    driver_.enterForeground();
    frame();
}

void SoakPlayer::albumChanged() {
    std::map<std::string, std::string> photos = photoStamps(settings_.writableFolder);
    bool saved = false;
    for (const auto& [name, stamp] : photos) {
        auto before = photos_.find(name);
        if (before == photos_.end() || before->second != stamp) saved = true;
    }
    photos_ = std::move(photos);
    if (saved) {
        ++photosSaved_;
        coverage_.photoSaved();
    }
    for (const std::string& p : SavedState::read(settings_.writableFolder).problems)
        fail((saved ? "after a photo was saved: " : "after the album changed: ") + p);
}

void SoakPlayer::settleOnHub() {
    hubVisitPending_ = false;
    while (!over_) {
        const std::uint64_t waited = frames_ - hubVisitFrame_;
        if (!isHubScene(eng::Director::getInstance().getRunningScene()) || waited > kHubSettleLimit) break;
        // Null while the hub fades in, holds a pop-up or leaves.
        MainScene* hub = HubCheck::hubOnScreen();
        if (hub && waited >= kHubSettleFrames && HubCheck::hasSettled(hub)) {
            std::vector<std::string> problems;
            if (!hubCheck_.check(ledger_.purchases() + photosSaved_, trip_, problems, HubCheck::stationsShown(hub)))
                for (const std::string& p : problems) fail(p);
            trip_.clear();
            return;
        }
        frame();
    }
    if (!over_) ++hubVisitsSkipped_;
}

void SoakPlayer::playOne() {
    if (hubVisitPending_) {
        settleOnHub();
        return;
    }
    if (ledger_.flyingHearts() > 0 && coverage_.current() &&
        random_.chance(patient_ ? kHomeInFlightPatient : kHomeInFlight)) {
        homeWhileAHeartFlies();
        return;
    }
    if (directed_ && random_.chance(kHelpedShare) && helper_.act()) {
        ++helped_;
        ++inputs_;
        return;
    }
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
        const bool leaves = backLeavesTheGame() ? random_.chance(0.15) : !coverage_.current() || mayLeave();
        if (leaves) back();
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
    // Hearts still in the air land before the last look, touching nothing,
    // else the store would gain them as the game shuts down, after it.
    if (!failed_ && !driver_.hasEnded() && ledger_.flyingHearts() > 0) {
        over_ = false;
        overtime_ = frames_ + kLandingFrames - frameLimit_;
        while (ledger_.flyingHearts() > 0 && frame()) {
        }
        over_ = true;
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
    const std::string kind = !directed_ ? std::string()
                                        : std::string(", directed to station ") + std::to_string(favourite_) +
                                              (patient_ ? ", patient" : "");
    char head[480];
    std::snprintf(head, sizeof head,
                  "salon: soak seed %llu: %llu frames (%.2f game-minutes), %d inputs (%d taps, %d drags, %d backs, "
                  "%d pauses, %d aimed, %d helped, %d meddled), %s%s; hearts %d->%d (+%d -%d, %d bought); %d photos saved; "
                  "hub checked %d times (%d skipped); %s; visited:",
                  static_cast<unsigned long long>(settings_.seed), static_cast<unsigned long long>(frames_),
                  static_cast<double>(frames_) / 3600.0, inputs_, taps_, drags_, backs_, pauses_, aimed_, helped_,
                  meddled_, driver_.hasEnded() ? "the game ended" : "time up", kind.c_str(), ledger_.startHearts(), ledger_.hearts(),
                  ledger_.awarded(), ledger_.spent(), ledger_.purchases(), photosSaved_, hubCheck_.visits(),
                  hubVisitsSkipped_, failed_ ? "FAILED" : "ok");
    std::string out = head;
    for (const std::string& name : visited_) out += " " + name;
    out += "; entered:";
    for (const std::string& name : coverage_.entered()) out += " " + name;
    out += "; finished:";
    for (const std::string& name : coverage_.finished()) out += " " + name;
    out += "; most hearts:";
    for (const auto& [name, hearts] : ledger_.mostByLayer()) out += " " + name + "=" + std::to_string(hearts);
    return out;
}

}  // namespace host
