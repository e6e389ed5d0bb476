/*
 * Tells when the hub is on screen and at rest, and on a visit looks for things a trip left behind:
 * engine objects, armature files and looping effects. hubOnScreen finds the hub, and hasSettled
 * and stationsShown ask about its state. check compares the visit with figures kept from earlier
 * ones, so its results depend on the visits before it.
 */
#include "host/HubCheck.h"

#include <algorithm>

#include "app/MainScene.h"
#include "app/MiniGameNode.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "frame/RepairTableView.h"

namespace host {

namespace {

// Pop-ups register at this priority or below.
constexpr int kPopUpPriority = -129;

// Searches the whole tree below node but does not test node itself. A hidden layer is no pop-up,
// yet its children are still searched.
bool holdsPopUp(const eng::Node* node) {
    for (const eng::Node* child : node->getChildren()) {
        const auto* layer = dynamic_cast<const eng::Layer*>(child);
        if (layer && layer->isVisible() && layer->isTouchEnabled() && layer->getTouchPriority() <= kPopUpPriority)
            return true;
        if (holdsPopUp(child)) return true;
    }
    return false;
}

}  // namespace

MainScene* HubCheck::hubOnScreen() {
    const eng::Director& d = eng::Director::getInstance();
    eng::Scene* scene = d.getRunningScene();
    if (!scene || d.isFading() || d.getSceneToDraw() != scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        auto* hub = dynamic_cast<MainScene*>(child);
        if (!hub) continue;
        if (hub->isGoingToGameNow() || hub->isGoingHomeNow() || holdsPopUp(scene)) return nullptr;
        return hub;
    }
    return nullptr;
}

// Object counts can be compared once nothing moves: no touch under way, no action on the room, the
// shop panel hidden. A missing room or shop does not hold this up.
bool HubCheck::hasSettled(const MainScene* hub) {
    if (!hub->isTouchEnabled() || hub->isTouchingNow()) return false;
    if (hub->getRoomNode() && hub->getRoomNode()->numberOfRunningActions() > 0) return false;
    const RepairTableView* shop = hub->getRepairTableView();
    return !shop || shop->isPanelHidden();
}

int HubCheck::stationsShown(const MainScene* hub) {
    int n = 0;
    if (const eng::Node* room = hub->getRoomNode())
        for (const eng::Node* child : room->getChildren())
            if (const auto* station = dynamic_cast<const MiniGameNode*>(child); station && !station->isGameOver()) ++n;
    return n;
}

bool HubCheck::check(int kept, const std::set<std::string>& trip, std::vector<std::string>& problems, int stations) {
    ++visits_;
    const std::size_t before = problems.size();
    const long live = eng::Ref::liveObjects();
    bool somewhereNew = false;
    std::string where;
    // The set is sorted and free of duplicates, so the same places visited in another order give
    // the same text in where.
    for (const std::string& place : trip) {
        where += " " + place;
        if (places_.insert(place).second) somewhereNew = true;
    }
    const std::vector<std::string> files = eng::ArmatureDataManager::getInstance().loadedFiles();
    // The files loaded on the first visit are the ones allowed from then on. This has to run
    // before baseline_ is set below.
    if (baseline_ < 0) armatureFiles_.insert(files.begin(), files.end());
    // Fewer is no fault (a completed station fades and lets its armature
    // go until the next visit), so the figure compared is the most seen.
    // The room's own changes raise it once; a leak raises it again after
    // the same trip.
    if (baseline_ < 0 || kept != keptAtBaseline_ || stations > stationsAtBaseline_ ||
        (live > baseline_ && somewhereNew)) {
        baseline_ = live;
        keptAtBaseline_ = kept;
        stationsAtBaseline_ = stations;
    } else if (live > baseline_) {
        // From a baseline of 1000, a known trip ending at 1010 is noted and 1010 becomes the
        // baseline. The same trip ending at 1015 is then a problem; ending at 1010 again it is
        // not.
        if (!grewAfter_.insert(where).second)
            problems.push_back("back on the hub after" + where + ": " + std::to_string(live) +
                               " engine objects live, " + std::to_string(baseline_) +
                               " after earlier trips through the same places");
        baseline_ = live;
    }
    for (const std::string& file : files)
        if (!armatureFiles_.count(file))
            problems.push_back("back on the hub the armature data still holds " + file);
    // An effect that does not loop may still be playing out and is no problem.
    for (const eng::AudioEngine::Effect& e : eng::AudioEngine::getInstance().getLiveEffects())
        if (e.loop) problems.push_back("back on the hub the looping effect " + e.path + " still plays");
    // problems may already hold entries from earlier calls, so just those added by this one decide
    // the result.
    return problems.size() == before;
}

}  // namespace host
