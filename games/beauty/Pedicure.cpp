/*
 * Runs the foot bath as six sub-steps on one layer, with stepIndex choosing what is built, how a
 * touch is read and what ends the sub-step. buildSubStep sets the scene, the touch methods play
 * it, and addHeartOverHander decides when to move on; the timed waits reach it through waitOver.
 * Nodes made in one sub-step are used in later ones, so the order matters: the goldfish need the
 * water, and the flowers take their place from the salt water. Past the sixth, the layer hands
 * over to Pedicure1.
 */
#include "games/beauty/Pedicure.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "frame/MiniGameLayout.h"
#include "games/beauty/Pedicure1.h"
#include "games/common/HandOver.h"

namespace {

// The goldfish in the bowl and the tips they go to on the water.
struct Goldfish {
    // A row pairs a goldfish with a tip for set-up only; the player may drop a goldfish on
    // whichever tip is free. inBowl is in the bowl's space, tip in the tip holder's, which sits at
    // the water's (0, 0).
    const char* armature;
    int animation;
    eng::Vec2 inBowl;
    // One swing turns by turnAngle in turnTime seconds and back in the same time: 25 degrees in 2
    // s gives a 4 s cycle that ends at the angle it began with.
    float turnTime, turnAngle;
    eng::Vec2 tip;
    // Belongs to the tip: the goldfish that lands there is flipped, whichever it is.
    bool mirrored;
};
const Goldfish kFishes[Pedicure::kGoldfish] = {
    {"toolgoldfish2", 1, {136, 168}, 2.f, 25.f, {130, 190}, true},
    {"toolgoldfish1", 0, {234, 150}, 1.5f, -20.f, {340, 180}, false},
    {"toolgoldfish2", 1, {206, 224}, 2.f, -25.f, {200, 370}, true},
    {"toolgoldfish1", 0, {316, 212}, 1.5f, 20.f, {420, 340}, false},
};

constexpr const char* kClockTick = "Game3:game3_002";
constexpr const char* kFrothSoak = "Game3:game3_003";

// A node's position is in its parent's space, so the parent does the conversion; without a parent
// the position is returned as it stands.
eng::Vec2 worldOf(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

}  // namespace

bool Pedicure::init() {
    if (!initStep(true, "pe_bg.jpg", "BGM:fingernail")) return false;
    const minigame::Visible v = minigame::visible();
    water = GamePictures::sprite("pe_water.png");
    water->setPosition(v.centre() - eng::Vec2(0, 90));
    addChild(water, kWaterZ);
    // The feet lie under the water.
    const eng::Vec2 corner = water->boundingBox().origin;
    leftFoot = GamePictures::sprite("pe_lfoot.png");
    // Offsets from the water's lower left corner keep the feet in place under it when the visible
    // area changes.
    leftFoot->setPosition(corner + eng::Vec2(112, 25));
    addChild(leftFoot, kFootZ);
    rightFoot = GamePictures::sprite("pe_rfoot.png");
    rightFoot->setPosition(corner + eng::Vec2(438, 25));
    addChild(rightFoot, kFootZ);
    // The first sub-step hangs its tip holder on the water, so the water has to exist by now.
    startNextStep(false);
    takeTouches();
    return true;
}

void Pedicure::buildSubStep(int n) {
    switch (n) {
        case 1: fishIntoTheBath(); break;
        case 2: waitForTheClock(); break;
        case 3: soakWithFroth(); break;
        case 4: bathSalt(); break;
        case 5: tapBubbles(); break;
        case 6: flowersInTheWater(); break;
        default:
            removeParticleSystem();
            HandOver::to<Pedicure1>(this);
            break;
    }
}

void Pedicure::fishIntoTheBath() {
    tipHolder = eng::Sprite::create();
    tipHolder->setPosition(0, 0);
    water->addChild(tipHolder);
    eng::Sprite* bowl = makeTool("ct_fishBowl.png", kToolZ);
    slideToolIn(0.8f);
    // Counts the pairs really made, not kGoldfish: if one armature fails, three tips are placed
    // and three drops finish the sub-step.
    targetsLeft = 0;
    for (const Goldfish& g : kFishes) {
        eng::Armature* fish = armatures.create(g.armature, g.animation);
        if (!fish) {
            eng::engineLog("Pedicure: no goldfish %s; its tip stays empty", g.armature);
            continue;
        }
        fish->setAnchorPoint({0.5f, 0.5f});
        fish->setPosition(g.inBowl);
        fish->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::RotateBy::create(g.turnTime, g.turnAngle), eng::RotateBy::create(g.turnTime, -g.turnAngle))));
        bowl->addChild(fish);
        eng::Sprite* tip = createTip(1.f, true);
        tip->setPosition(g.tip);
        // The Bool does two jobs: it carries the flip, and its presence tells dropFish that this
        // child is a tip.
        tip->setUserObject(eng::Bool::create(g.mirrored));
        tipHolder->addChild(tip);
        ++targetsLeft;
    }
    // Without a goldfish there is nothing to wait for.
    if (targetsLeft > 0) return;
    // Put off through the scheduler because this code still runs inside buildSubStep. The check on
    // stepIndex makes a late call harmless, and the flag is the one the last goldfish would pass.
    scheduleOnce(
        [this](float) {
            if (stepIndex == 1 && !isLeaving) startNextStep(true);
        },
        "Pedicure.nofish", 0.f);
}

