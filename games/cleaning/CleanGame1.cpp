/*
 * Alternates spraying and wiping over two targets. Odd sub-steps bring the spray bottle and poll
 * the painted shape; even ones bake hair and water into paintTexture and poll how far it is wiped
 * off. toolMoved sends each drag to the same drawing routine with a flag for spray or wipe, and
 * hearts advance the sub-step. One particle system serves all four tasks. After the last, the user
 * object is passed on to the next layer.
 */
#include "games/cleaning/CleanGame1.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/CleanGame2.h"
#include "games/cleaning/RagBrush.h"
#include "games/cleaning/SprayBottle.h"
#include "games/common/HandOver.h"

namespace {

constexpr float kTargetRise = 0.9f;
constexpr int kPaintZ = 1;

}  // namespace

bool CleanGame1::init() {
    if (!initStep(false, "cg_bg1.jpg")) return false;
    // Cleared before startNextStep, because building the first sub-step fills these pointers.
    target = nullptr;
    hairSprite = nullptr;
    sprayParticles = nullptr;
    startNextStep(true);
    takeTouches();
    return true;
}

void CleanGame1::buildSubStep(int n) {
    switch (n) {
        case 1:
            NQAudio::sound.play("Game2:game2_014");
            makeTarget("cg_scissors.png", "cg_hairDirt_scissors.png", 10.f, "cg_scissorsWater.png");
            SprayBottle::addFile(armatures);
            bringSprayBottle();
            if ((sprayParticles = eng::ParticleSystem::create("gensui.plist"))) {
                // The layer keeps this pointer through all four tasks, so a stopped system must
                // not remove itself; it is stopped and restarted many times.
                sprayParticles->setAutoRemoveOnFinish(false);
                sprayParticles->stopSystem();
                addChild(sprayParticles, kSprayParticleZ);
            } else {
                eng::engineLog("CleanGame1: no spray particles");
            }
            pollShape(0.05f);
            break;
        case 2:
        case 4:
            // The texture has to be filled before polling begins, or the poll would measure it
            // without the hair and the full water.
            wetTarget();
            bringRag();
            pollErase(paintTexture, 0.01f);
            break;
        case 3:
            // Under the cover: the scissors and the rag go at once.
            eng::safeRelease(strokeTexture);
            removeTool();
            // Must come before makeTarget, which overwrites the target pointer; the scissors would
            // otherwise stay on the layer with nothing left to remove them by.
            removeTarget();
            makeTarget("cg_comb.png", "cg_hairDirt_comb.png", 0.f, "cg_combWater.png");
            bringSprayBottle();
            pollShape(0.15f);
            break;
        default: {
            if (sprayParticles) {
                // Reached after sub-step 4. The system may now remove itself when its last
                // particles are gone, so the pointer is dropped at once.
                sprayParticles->setAutoRemoveOnFinish(true);
                sprayParticles->stopSystem();
                sprayParticles = nullptr;
            }
            eng::safeRelease(strokeTexture);
            eng::Ref* mirror = getUserObject();
            HandOver::to<CleanGame2>(this, [mirror](CleanGame2* next) { next->showMirror(mirror); });
            break;
        }
    }
}

void CleanGame1::makeTarget(const std::string& picture, const std::string& hair, float hairOffsetX,
                            const std::string& water) {
    const minigame::Visible v = minigame::visible();
    target = GamePictures::sprite(picture);
    const eng::Size size = target->boundingBox().size;
    // Starts a full height below the visible area and a quarter of its width left of centre,
    // leaving room for the tool. For a target 400 wide and a centre at 480, x is 380 and the right
    // edge 580.
    target->setPosition(v.centreX() - size.width / 4.f, v.origin.y - size.height);
    target->runAction(eng::MoveTo::create(kTargetRise, v.centre() - eng::Vec2(size.width / 4.f, 0.f)));

    hairSprite = GamePictures::sprite(hair);
    hairSprite->setPosition(size.width / 2.f + hairOffsetX, size.height / 2.f);
    target->addChild(hairSprite);
    addChild(target, kTargetZ);

    // The textures take the target's size, the water at their centre, so
    // the painted water and its reference always compare.
    if (!paintToShape(GamePictures::sprite(water), size, target, eng::Vec2(size.width / 2.f, size.height / 2.f),
                      kPaintZ))
        eng::engineLog("CleanGame1: %s cannot be sprayed", picture.c_str());
}

