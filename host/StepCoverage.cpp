/*
 * Follows the running scene's step layer from frame to frame and tells from the changes which
 * layers were played to the end. A layer that goes away unfinished is kept by name until the next
 * layer or the hub appears, since its pointer may no longer be valid by then. A saved photo counts
 * for the layer that the latest look found.
 */
#include "host/StepCoverage.h"

#include "app/MainScene.h"
#include "app/MiniGameNode.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameBase.h"
#include "host/SoakTargets.h"

namespace host {

namespace {

constexpr const char* kSuccessTitle = "comm_success_title.png";

bool showsSuccessTitle(const MiniGameBase* layer) {
    // With no cached title texture the answer is false; otherwise the layer's direct children are
    // matched by texture pointer.
    const eng::Texture* title = eng::TextureCache::getInstance().textureForKey(kSuccessTitle);
    if (!title) return false;
    for (const eng::Node* child : layer->getChildren()) {
        const auto* sprite = dynamic_cast<const eng::Sprite*>(child);
        if (sprite && sprite->getTexture() == title && sprite->isVisible()) return true;
    }
    return false;
}

const MainScene* hubIn(const eng::Scene* scene) {
    if (!scene) return nullptr;
    for (const eng::Node* child : scene->getChildren())
        if (const auto* hub = dynamic_cast<const MainScene*>(child)) return hub;
    return nullptr;
}

// The hub shows a station completed: a layer that left reporting its
// mini-game done made it so.
bool showsCompletedStation(const MainScene* hub) {
    if (!hub->getRoomNode()) return false;
    for (const eng::Node* node : hub->getRoomNode()->getChildren())
        if (const auto* station = dynamic_cast<const MiniGameNode*>(node); station && station->isGameOver())
            return true;
    return false;
}

}  // namespace

MiniGameBase* StepCoverage::stepLayerOf(const eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<MiniGameBase*>(child)) return layer;
    return nullptr;
}

void StepCoverage::finish() {
    // Does nothing without a layer, and records a layer once however many signs of its end follow.
    if (!current_ || currentFinished_) return;
    currentFinished_ = true;
    finished_.insert(currentName_);
}

void StepCoverage::look() {
    const eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    MiniGameBase* layer = stepLayerOf(scene);
    // The handover test must run before currentName_ is replaced, or the new layer would be
    // recorded as finished.
    if (layer != current_) {
        // The same scene with another layer in it: the old one handed over.
        if (current_ && layer && scene == scene_) finish();
        // If layer A goes unfinished and a fade follows, left_ holds A through the frames with
        // neither layer nor hub.
        if (current_) left_ = currentFinished_ ? std::string() : currentName_;
        current_ = layer;
        currentFinished_ = false;
        currentName_ = layer ? soakClassName(layer) : std::string();
        ++number_;
        if (layer) entered_.insert(currentName_);
    }
    scene_ = scene;
    if (current_ && !currentFinished_ && showsSuccessTitle(current_)) finish();
    if (current_) {
        left_.clear();
    } else if (const MainScene* hub = hubIn(scene); hub && !left_.empty()) {
        if (showsCompletedStation(hub)) finished_.insert(left_);
        // Cleared whatever the hub shows, so a station completed later is not credited to this
        // layer.
        left_.clear();
    }
}

void StepCoverage::photoSaved() { finish(); }

}  // namespace host