void Pedicure::waitForTheClock() {
    const minigame::Visible v = minigame::visible();
    removeTool();
    eng::Sprite* clock = makeTool("ct_clock.png", kToolZ);
    const float w = clock->boundingBox().size.width;
    clock->setPosition(v.right() - w / 2, v.middle() + v.size.height / 4);
    eng::Sprite* needle = GamePictures::sprite("ct_needle.png");
    // The needle turns about its anchor, so this point of the picture is the pivot that stays
    // fixed on the clock face.
    needle->setAnchorPoint({0.82f, 0.3f});
    needle->setPosition(128, 170);
    clock->addChild(needle);
    // The needle is also the timer: waitOver follows the turn in the sequence, so the wait lasts
    // exactly kWait.
    needle->runAction(eng::Sequence::create(eng::RotateTo::create(kWait, 900.f),
                                            eng::CallFunc::create(this, &Pedicure::waitOver)));
    noActionRunning();
}

void Pedicure::soakWithFroth() {
    removeTool();
    const eng::Rect box = water->boundingBox();
    eng::Sprite* froth = makeTool("pe_froth.png", kToolZ);
    // Half the froth's height above the water's lower edge puts both bottom edges level: water
    // from y 100 and froth 200 high give a centre at 200.
    froth->setPosition(box.getMidX() - 10, box.getMinY() + froth->boundingBox().size.height / 2);
    // The feet pulse for 6 s; the right one's end closes the soak.
    leftFoot->runAction(eng::Repeat::create(
        eng::Sequence::create(eng::ScaleTo::create(0.25f, 1.05f), eng::ScaleTo::create(0.25f, 0.95f)), 12));
    // A round takes 0.25 s + 0.25 s, so 12 rounds make the 6 s. The feet pulse in opposition, one
    // growing while the other shrinks, and end at different scales, which bathSalt resets.
    rightFoot->runAction(eng::Sequence::create(
        eng::Repeat::create(eng::Sequence::create(eng::ScaleTo::create(0.25f, 0.95f), eng::ScaleTo::create(0.25f, 1.05f)),
                            12),
        eng::CallFunc::create(this, &Pedicure::waitOver)));
    noActionRunning();
}

void Pedicure::waitOver() {
    // No heart is shown for a wait; the heart handler is called directly and tells clock from
    // froth by stepIndex.
    if (!isLeaving) addHeartOverHander();
}

void Pedicure::bathSalt() {
    removeTool();
    removeParticleSystem();
    // The goldfish, the tip holder and the splashes go with the water's children.
    water->removeAllChildren();
    // The holder was a child of the water and has just been removed with it, so the pointer must
    // not outlive it.
    tipHolder = nullptr;
    // The soak leaves the left foot at 0.95 and the right one at 1.05.
    leftFoot->setScale(1.f);
    rightFoot->setScale(1.f);
    saltWater = GamePictures::sprite("pe_addSaltwater.png");
    saltWater->setPosition(water->getPosition());
    // Starts invisible, exactly over the water and one layer above it; the rubbing below works on
    // this pair.
    saltWater->setOpacity(0);
    addChild(saltWater, kSaltWaterZ);
    makeTool("ct_bathSalt.png", kToolZ);
    slideToolIn(0.7f);
    setBrush({0, 0}, 2.f);
    if (eng::ParticleSystem* salt = addToolParticle("salt.plist", {5, 13})) salt->resetSystem();
    useToolToRub(water, saltWater, true);
}

void Pedicure::tapBubbles() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    water->removeFromParentAndCleanup(true);
    // From here the salt water stands in for the water, and splash returns early on the null
    // pointer.
    water = nullptr;
    NQAudio::sound.play("Game3:game3_019");
    // The salt goes out; the bubbles come once it is gone.
    eng::Node* salt = tool;
    // The member is cleared before the slide so that the next tool does not share it; the local
    // pointer serves the exit, and the node removes itself at the end.
    tool = nullptr;
    brush = nullptr;
    if (!salt) {
        bubblesOut();
        return;
    }
    salt->stopAllActions();
    // The width is added to the right edge so the picture leaves the view completely. The bubbles
    // are made before RemoveSelf ends the sequence.
    salt->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.5f, {v.right() + salt->boundingBox().size.width, v.middle() + v.size.height / 4}),
        eng::CallFunc::create(this, &Pedicure::bubblesOut), eng::RemoveSelf::create()));
}