void CleanGame1::wetTarget() {
    // From here on the water is wiped, not painted, so the shape it was compared with is no longer
    // needed.
    eng::safeRelease(shapeTexture);
    if (strokeTexture) strokeTexture->clear(0, 0, 0, 0);
    if (paintTexture && shapeSprite) {
        shapeSprite->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
        paintTexture->beginWithClear(0, 0, 0, 0);
        // Hair first, water over it: both end up in one picture, and a single wipe takes them off
        // together.
        if (hairSprite) paintTexture->visitNode(hairSprite);
        paintTexture->visitNode(shapeSprite);
        paintTexture->end();
    }
    eng::safeRelease(shapeSprite);
    // The hair now lives in the texture. Left as a sprite, it would still show after the wiping.
    if (hairSprite) hairSprite->removeFromParentAndCleanup(true);
    hairSprite = nullptr;
}

// The hair and the paint texture belong to the old target, so their pointers are cleared with it
// and later null checks do not reach for them.
void CleanGame1::removeTarget() {
    if (target) target->removeFromParentAndCleanup(true);
    target = nullptr;
    hairSprite = nullptr;
    paintTexture = nullptr;
}

eng::Vec2 CleanGame1::toolRestFor(const eng::Node* node) const {
    const minigame::Visible v = minigame::visible();
    const float tw = target ? target->boundingBox().size.width : 0.f;
    // Puts the tool's left edge on the target's right edge. With a target 400 wide, a centre at
    // 480 and a tool 200 wide, x is 480 + 100 + 100 = 680, and the tool begins at 580. Without a
    // target the quarter width is 0.
    return {v.centreX() + tw / 4.f + node->getContentSize().width / 2.f, v.middle()};
}

void CleanGame1::bringSprayBottle() {
    const minigame::Visible v = minigame::visible();
    eng::Armature* bottle = SprayBottle::create();
    if (!bottle) {
        // No slide-in will follow without a bottle, so the layer is told here that nothing is
        // running.
        noActionRunning();
        return;
    }
    addChild(bottle, kToolZ);
    useAsTool(bottle);
    setBrush(eng::Vec2(-30.f, 0.f), 2.f);
    bottle->setPosition(v.right() + bottle->boundingBox().size.width, v.middle());
    moveToolTo(toolRestFor(bottle), 1.f);
    useToolToDrag();
}

void CleanGame1::bringRag() {
    const minigame::Visible v = minigame::visible();
    // The old tool is sent off before makeTool brings its replacement.
    if (tool) sendToolAway(eng::Vec2(v.right() + tool->boundingBox().size.width, v.middle()), 0.5f);
    eng::Sprite* rag = makeTool("ct_cleanRag.png", kToolZ);
    RagBrush::placeOnTopEdge(rag, brush, 4.f);
    rag->setPosition(v.right() + rag->boundingBox().size.width, v.middle());
    moveToolTo(toolRestFor(rag), 0.5f, 0.5f);
    useToolToDrag();
}

void CleanGame1::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    // The remainder picks the mode: 1 and 3 spray, 2 and 4 wipe. Outside these sub-steps a drag
    // draws nothing.
    if (stepIndex >= 1 && stepIndex <= 4) drawRender(p0, p1, stepIndex % 2 == 1);
}

CleaningStep::CleaningWork CleanGame1::cleaningWork(bool) const {
    return target ? CleaningWork::over(nullptr, target->boundingBox(), paintTexture) : CleaningWork();
}

void CleanGame1::cleaningStamp(bool spray, const eng::Vec2& current) {
    if (sprayParticles) {
        sprayParticles->setPosition(current);
        // Restarted only when idle; a reset on every stamp would keep throwing away the particles
        // in flight.
        if (!sprayParticles->isActive()) sprayParticles->resetSystem();
    }
    CleaningStep::cleaningStamp(spray, current);
}

void CleanGame1::addHeartOverHander() {
    // Only the change from scissors to comb passes true, the one point where the target itself is
    // exchanged.
    if (stepIndex == 2) startNextStep(true);
    else if (stepIndex >= 1 && stepIndex <= 4) startNextStep(false);
}

void CleanGame1::playStepOverSound() {
    // Praise comes after a target is wiped, not after it is sprayed.
    if (stepIndex == 2 || stepIndex == 4) playPraise();
}
