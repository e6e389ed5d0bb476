/*
 * Cleans the water in a bucket in three sub-steps: detergent erases the dirty water, a swab rubs
 * up froth, and taps pop bubbles. Drags go through toolMoved to eraser or rubFroth, both working
 * in the bucket's space against the clean water's box, while taps on bubbles are handled in
 * claimTouch. addHeartOverHander starts the next sub-step and, after the last bubble, leads to the
 * hand-over. Later sub-steps rely on what the first one built: bucket and cleanWater stay, and the
 * bottle's node becomes the swab.
 */
#include "games/cleaning/CleanGame5.h"

#include <algorithm>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/CleanGame6.h"
#include "games/common/HandOver.h"

namespace {

constexpr const char* kWaterLoop = "Game2:game2_008";
constexpr const char* kFrothLoop = "Game2:game2_009";
// Within the bucket, the dirty water covers the clean water until it is erased, and the froth lies
// over both.
constexpr int kWaterZ = 1;
constexpr int kDirtyWaterZ = 2;
constexpr int kFrothZ = 3;
constexpr int kBatchZ = 2;
constexpr float kPopTime = 0.5f;

}  // namespace

bool CleanGame5::init() {
    if (!initStep(false, "cg_bg4.jpg")) return false;
    sparkle = nullptr;
    startNextStep(true);
    takeTouches();
    return true;
}

void CleanGame5::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    switch (n) {
        case 1: {
            // The bucket's lower-left corner at the layer's origin.
            bucket = GamePictures::sprite("cg_bucket.png");
            const eng::Size size = bucket->boundingBox().size;
            bucket->setPosition(size.width / 2.f, size.height / 2.f);
            addChild(bucket, 1);
            cleanWater = GamePictures::sprite("cg_waterDone.png");
            const eng::Size water = cleanWater->boundingBox().size;
            cleanWater->setPosition(size.width / 2.f + 28.f, water.height / 2.f + 397.f);
            bucket->addChild(cleanWater, kWaterZ);
            eng::Sprite* dirty = GamePictures::sprite("cg_water.png");
            dirty->setPosition(water.width / 2.f, water.height / 2.f);
            // Same size and place as the clean water, so a stamp that erases the dirty water
            // uncovers the clean water at that point.
            eraseFrom({dirty}, static_cast<int>(water.width), static_cast<int>(water.height), bucket,
                      cleanWater->getPosition(), kDirtyWaterZ);

            makeTool("ct_abstergent.png", kToolZ);
            slideToolIn();
            setBrush(eng::Vec2(), 3.f);
            brush->setBlendFunc(kEraseBlend);
            useToolToDrag();

            if ((sparkle = eng::ParticleSystem::create("diejia_xijiejingping.plist"))) {
                // Kept when it runs out, because eraser restarts this same system with resetSystem
                // on later strokes. The next sub-step turns removal back on and drops the pointer,
                // as the system may then vanish at any time.
                sparkle->setAutoRemoveOnFinish(false);
                sparkle->stopSystem();
                addChild(sparkle, kParticleZ);
            } else {
                eng::engineLog("CleanGame5: no sparkle for the detergent");
            }
            if (eng::ParticleSystem* particle = createParticleSystem("saodi_daoxijiejing.plist", nullptr))
                addChild(particle, kParticleZ);
            pollErase(0.01f);
            break;
        }
        case 2: {
            if (sparkle) {
                sparkle->setAutoRemoveOnFinish(true);
                sparkle->stopSystem();
                sparkle = nullptr;
            }
            removeEraseTexture();
            froth = GamePictures::sprite("cg_froth.png");
            if (bucket) {
                froth->setPosition(bucket->boundingBox().size.width / 2.f + 23.f,
                                   froth->boundingBox().size.height / 2.f + 397.f);
                bucket->addChild(froth, kFrothZ);
            }
            froth->setOpacity(0);
            if (!tool) {
                noActionRunning();
                break;
            }
            // The rest is taken from the bottle's size as the change begins.
            const float w = tool->boundingBox().size.width;
            const float y = v.middle() + v.size.height / 4.f;
            // In a visible area of 640 by 960 from origin 0 with a bottle 100 wide, this is 590,
            // 720. It has to be set before the sequence, which ends there.
            toolRest = eng::Vec2(v.right() - w / 2.f, y);
            tool->stopAllActions();
            // The picture changes at the far end, out of sight beyond the right edge, so one node
            // serves as both bottle and swab.
            runToolMove(tool, eng::Sequence::create(eng::MoveTo::create(0.5f, eng::Vec2(v.right() + w, y)),
                                                    eng::CallFunc::create(this, &CleanGame5::changeToSwab),
                                                    eng::EaseBackOut::create(eng::MoveTo::create(0.6f, toolRest))));
            useToolToDrag();
            break;
        }
        case 3:
            removeTool();
            if (eng::ParticleSystem* particle = createParticleSystem("dianjipaopao.plist", nullptr))
                addChild(particle, kParticleZ);
            createBubbles();
            // Nothing slides in for this sub-step, so there is no move to wait for.
            noActionRunning();
            break;
        default:
            HandOver::to<CleanGame6>(this);
            break;
    }
}