void Pedicure::bubblesOut() {
    createBubbles();
    noActionRunning();
}

void Pedicure::createBubbles() {
    bubblesLeft = kBubbles;
    // A batch draws its children from one texture, so the bubbles below have to use this same
    // picture.
    bubbles = eng::SpriteBatchNode::create("cg_bubble.png", kBubbles);
    if (!bubbles) {
        eng::engineLog("Pedicure: no bubbles; the flowers come next");
        // With no bubble to tap, bubblesLeft would stay at 9 and the sub-step would never end, so
        // the next one is started from the scheduler.
        scheduleOnce(
            [this](float) {
                if (stepIndex == 5 && !isLeaving) startNextStep(false);
            },
            "Pedicure.nobubbles", 0.f);
        return;
    }
    addChild(bubbles, kBubblesZ);
    // The water is gone by now, so the cluster is placed 150 above the centre of the salt water,
    // or of the view without it.
    const eng::Vec2 centre = (saltWater ? saltWater->getPosition() : minigame::visible().centre()) + eng::Vec2(0, 150);
    for (int i = 0; i < kBubbles; ++i) {
        eng::Sprite* bubble = GamePictures::sprite("cg_bubble.png");
        bubble->setTag(kBubbleTag);
        setBubbleAction(bubble, i, centre);
        bubbles->addChild(bubble);
    }
}

void Pedicure::flowersInTheWater() {
    if (bubbles) bubbles->removeFromParentAndCleanup(true);
    bubbles = nullptr;
    NQAudio::sound.play("Game3:game3_014");
    flowers = GamePictures::sprite("pe_flowerInWater.png");
    // Relies on bathSalt having made the salt water, which is both the place for the flowers and
    // the surface rubbed.
    flowers->setPosition(saltWater->getPosition());
    flowers->setOpacity(0);
    addChild(flowers, kFlowerZ);
    makeTool("ct_flower.png", kToolZ);
    slideToolIn(0.5f);
    setBrush({50, 100}, 3.f);
    if (eng::ParticleSystem* petals = addToolParticle("hua3.plist", {0, 8})) petals->resetSystem();
    useToolToRub(saltWater, flowers, false);
}

// ---- Touches ---------------------------------------------------------------------

bool Pedicure::claimTouch(const eng::Vec2& at) {
    switch (stepIndex) {
        case 1: {
            if (!tool) return false;
            // The goldfish are the bowl's children, so the touch is brought into its space before
            // their boxes are tested. Those already dropped have left the bowl and cannot be
            // picked up again.
            const eng::Vec2 inBowl = tool->convertToNodeSpace(at);
            for (eng::Node* child : tool->getChildren()) {
                auto* fish = dynamic_cast<eng::Armature*>(child);
                if (!fish || !fish->boundingBox().containsPoint(inBowl)) continue;
                draggedFish = fish;
                // Kept for a miss: dropFish sends the goldfish back to this point.
                fishStart = fish->getPosition();
                NQAudio::sound.play("Game3:game3_000");
                return true;
            }
            return false;
        }
        case 2:
        case 3:
            // Splashes and bubbles answer the touch-down itself and return false, since nothing is
            // dragged.
            splash(at);
            return false;
        case 5:
            popBubble(at);
            return false;
        case 4:
        case 6:
            return StepLayer::claimTouch(at);
        default:
            return false;
    }
}

void Pedicure::splash(const eng::Vec2& at) {
    if (!water || !water->boundingBox().containsPoint(at)) return;
    if (eng::ParticleSystem* drops = eng::ParticleSystem::create("touchWater.plist")) {
        drops->setAutoRemoveOnFinish(true);
        // The box test above uses the layer's space, but the drops become the water's child and
        // need a point in the water's own space.
        drops->setPosition(water->convertToNodeSpace(at));
        water->addChild(drops, kToolZ);
    }
    NQAudio::sound.play("Game3:game3_024");
}

