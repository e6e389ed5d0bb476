/*
 * Runs the timed effects of a step: the flying heart, the transition cover, tips, bubbles, the
 * managed particle system, the success look and the camera flash. Heart, cover and flash are
 * temporary children whose action sequence calls back into the layer and then removes them, so the
 * order inside a sequence is the order of events. The heart and cover callbacks check isLeaving
 * before they reach a step's handlers. flyingHearts_ links a heart's start and landing with
 * onExit, and curParticle is the one particle system the play, stop and remove calls act on.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/label/BitmapFontLabel.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "engine/textures/TextureCache.h"
#include "frame/HeartDataHander.h"
#include "frame/MiniGameBase.h"
#include "frame/MiniGameLayout.h"

namespace {

constexpr float kCoverFade = 0.5f;
constexpr float kFlashFade = 0.5f;
constexpr float kTitleDrop = 1.5f;
constexpr int kSuccessBackgrounds = 6;

// One drift: where the bubble starts relative to the centre, its scale, the seconds for one pass,
// and the points of the curve relative to that start.
struct BubblePath {
    eng::Vec2 offset;
    float scale;
    float duration;
    std::vector<eng::Vec2> points;
};

// The paths begin and end at {0, 0}, so a bubble is back at its start after each pass and can
// repeat without a jump. A new path must keep this.
const BubblePath& bubblePath(int index) {
    static const BubblePath paths[] = {
        {{50, 50}, 1.0f, 8, {{0, 0}, {-60, -20}, {-100, 65}, {-20, 110}, {30, 50}, {0, 0}}},
        {{-200, -200}, 0.9f, 9, {{0, 0}, {50, -30}, {130, 70}, {70, 20}, {-20, -30}, {0, 0}}},
        {{-100, -100}, 0.7f, 8, {{0, 0}, {-35, -20}, {-70, 40}, {-10, 110}, {50, 40}, {0, 0}}},
        {{200, -200}, 0.9f, 9, {{0, 0}, {-30, -15}, {-110, 50}, {-20, 80}, {30, -20}, {0, 0}}},
        {{100, -100}, 0.7f, 8, {{0, 0}, {70, 5}, {140, 70}, {50, 130}, {-20, 50}, {0, 0}}},
        {{-200, 200}, 0.9f, 9, {{0, 0}, {-10, -15}, {40, -60}, {80, -90}, {20, -60}, {0, 0}}},
        {{-100, 100}, 0.7f, 8, {{0, 0}, {60, -30}, {140, 70}, {50, 130}, {-20, 50}, {0, 0}}},
        {{200, 200}, 0.9f, 9, {{0, 0}, {-60, -35}, {-40, -130}, {10, -40}, {20, 10}, {0, 0}}},
        // Every other index.
        {{0, -150}, 0.8f, 8, {{0, 0}, {-50, -35}, {-10, -90}, {10, -40}, {0, 0}}},
    };
    constexpr int kPaths = static_cast<int>(sizeof paths / sizeof paths[0]);
    // With nine entries, indexes 0 to 7 pick their own path, while 8, 20 and -1 all give the last
    // one. A path added at the end becomes the new fallback, and the old one gets index 8.
    return paths[index >= 0 && index < kPaths - 1 ? index : kPaths - 1];
}

// The scale at which a picture covers the visible area; 1 for a picture
// without size.
float coverScale(const eng::Node* node, const eng::Size& area) {
    const eng::Size s = node->getContentSize();
    if (s.width <= 0.f || s.height <= 0.f) return 1.f;
    // The larger ratio wins, so the picture may overhang but leaves no gap: a 320 x 640 picture
    // over a 640 x 960 area gives max(2, 1.5) = 2 and becomes 640 x 1280.
    return std::max(area.width / s.width, area.height / s.height);
}

}  // namespace

void MiniGameBase::addHeartAction(const eng::Vec2& start, float delay) {
    eng::Sprite* heart = GamePictures::sprite("comm_heart.png");
    heart->setPosition(start);
    addChild(heart, kHeartZ);
    // Listed from the start of the flight until the landing, which is the time in which onExit has
    // to store the heart itself.
    flyingHearts_.push_back(heart);

    // The label's position is in the frame's space, so it is converted to world space, which
    // matches the heart's parent because step layers sit at the origin.
    const eng::Vec2 target = heartFrame->convertToWorldSpace(heartCountLabel->getPosition());
    const eng::Vec2 control1 = start + eng::Vec2(-30.f, 130.f);
    // For a start of (100, 100) and a target of (500, 900) the first control point is (70, 230)
    // and this one (385, 615), so the heart first rises to the left and then swings across.
    const eng::Vec2 control2 = ((start + eng::Vec2(-30.f, 30.f)) + target) / 2.f + eng::Vec2(100.f, 100.f);
    heart->runAction(eng::Sequence::create(eng::BezierTo::create(kHeartFlight, control1, control2, target),
                                           eng::CallFuncN::create(this, &MiniGameBase::addHeartAndRefresh),
                                           eng::CallFunc::create(this, &MiniGameBase::heartPraise),
                                           eng::DelayTime::create(delay),
                                           eng::CallFunc::create(this, &MiniGameBase::heartOver),
                                           eng::RemoveSelf::create()));
}

// Has no check of isLeaving: a heart that lands while the layer is leaving is still stored, and
// only the step's handlers are skipped. Taking it off the list first keeps onExit from storing it
// again.
void MiniGameBase::addHeartAndRefresh(eng::Node* heart) {
    auto it = std::find(flyingHearts_.begin(), flyingHearts_.end(), heart);
    if (it != flyingHearts_.end()) flyingHearts_.erase(it);
    NQAudio::sound.play("Common:common_001");
    HeartDataHander::addHeartNums(1);
    heartCountLabel->setString(std::to_string(HeartDataHander::getHasHeartNums()));
    // Hidden and not removed, because the heart itself runs the rest of the sequence: the praise,
    // the delay and heartOver.
    if (heart) heart->setVisible(false);
}

void MiniGameBase::heartPraise() {
    if (!isLeaving) playStepOverSound();
}

void MiniGameBase::heartOver() {
    if (!isLeaving) addHeartOverHander();
}

void MiniGameBase::transitionInAction() {
    const minigame::Visible v = minigame::visible();
    eng::Sprite* cover = GamePictures::sprite("comm_transitionIn.png");
    cover->setScale(coverScale(cover, v.size));
    cover->setPosition(v.centre());
    addChild(cover, kTransitionZ);
    // The callback comes before RemoveSelf, so the cover, by then fully faded, is still a child of
    // the layer while the step's handler runs.
    cover->runAction(eng::Sequence::create(eng::FadeOut::create(kCoverFade),
                                           eng::CallFunc::create(this, &MiniGameBase::transitionCoverOver),
                                           eng::RemoveSelf::create()));
}

void MiniGameBase::transitionCoverOver() {
    // Home was pressed under the cover: no prompt over the fade to the hub.
    if (!isLeaving) transitionInActionOver();
}

eng::Sprite* MiniGameBase::createTip(float scale, bool plain) {
    eng::Sprite* tip = GamePictures::sprite(plain ? "comm_tip.png" : "comm_tip_color.png");
    tip->setOpacity(0);
    // One round takes 0.01 + 0.5 + 2 + 0.5 = 3.01 s. The very short ScaleTo at its head brings the
    // tip back from scale + 0.5, where the round before left it, while it is still invisible.
    tip->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(0.01f, scale), eng::FadeIn::create(0.5f), eng::RotateTo::create(2.f, 720.f),
        eng::Spawn::create(eng::FadeOut::create(0.5f), eng::ScaleTo::create(0.5f, scale + 0.5f)))));
    return tip;
}

void MiniGameBase::setBubbleAction(eng::Sprite* bubble, int pathIndex, const eng::Vec2& centre) {
    if (!bubble) {
        eng::engineLog("MiniGameBase::setBubbleAction: no bubble");
        return;
    }
    const BubblePath& path = bubblePath(pathIndex);
    bubble->runAction(eng::FadeIn::create(1.f));
    // Set before the drift starts, since the path is relative to where the bubble then is. Path 1
    // around (300, 400) starts at (100, 200) and reaches (230, 270) at its third point.
    bubble->setPosition(centre + path.offset);
    bubble->setScale(path.scale);
    eng::CardinalSplineBy* drift = eng::CardinalSplineBy::create(path.duration, path.points, 0.f);
    // Each round runs the curve forwards and then backwards, so path 0 with its 8 s takes 16 s.
    bubble->runAction(eng::RepeatForever::create(eng::Sequence::create(drift, drift->reverse())));
}

eng::ParticleSystem* MiniGameBase::createParticleSystem(const char* plistFile, const char* textureFile) {
    // The old system goes even when the new one cannot be made, so after a failure curParticle is
    // null and the play and stop calls do nothing.
    removeParticleSystem();
    eng::ParticleSystem* system = plistFile ? eng::ParticleSystem::create(plistFile) : nullptr;
    if (!system) {
        eng::engineLog("MiniGameBase::createParticleSystem: no particle system from %s", plistFile ? plistFile : "null");
        return nullptr;
    }
    eng::assignRetained(curParticle, system);
    // Keeps the system on its parent when its particles have run out, so playParticleSystem can
    // start it again.
    system->setAutoRemoveOnFinish(false);
    if (textureFile) {
        // A texture that cannot be loaded is passed over, and the system keeps the one it was
        // created with.
        if (eng::Texture* texture = eng::TextureCache::getInstance().addImage(textureFile)) system->setTexture(texture);
    }
    system->stopSystem();
    return system;
}

// Restarts only a stopped system, so calling this on every touch move does not cut off the running
// effect.
void MiniGameBase::playParticleSystem() {
    if (curParticle && !curParticle->isActive()) curParticle->resetSystem();
}

void MiniGameBase::stopParticleSystem() {
    if (curParticle && curParticle->isActive()) curParticle->stopSystem();
}

void MiniGameBase::removeParticleSystem() {
    if (!curParticle) return;
    // Set before the stop, so the system leaves its parent by itself once the last particles are
    // gone. The release below gives up only the layer's own reference.
    curParticle->setAutoRemoveOnFinish(true);
    curParticle->stopSystem();
    eng::safeRelease(curParticle);
}

// A null background skips only the picture; the title, frame and sparkle are added all the same. A
// second call would add them again.
void MiniGameBase::randSuccessBg(eng::Sprite* background) {
    const minigame::Visible v = minigame::visible();
    if (background) {
        char name[32];
        // The remainder runs from 0 to 5, so the names go from comm_success_bg0.jpg to
        // comm_success_bg5.jpg. A picture that fails to load leaves the background as it was.
        std::snprintf(name, sizeof name, "comm_success_bg%d.jpg",
                      static_cast<int>(eng::Random::arc4random() % kSuccessBackgrounds));
        if (eng::Texture* texture = eng::TextureCache::getInstance().addImage(name)) {
            background->setTexture(texture);
            // The sprite may have shown a picture of another size, so the rect is set to the whole
            // of the new one.
            background->setTextureRect(eng::Rect(0.f, 0.f, static_cast<float>(texture->getPixelsWide()),
                                                 static_cast<float>(texture->getPixelsHigh())));
        }
    }

    eng::Sprite* title = GamePictures::sprite("comm_success_title.png");
    const float titleHeight = title->boundingBox().size.height;
    title->setPosition(v.centreX(), v.size.height + 2.f * titleHeight);
    title->runAction(eng::MoveTo::create(kTitleDrop, eng::Vec2(v.centreX(), v.top() - 0.75f * titleHeight)));
    addChild(title, kSuccessTitleZ);

    eng::Sprite* frame = GamePictures::sprite("comm_success_frame.png");
    frame->setPosition(v.centreX(), v.origin.y + frame->boundingBox().size.height / 2.f);
    addChild(frame, kSuccessFrameZ);

    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("bgEffect.plist")) {
        sparkle->setPosition(v.centreX(), v.origin.y);
        addChild(sparkle, kSuccessParticleZ);
    }
}

void MiniGameBase::goCamera(eng::Ref*) {
    if (cameraFlashPending_) return;
    cameraFlashPending_ = true;
    eng::Sprite* flash = GamePictures::sprite("mmb_cameraEffect.png");
    flash->setPosition(minigame::visible().centre());
    addChild(flash, kCameraFlashZ);
    NQAudio::sound.play("Common:camera");
    flash->runAction(eng::Sequence::create(eng::FadeTo::create(kFlashFade, 0),
                                           eng::CallFunc::create(this, &MiniGameBase::cameraFlashOver),
                                           eng::RemoveSelf::create()));
}

void MiniGameBase::cameraFlashOver() {
    // Cleared before the handler runs, so the camera button works again even if cameraHander
    // starts something lengthy or calls goCamera itself.
    cameraFlashPending_ = false;
    cameraHander();
}
