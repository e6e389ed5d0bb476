/*
 * Builds the mirror repair one sub-step at a time and moves on when enough hearts have been
 * earned. init sets up the layer first, then showMirror brings in the mirror, whose broken bulbs
 * set the count that the first two sub-steps must reach. In those two, touches pick up bulbs,
 * which are children of the mirror or of the tray, and a drop either finishes the bulb or sends it
 * back to its spot. In the last two, touches drag a tool through the base class, and its movement
 * sprays or wipes the mirror's dirt.
 */
#include "games/cleaning/CleanGame3.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/CleanGame4.h"
#include "games/cleaning/MirrorBulb.h"
#include "games/cleaning/MirrorDirt.h"
#include "games/cleaning/RagBrush.h"
#include "games/cleaning/SprayBottle.h"
#include "games/common/HandOver.h"

namespace {

constexpr int kParticleZ = 88;
constexpr int kWipeParticleZ = 888;
constexpr float kBarrelRise = 1.f;

// The barrel's x: right of the centre by a quarter of the visible width.
float barrelX() {
    const minigame::Visible v = minigame::visible();
    return v.centreX() + v.size.width / 4.f;
}

}  // namespace

// showMirror has to come after this, because init sets the mirror back to null. The first sub-step
// is built without reading the mirror, so it can be started here already.
bool CleanGame3::init() {
    if (!initStep(false, "cg_bg2.jpg")) return false;
    mirror = nullptr;
    mirrorDirt = nullptr;
    startNextStep(true);
    takeTouches();
    return true;
}

void CleanGame3::showMirror(eng::Ref* object) {
    auto* handed = dynamic_cast<eng::Sprite*>(object);
    if (!handed) {
        eng::engineLog("CleanGame3: no mirror was handed on; there is nothing to repair");
        return;
    }
    const minigame::Visible v = minigame::visible();
    // Leaving the old parent can drop the last reference to the mirror, so the guard holds it
    // until addChild takes it.
    eng::RefGuard keep(handed);
    if (handed->getParent()) handed->removeFromParentAndCleanup(false);
    // The scale goes back to 1 before measuring, since the bounding box includes it. With 640
    // visible and a mirror 700 wide, the scale becomes 630 / 700 = 0.9; a mirror that fits stays
    // at 1.
    handed->setScale(1.f);
    const float width = handed->boundingBox().size.width;
    const float widest = v.size.width - 10.f;
    if (width > widest) handed->setScale(widest / width);
    handed->setPosition(v.centre() + eng::Vec2(0, 150));
    addChild(handed, kMirrorZ);
    mirror = handed;

    brokenBulbs = 0;
    const auto& children = mirror->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* bulb = dynamic_cast<MirrorBulb*>(*it);
        if (!bulb || bulb->getMirrorBulbStatus() != kMirrorBulbBroken) continue;
        // The spot is in the mirror's space. sendBulbBack glides to it after a miss, and
        // dropIntoBarrel puts the empty place there.
        bulb->setSpotPosition(bulb->getPosition());
        bulb->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.15f), eng::ScaleTo::create(0.5f, 1.05f))));
        ++brokenBulbs;
    }
}

// Recognises the sprites dropIntoBarrel leaves behind by their user object, a Bool that is true.
// Null and nodes without that object give false.
bool CleanGame3::isBulbPlace(const eng::Node* node) {
    const auto* mark = node ? dynamic_cast<const eng::Bool*>(node->getUserObject()) : nullptr;
    return mark && mark->value() && dynamic_cast<const eng::Sprite*>(node);
}

// ---- Sub-steps ------------------------------------------------------------------