void CleanGame5::changeToSwab() {
    setToolPicture("ct_swab.png");
    if (brush) brush->setPosition(55.f, 88.f);
}

// In the bucket's space, since the clean water is its child; touches must be converted before they
// are compared with it. Without clean water it is an empty rect.
eng::Rect CleanGame5::waterBox() const { return cleanWater ? cleanWater->boundingBox() : eng::Rect(); }

void CleanGame5::eraser(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!eraseTexture || !brush || !bucket) return;
    // In the bucket's space, the stamps offset by the clean water's corner.
    StampLoop::stamp(
        bucket->convertToNodeSpace(p0), bucket->convertToNodeSpace(p1), brush, eraseTexture, waterBox(),
        [this, p1] {
            if (sparkle) {
                sparkle->setPosition(p1);
                if (!sparkle->isActive()) sparkle->resetSystem();
            }
            if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(p1);
            playParticleSystem();
            // This can run again for later moves of the same drag, so the loop starts only when it
            // is not yet sounding.
            if (!NQAudio::sound.isSoundPlaying(kWaterLoop)) NQAudio::sound.play(kWaterLoop);
        },
        [this] {
            if (NQAudio::sound.isSoundPlaying(kWaterLoop)) NQAudio::sound.stopAllSounds();
            stopParticleSystem();
        });
}

void CleanGame5::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex == 1) eraser(p0, p1);
    else if (stepIndex == 2) rubFroth(p0, p1);
}

// The swab's own rule, not the base's rubbing: in the bucket's space
// against the clean water, which does not fade.
void CleanGame5::rubFroth(const eng::Vec2& world0, const eng::Vec2& world1) {
    // Froth at full opacity takes no more rubbing, so the heart below is given once.
    if (!bucket || !froth || froth->getOpacity() >= 255) return;
    const eng::Vec2 p0 = bucket->convertToNodeSpace(world0);
    const eng::Vec2 p1 = bucket->convertToNodeSpace(world1);
    const float step = p0.distance(p1) / kRubUnitsPerStep;
    const eng::Rect water = waterBox();
    // Moves shorter than kRubUnitsPerStep add nothing, so a step that passes raises the opacity by
    // at least 1. At least one end of the move must be in the water.
    if (step < 1.f || !(water.containsPoint(p0) || water.containsPoint(p1))) return;
    if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(world1);
    playParticleSystem();
    if (!NQAudio::sound.isSoundPlaying(kFrothLoop)) NQAudio::sound.play(kFrothLoop);
    // The sum is cut to a whole number and capped so it fits a byte: 250 with a step of 7.9 gives
    // 257, then 255, and that completes the froth.
    const int opacity = std::min(255, static_cast<int>(static_cast<float>(froth->getOpacity()) + step));
    froth->setOpacity(static_cast<std::uint8_t>(opacity));
    if (opacity == 255) addHeartAction(brushWorldPosition(), 1.f);
}