void Pedicure::popBubble(const eng::Vec2& at) {
    if (!bubbles) return;
    // Found first; the batch's children change only after the walk.
    eng::Node* hit = nullptr;
    // The batch is never moved from the layer's origin, so the bubbles' boxes can be compared with
    // the touch point directly.
    for (eng::Node* child : bubbles->getChildren()) {
        if (child->getTag() == kBubbleTag && child->boundingBox().containsPoint(at)) {
            hit = child;
            break;
        }
    }
    if (!hit) return;
    if (eng::ParticleSystem* pop = createParticleSystem("dianjipaopao.plist", nullptr)) {
        pop->setPosition(at);
        addChild(pop, 8);
        playParticleSystem();
    }
    NQAudio::sound.play("Game3:game3_004");
    addHeartAction(hit->getPosition(), 1.f);
    // Removed at once, so a second tap on the same spot cannot count this bubble twice.
    hit->removeFromParentAndCleanup(true);
}

void Pedicure::dragTouch(const eng::Vec2& delta) {
    if (stepIndex != 1) return StepLayer::dragTouch(delta);
    if (draggedFish) draggedFish->setPosition(draggedFish->getPosition() + delta);
}

void Pedicure::releaseTouch(const eng::Vec2& delta) {
    switch (stepIndex) {
        case 1:
            if (draggedFish) {
                // The last bit of movement is applied first, so the drop is judged where the
                // finger lifted.
                draggedFish->setPosition(draggedFish->getPosition() + delta);
                dropFish();
            }
            break;
        case 4:
        case 6:
            // The sub-step's particle runs on till its end.
            returnTool();
            break;
        default:
            break;
    }
}

void Pedicure::dropFish() {
    eng::Armature* fish = draggedFish;
    draggedFish = nullptr;
    eng::Node* bowl = fish->getParent();
    if (!bowl || !tipHolder) return;
    const eng::Rect box = fish->boundingBox();
    // The first tip under the goldfish; dropped goldfish and sparkles there
    // are no tips.
    eng::Sprite* hit = nullptr;
    for (eng::Node* child : tipHolder->getChildren()) {
        auto* tip = dynamic_cast<eng::Sprite*>(child);
        if (!tip || !dynamic_cast<eng::Bool*>(tip->getUserObject())) continue;
        // The goldfish's box is in the bowl's space and the tip in the holder's, so the tip goes
        // through world space into the bowl's.
        if (box.containsPoint(bowl->convertToNodeSpace(worldOf(tip)))) {
            hit = tip;
            break;
        }
    }
    if (!hit) {
        runToolMove(fish, eng::MoveTo::create(0.25f, fishStart));
        return;
    }
    NQAudio::sound.play("Game3:game3_001");
    NQAudio::sound.play("Game3:game3_025");
    if (static_cast<eng::Bool*>(hit->getUserObject())->value()) fish->setScaleX(-1.f);
    const eng::Vec2 at = hit->getPosition();
    // Set in the tip holder's space although the goldfish is still in the bowl; it becomes right
    // with the change of parent below.
    fish->setPosition(at);
    if (eng::ParticleSystem* sparkle = createParticleSystem("nail.plist", nullptr)) {
        sparkle->setPosition(at);
        tipHolder->addChild(sparkle, 8);
        playParticleSystem();
    }
    // A used tip goes away, so each tip takes one goldfish.
    hit->removeFromParentAndCleanup(true);
    // Held while it changes parent; it keeps turning.
    eng::RefGuard keep(fish);
    fish->removeFromParentAndCleanup(false);
    tipHolder->addChild(fish);
    // Taken after the change of parent, since worldOf converts through the current one.
    addHeartAction(worldOf(fish), 1.f);
}

// ---- Heart flow ----------------------------------------------------------------------

void Pedicure::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
            if (countTargetDown()) startNextStep(true);
            break;
        case 2:
            // stopAllSounds silences everything, so it is called only while the tick is still
            // running.
            if (NQAudio::sound.isSoundPlaying(kClockTick)) NQAudio::sound.stopAllSounds();
            startNextStep(true);
            break;
        case 3:
            if (NQAudio::sound.isSoundPlaying(kFrothSoak)) NQAudio::sound.stopAllSounds();
            startNextStep(true);
            break;
        case 4:
        case 6:
            startNextStep(false);
            break;
        case 5:
            // Nine bubbles start the count, so the ninth call brings it to 0 and moves on.
            if (--bubblesLeft <= 0) startNextStep(false);
            break;
        default:
            break;
    }
}

void Pedicure::transitionInActionOver() {
    switch (stepIndex) {
        case 1:
            NQAudio::sound.play("Game3:game3_012");
            break;
        case 2:
            NQAudio::sound.play("Game3:game3_013");
            // Started only if silent, so two ticks never overlap.
            if (!NQAudio::sound.isSoundPlaying(kClockTick)) NQAudio::sound.play(kClockTick);
            break;
        case 3:
            if (!NQAudio::sound.isSoundPlaying(kFrothSoak)) NQAudio::sound.play(kFrothSoak);
            break;
        case 4:
            NQAudio::sound.play("Game3:game3_018");
            break;
        default:
            break;
    }
}