void CleanGame3::buildSubStep(int n) {
    const minigame::Visible v = minigame::visible();
    const float low = v.middle() - v.size.height / 4.f;
    // Counted afresh, because the broken and the new bulbs each have to reach brokenBulbs on their
    // own.
    bulbsDone = 0;
    draggedBulb_ = nullptr;
    switch (n) {
        case 1: {
            NQAudio::sound.play("Game2:game2_016");
            eng::Sprite* barrel = makeTool("ct_barrel.png", kBarrelZ);
            const eng::Size size = barrel->boundingBox().size;
            // It starts a full height under the lower edge and rises until its bottom rests on it:
            // with the origin at 0 and a height of 200, the centre goes from -200 to 100.
            barrel->setPosition(barrelX(), v.origin.y - size.height);
            moveToolTo(eng::Vec2(barrelX(), v.origin.y + size.height / 2.f), kBarrelRise);
            eng::Sprite* tip = createTip(1.f, true);
            tip->setPosition(size.width / 2.f + 30.f, size.height - 30.f);
            barrel->addChild(tip);
            if (eng::ParticleSystem* particle = createParticleSystem("drawshort1.plist", nullptr))
                addChild(particle, kParticleZ);
            break;
        }
        case 2: {
            if (!tool) {
                noActionRunning();
                break;
            }
            // The tip goes, and the barrel's brush with it: the tray carries
            // bulbs, not a brush.
            tool->removeAllChildrenWithCleanup(true);
            brush = nullptr;
            tool->stopAllActions();
            // Read before the picture changes, so the barrel's height sets both ends of the move.
            // changetoNewBulb runs between them, while the tool is below the visible area and the
            // swap cannot be seen.
            const float bh = tool->boundingBox().size.height;
            runToolMove(tool, eng::Sequence::create(
                                  eng::MoveTo::create(0.25f, eng::Vec2(barrelX(), v.origin.y - bh)),
                                  eng::CallFunc::create(this, &CleanGame3::changetoNewBulb),
                                  eng::EaseBackOut::create(
                                      eng::MoveTo::create(0.5f, eng::Vec2(barrelX(), v.origin.y + bh / 2.f)))));
            if (mirror)
                for (eng::Node* child : mirror->getChildren())
                    if (isBulbPlace(child)) child->setVisible(true);
            break;
        }
        case 3: {
            if (eng::Node* tray = tool) {
                // The tray leaves through its own local pointer and removes itself at the end.
                // Clearing tool and brush first frees them for the bottle, which is set up while
                // the tray is still gliding out.
                tool = nullptr;
                brush = nullptr;
                tray->stopAllActions();
                tray->runAction(eng::Sequence::create(
                    eng::MoveTo::create(0.25f, eng::Vec2(barrelX(), v.origin.y - tray->boundingBox().size.height)),
                    eng::CallFunc::create(this, &CleanGame3::playChangeVoice), eng::RemoveSelf::create()));
            }
            // Only the new bulbs light; those lit from the start stay as they are.
            if (mirror) {
                const auto& children = mirror->getChildren();
                for (auto it = children.rbegin(); it != children.rend(); ++it) {
                    auto* bulb = dynamic_cast<MirrorBulb*>(*it);
                    if (!bulb || bulb->getMirrorBulbStatus() != kMirrorBulbNew) continue;
                    bulb->setMirrorBulbStatus(kMirrorBulbLit);
                    bulb->shoneAction();
                }
                // The assignment in the condition leaves mirrorDirt null when no child is a
                // MirrorDirt; the code below and cleaningWork both allow for that.
                for (eng::Node* child : children)
                    if ((mirrorDirt = dynamic_cast<MirrorDirt*>(child))) break;
            }
            NQAudio::sound.play("Game2:game2_023");
            if (mirrorDirt) {
                paintToShape("cg_mirror_water.png", mirror, mirrorDirt->getPosition(), kWaterZ);
                if (shapeSprite && shapeSprite->getContentSize() !=
                                       eng::Size(mirrorDirt->getDirtWidth(), mirrorDirt->getDirtHeight()))
                    eng::engineLog("CleanGame3: the mirror's water is not the size of its dirt");
            } else {
                eng::engineLog("CleanGame3: the mirror has no dirt to spray");
            }
            SprayBottle::addFile(armatures);
            eng::Armature* bottle = SprayBottle::create();
            if (bottle) {
                addChild(bottle, kToolZ);
                useAsTool(bottle);
                setBrush(eng::Vec2(-30.f, 0.f), 2.f);
            }
            bringInTool(bottle, 1.f);
            pollShape(0.1f);
            break;
        }
        case 4: {
            eng::safeRelease(shapeTexture);
            // The stroke texture is emptied rather than released: it is kept through the wiping
            // and goes in the default case.
            if (strokeTexture) strokeTexture->clear(0, 0, 0, 0);
            if (shapeSprite && mirrorDirt) {
                // The dirt is wet now.
                shapeSprite->setBlendFunc(eng::BlendFunc::alphaPremultiplied());
                // Drawing the water into the dirt makes both one picture, so the rag wipes them
                // off together. This has to come before shapeSprite is released just below.
                mirrorDirt->begin();
                mirrorDirt->visitNode(shapeSprite);
                mirrorDirt->end();
            }
            eng::safeRelease(shapeSprite);
            removePaintTexture();
            if (tool) sendToolAway(eng::Vec2(v.right() + tool->boundingBox().size.width, low), 0.5f);
            eng::Sprite* rag = makeTool("ct_cleanRag1.png", kToolZ);
            RagBrush::placeOnTopEdge(rag, brush, 4.f);
            bringInTool(rag, 0.5f);
            if (eng::ParticleSystem* particle = createParticleSystem("gensui.plist", nullptr))
                addChild(particle, kWipeParticleZ);
            pollErase(mirrorDirt, 0.01f);
            break;
        }
        default:
            eng::safeRelease(strokeTexture);
            HandOver::to<CleanGame4>(this);
            break;
    }
}