void CleanGame5::createBubbles() {
    bubblesPopped = 0;
    bubbles = eng::SpriteBatchNode::create("cg_bubble.png", kBubbles);
    if (!bubbles) {
        eng::engineLog("CleanGame5: no bubbles to pop");
        return;
    }
    addChild(bubbles, kBatchZ);
    const eng::Vec2 centre =
        (cleanWater && cleanWater->getParent() ? cleanWater->getParent()->convertToWorldSpace(cleanWater->getPosition())
                                               : eng::Vec2()) +
        eng::Vec2(0, 150);
    for (int i = 0; i < kBubbles; ++i) {
        // A batch node draws its children from one texture, so each bubble uses the same picture
        // as the batch.
        eng::Sprite* bubble = GamePictures::sprite("cg_bubble.png");
        // Marks the bubble as one that can still be popped; popBubbleAt clears it.
        bubble->setTag(kBubbleTag);
        setBubbleAction(bubble, i, centre);
        bubbles->addChild(bubble);
    }
}

// ---- Touches ------------------------------------------------------------------

bool CleanGame5::claimTouch(const eng::Vec2& at) {
    if (stepIndex == 3) {
        popBubbleAt(at);
        // A tap is finished at once, so no drag is claimed.
        return false;
    }
    return StepLayer::claimTouch(at);
}

void CleanGame5::popBubbleAt(const eng::Vec2& at) {
    if (!bubbles) return;
    const eng::Vec2 inBatch = bubbles->convertToNodeSpace(at);
    for (eng::Node* child : bubbles->getChildren()) {
        if (child->getTag() != kBubbleTag || !child->boundingBox().containsPoint(inBatch)) continue;
        if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(at);
        playParticleSystem();
        NQAudio::sound.play("Game2:game2_010");
        addHeartAction(bubbles->convertToWorldSpace(child->getPosition()), 1.f);
        // Fading, it cannot be hit again; it drifts on meanwhile.
        child->setTag(0);
        child->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::FadeOut::create(kPopTime), eng::ScaleTo::create(kPopTime, 0.1f)),
            eng::RemoveSelf::create()));
        // One touch pops one bubble, even where several overlap.
        return;
    }
}

const char* CleanGame5::loopOfSubStep() const {
    if (stepIndex == 1) return kWaterLoop;
    if (stepIndex == 2) return kFrothLoop;
    return nullptr;
}

void CleanGame5::stopLoop() {
    const char* loop = loopOfSubStep();
    // stopAllSounds ends every sound, not just the loop, so it is called only while the loop is
    // playing; otherwise a release would cut off other sounds for nothing.
    if (loop && NQAudio::sound.isSoundPlaying(loop)) NQAudio::sound.stopAllSounds();
}

void CleanGame5::releaseTouch(const eng::Vec2&) {
    if (stepIndex != 1 && stepIndex != 2) return;
    stopParticleSystem();
    stopLoop();
    returnTool();
}

// ---- Heart flow -------------------------------------------------------------------

void CleanGame5::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
        case 2:
            stopParticleSystem();
            // The loop must stop before startNextStep, because stopLoop picks it by stepIndex.
            stopLoop();
            startNextStep(stepIndex == 2);
            break;
        case 3:
            // Each popped bubble brings a heart, and only the one that makes the count kBubbles
            // moves on.
            if (++bubblesPopped == kBubbles) startNextStep(false);
            break;
        default:
            break;
    }
}

void CleanGame5::playStepOverSound() {
    if (stepIndex == 1) playPraise();
}

void CleanGame5::transitionInActionOver() {
    if (stepIndex == 3) NQAudio::sound.play("Game2:game2_018");
}