// Slides a tool in from beyond the right edge and lets it be dragged. In a visible area of 640 by
// 960 from origin 0, low is 480 - 240 = 240, and an unscaled node 100 wide goes from x 740 to x
// 590. A null node, such as a bottle that could not be made, leaves nothing to move, so
// noActionRunning is called instead.
void CleanGame3::bringInTool(eng::Node* node, float delay) {
    if (!node) {
        noActionRunning();
        return;
    }
    // Below the middle, not at the usual rest.
    const minigame::Visible v = minigame::visible();
    const float low = v.middle() - v.size.height / 4.f;
    node->setPosition(v.right() + node->boundingBox().size.width, low);
    moveToolTo(eng::Vec2(v.right() - node->getContentSize().width / 2.f, low), 0.5f, delay);
    useToolToDrag();
}

// Turns the barrel into the tray in place: the same node gets a new picture and a centred row of
// brokenBulbs new bulbs. With a tray 300 wide and bulbs 55 wide, step is 60. Three bulbs have half
// 1 and first 150, giving x 90, 150 and 210; four have half 2 and first 180, giving 60, 120, 180
// and 240.
void CleanGame3::changetoNewBulb() {
    auto* tray = dynamic_cast<eng::Sprite*>(tool);
    if (!tray) return;
    GamePictures::setWhole(tray, "ct_tray1.png");
    // The barrel lay behind the mirror at 1, but the tray must lie in front of it at 88, because
    // the bulbs carried to the mirror are the tray's children and are drawn with it.
    reorderChild(tray, kTrayZ);
    const eng::Size size = tray->boundingBox().size;
    const int n = brokenBulbs;
    const int half = n / 2;
    for (int i = 0; i < n; ++i) {
        MirrorBulb* bulb = MirrorBulb::createWithStatus(kMirrorBulbNew);
        if (!bulb) {
            eng::engineLog("CleanGame3: new bulb %d could not be made", i);
            continue;
        }
        const float step = bulb->boundingBox().size.width + 5.f;
        const float first = n % 2 == 1 ? size.width / 2.f : size.width / 2.f + step / 2.f;
        const eng::Vec2 at(first + static_cast<float>(i - half) * step, size.height / 2.f + 20.f);
        bulb->setPosition(at);
        bulb->setSpotPosition(at);
        tray->addChild(bulb);
    }
}

void CleanGame3::playChangeVoice() { NQAudio::sound.play("Game2:game2_017"); }

// ---- Touches --------------------------------------------------------------------

eng::Node* CleanGame3::bulbSpace() const {
    // The parent of the bulbs that can be carried now. Their positions are in its space, so
    // touches are converted through it.
    if (stepIndex == 1) return mirror;
    if (stepIndex == 2) return tool;
    return nullptr;
}

// Goes from the last child to the first, so where bulbs overlap the one drawn on top is taken.
// brokenOnly keeps the bulbs that are already lit from being pulled off the mirror.
MirrorBulb* CleanGame3::bulbAt(const eng::Node* space, const eng::Vec2& world, bool brokenOnly) const {
    if (!space) return nullptr;
    const eng::Vec2 at = space->convertToNodeSpace(world);
    const auto& children = space->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* bulb = dynamic_cast<MirrorBulb*>(*it);
        if (!bulb || (brokenOnly && bulb->getMirrorBulbStatus() != kMirrorBulbBroken)) continue;
        if (bulb->boundingBox().containsPoint(at)) return bulb;
    }
    return nullptr;
}

bool CleanGame3::claimTouch(const eng::Vec2& at) {
    draggedBulb_ = nullptr;
    if (stepIndex != 1 && stepIndex != 2) return StepLayer::claimTouch(at);
    eng::Node* space = bulbSpace();
    MirrorBulb* bulb = bulbAt(space, at, stepIndex == 1);
    if (!bulb) return false;
    draggedBulb_ = bulb;
    NQAudio::sound.play(stepIndex == 1 ? "Game2:game2_004" : "Common:common_005");
    // A broken bulb keeps pulsing while it is carried.
    bulb->setPosition(space->convertToNodeSpace(at));
    return true;
}

void CleanGame3::dragTouch(const eng::Vec2& delta) {
    if (stepIndex != 1 && stepIndex != 2) {
        StepLayer::dragTouch(delta);
        return;
    }
    // Set from the finger's place, not by adding delta, so a scaled mirror needs no correction: at
    // scale 0.9 a finger move of 9 is 10 in the mirror's space.
    if (draggedBulb_ && bulbSpace()) draggedBulb_->setPosition(bulbSpace()->convertToNodeSpace(touchLocation));
}

void CleanGame3::releaseTouch(const eng::Vec2&) {
    if (stepIndex == 3 || stepIndex == 4) {
        // No particle stops here.
        returnTool();
        return;
    }
    MirrorBulb* bulb = draggedBulb_;
    draggedBulb_ = nullptr;
    eng::Node* space = bulbSpace();
    if (!bulb || !space) return;
    bulb->setPosition(space->convertToNodeSpace(touchLocation));
    if (stepIndex == 1) {
        // The finger decides here, not the bulb's outline; for the new bulbs placeUnder looks for
        // an overlap with the bulb's box instead.
        if (tool && worldBoxOf(tool).containsPoint(touchLocation)) dropIntoBarrel(bulb, touchLocation);
        else sendBulbBack(bulb);
        return;
    }
    // Found first, then moved: the move changes the mirror's children.
    if (eng::Node* place = placeUnder(bulb)) dropOnPlace(bulb, place, touchLocation);
    else sendBulbBack(bulb);
}

// Compares boxes in world space, because the bulb is still on the tray while the places are on the
// mirror. The topmost overlapped place wins, even if another is nearer.
eng::Node* CleanGame3::placeUnder(const MirrorBulb* bulb) const {
    if (!mirror) return nullptr;
    const eng::Rect box = worldBoxOf(bulb);
    const auto& children = mirror->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (isBulbPlace(*it) && worldBoxOf(*it).intersectsRect(box)) return *it;
    return nullptr;
}

void CleanGame3::startParticleAt(const eng::Vec2& at) {
    if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(at);
    playParticleSystem();
}

void CleanGame3::dropIntoBarrel(MirrorBulb* bulb, const eng::Vec2& at) {
    startParticleAt(at);
    NQAudio::sound.play("Game2:game2_005");
    eng::Sprite* place = createTip(1.f, true);
    place->setUserObject(eng::Bool::create(true));
    place->setPosition(bulb->getSpotPosition());
    place->setVisible(false);
    mirror->addChild(place, kBulbZ);
    addHeartAction(at, 1.f);
    bulb->removeFromParentAndCleanup(true);
}

void CleanGame3::dropOnPlace(MirrorBulb* bulb, eng::Node* place, const eng::Vec2& at) {
    startParticleAt(at);
    NQAudio::sound.play("Game2:game2_006");
    // The tray is the bulb's only holder until the mirror takes it.
    eng::RefGuard keep(bulb);
    bulb->removeFromParentAndCleanup(false);
    bulb->setPosition(place->getPosition());
    mirror->addChild(bulb, kBulbZ);
    // Removed once its position has been used, so a second bulb cannot land on a filled place.
    place->removeFromParentAndCleanup(true);
    addHeartAction(at, 1.f);
}

void CleanGame3::sendBulbBack(MirrorBulb* bulb) {
    // A broken bulb's pulse ends here.
    bulb->stopAllActions();
    runToolMove(bulb, eng::MoveTo::create(kGlideBack, bulb->getSpotPosition()));
}

void CleanGame3::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex == 3 || stepIndex == 4) drawRender(p0, p1, stepIndex == 3);
}

CleaningStep::CleaningWork CleanGame3::cleaningWork(bool) const {
    return mirrorDirt ? CleaningWork::over(mirror, mirrorDirt->getMirrorDirtRect(), mirrorDirt)
                      : CleaningWork::over(mirror, eng::Rect(), nullptr);
}

void CleanGame3::cleaningStamp(bool spray, const eng::Vec2& current) {
    if (!spray) startParticleAt(current);
    CleaningStep::cleaningStamp(spray, current);
}

// ---- Heart flow -------------------------------------------------------------------

void CleanGame3::addHeartOverHander() {
    if (stepIndex == 1 || stepIndex == 2) {
        // With three broken bulbs the first two hearts only count and the third moves on. The
        // mirror must have at least one broken bulb: the count is raised before comparing, so it
        // never equals 0.
        if (++bulbsDone == brokenBulbs) startNextStep(false);
    } else if (stepIndex == 3 || stepIndex == 4) {
        startNextStep(false);
    }
}

void CleanGame3::playStepOverSound() {
    if (stepIndex == 4) playPraise();
}
