/*
 * Lets the player drag tools onto matching outlines while a mirror, built at the same time, waits
 * to be passed on. init() builds the scene and accepts one finger at a time; a touch picks a tool,
 * and its release either snaps the tool to its outline or sends it home. Each snap asks for a
 * heart, and addHeartOverHander counts the hearts down until handOver() replaces the layer. The
 * mirror is both a child of the layer and its user object, which is how handOver() finds it.
 */
#include "games/cleaning/CleanGame.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/touch/Touch.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/CleanGame1.h"
#include "games/cleaning/MirrorBulb.h"
#include "games/cleaning/MirrorDirt.h"
#include "games/cleaning/TidyUpTool.h"
#include "games/cleaning/TidyUpToolTip.h"
#include "games/common/HandOver.h"

namespace {

constexpr int kMirrorZ = 1;
constexpr int kTableHairZ = 2;
constexpr int kOutlineZ = 3;
constexpr int kParticleZ = 8;
constexpr int kDirtZ = 1;
constexpr int kBulbZ = 8;
constexpr float kMirrorScale = 0.65f;

}  // namespace

bool CleanGame::init() {
    if (!initWithIsFirstStep(true)) return false;
    NQAudio::sound.playBackgroundMusic("BGM:homePage", -1.f);
    const eng::Vec2 c = minigame::visible().centre();

    eng::Sprite* background = GamePictures::sprite("cg_bg.jpg");
    background->setPosition(c);
    addChild(background, 0);

    initMirror();

    eng::Sprite* hair = GamePictures::sprite("cg_hairDirt_table.png");
    hair->setPosition(c + eng::Vec2(15, 15));
    addChild(hair, kTableHairZ);

    initTidyUpTools();

    finger_.clear();
    setTouchPriority(kStepTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);

    if (eng::ParticleSystem* particle = createParticleSystem("drawshort1.plist", nullptr)) addChild(particle, kParticleZ);
    return true;
}

void CleanGame::initMirror() {
    // The lowest random bit is 0 or 1, so 3 or 4 bulbs are broken.
    eng::Sprite* mirror = createMirror(3 + static_cast<int>(eng::Random::arc4random() & 1u));
    mirror->setPosition(minigame::visible().centre() + eng::Vec2(136, 278));
    mirror->setScale(kMirrorScale);
    addChild(mirror, kMirrorZ);
    setUserObject(mirror);
}

eng::Sprite* CleanGame::createMirror(int broken) {
    eng::Sprite* mirror = GamePictures::sprite("cg_mirror.png");
    const eng::Size size = mirror->boundingBox().size;

    if (MirrorDirt* dirt = MirrorDirt::create("cg_mirror_dirt.png")) {
        dirt->setPosition(size.width / 2.f, size.height / 2.f);
        mirror->addChild(dirt, kDirtZ);
    } else {
        eng::engineLog("CleanGame: the mirror has no dirt");
    }

    eng::Array* bulbs = eng::Array::create();
    for (int i = 0; i < kBulbSpots; ++i) {
        // The first bulbs made are the broken ones: with 3 broken, bulbs 0 to 2 are broken and 3
        // to 9 lit. The random pick below is what scatters them over the mirror.
        if (MirrorBulb* bulb = MirrorBulb::createWithStatus(i < broken ? kMirrorBulbBroken : kMirrorBulbLit))
            bulbs->add(bulb);
        else
            eng::engineLog("CleanGame: bulb %d could not be made; a spot stays empty", i);
    }
    // Each bulb leaves the list once placed, so every spot gets one.
    for (int spot = 0; spot < kBulbSpots; ++spot) {
        auto* bulb = static_cast<MirrorBulb*>(bulbs->randomObject());
        // The list runs out early only when a bulb could not be made; the remaining spots then
        // stay empty.
        if (!bulb) break;
        bulb->setPosition(getBulbPsInMirrorWithIdx(spot));
        mirror->addChild(bulb, kBulbZ);
        bulbs->remove(bulb);
    }
    return mirror;
}

eng::Vec2 CleanGame::getBulbPsInMirrorWithIdx(int spot) {
    // The spots form a ring, listed clockwise from the leftmost with y pointing up.
    static const eng::Vec2 spots[kBulbSpots] = {{35, 272},  {98, 388},  {232, 448}, {372, 448}, {508, 390},
                                                {568, 272}, {508, 158}, {372, 94},  {232, 94},  {98, 160}};
    return spot >= 0 && spot < kBulbSpots ? spots[spot] : eng::Vec2();
}

void CleanGame::initTidyUpTools() {
    // A type whose tool or outline cannot be made is left out, and the
    // count is of the tools placed, or the step would wait for a heart
    // that cannot come.
    eng::Array* tools = eng::Array::create();
    for (int type = 0; type < TidyUpTool::kTypes; ++type) {
        TidyUpToolTip* outline = TidyUpToolTip::createWithType(type);
        // The tool is tried only when its outline exists, and the outline joins the layer only
        // when both do, so no outline is shown without its tool.
        TidyUpTool* tool = outline ? TidyUpTool::createWithType(type) : nullptr;
        if (!tool) {
            eng::engineLog("CleanGame: tool %d could not be made; it is left out", type);
            continue;
        }
        addChild(outline, kOutlineZ);
        tool->showHairDirt();
        tools->add(tool);
    }
    placedTools_ = static_cast<int>(tools->count());
    // placedTools_ keeps its value while targetsLeft counts down, which lets
    // transitionInActionOver tell "nothing was placed" from "everything is tidied".
    targetsLeft = placedTools_;
    for (int slot = 0; slot < TidyUpTool::kSlots; ++slot) {
        // Slots are filled in order by tools picked at random; with fewer tools than slots the
        // last slots stay empty.
        auto* tool = static_cast<TidyUpTool*>(tools->randomObject());
        if (!tool) break;
        tool->randOrginPsWith(slot);
        addChild(tool, kToolZ);
        tools->remove(tool);
    }
}

eng::Sprite* CleanGame::getMirror() const { return dynamic_cast<eng::Sprite*>(getUserObject()); }

// ---- Touches ------------------------------------------------------------------

TidyUpTool* CleanGame::toolAt(const eng::Vec2& at) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* tool = dynamic_cast<TidyUpTool*>(*it);
        if (tool && !tool->isTidied() && tool->boundingBox().containsPoint(at)) return tool;
    }
    return nullptr;
}

// A match needs the same type and either centre inside the other's box, so tools larger or smaller
// than their outline both work. A tool spanning 80 to 120 across, at 100, matches an outline
// spanning 80 to 180, at 130: 130 is outside the tool, but 100 is inside the outline, given that
// the heights agree as well.
TidyUpToolTip* CleanGame::outlineFor(const TidyUpTool* tool) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* outline = dynamic_cast<TidyUpToolTip*>(*it);
        if (!outline || outline->getType() != tool->getType()) continue;
        if (outline->boundingBox().containsPoint(tool->getPosition()) ||
            tool->boundingBox().containsPoint(outline->getPosition()))
            return outline;
    }
    return nullptr;
}

bool CleanGame::touchBegan(eng::Touch* touch) {
    // While a tool is held, another finger changes nothing.
    if (finger_.isHeld()) return false;
    draggedTool_ = nullptr;
    const eng::Vec2 at = touch->getLocation();
    TidyUpTool* tool = toolAt(at);
    if (!tool) return false;
    draggedTool_ = tool;
    NQAudio::sound.play("Common:common_005");
    // The slide-in or glide home ends, and the pulse for good.
    tool->stopAllActions();
    // The pulse may have been stopped at any size, so the scale is put back by hand.
    tool->setScale(1.f);
    tool->setPosition(at);
    // Lifted over the other tools while held; resetTutZorder lowers it again when the snap or the
    // glide home ends.
    reorderChild(tool, kHeldToolZ);
    finger_.hold(touch);
    return true;
}

void CleanGame::touchMoved(eng::Touch* touch) {
    if (!finger_.holds(touch) || touch->getDelta() == eng::Vec2()) return;
    if (draggedTool_) draggedTool_->setPosition(touch->getLocation());
}

void CleanGame::touchEnded(eng::Touch* touch) {
    // Only the finger that holds the tool gets past this; others lifting leave the drag alone.
    if (!finger_.release(touch)) return;
    TidyUpTool* tool = draggedTool_;
    draggedTool_ = nullptr;
    if (!tool) return;
    // Found first, then snapped: the snap changes the layer's children.
    if (TidyUpToolTip* outline = outlineFor(tool)) {
        if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(outline->getPosition());
        playParticleSystem();
        NQAudio::sound.play("Game2:game2_001");
        tidyUpSuccess(tool, outline);
        return;
    }
    tool->stopAllActions();
    // The tool can be caught again during the glide. touchBegan then stops the whole sequence,
    // including the callback, so the tool keeps its raised order until the next release.
    tool->runAction(eng::Sequence::create(eng::MoveTo::create(kReturnTime, tool->getHomePosition()),
                                          eng::CallFuncN::create(this, &CleanGame::resetTutZorder)));
}

// A cancelled touch counts as a drop where the tool is, and can therefore still tidy it.
void CleanGame::touchCancelled(eng::Touch* touch) { touchEnded(touch); }

void CleanGame::tidyUpSuccess(TidyUpTool* tool, TidyUpToolTip* outline) {
    if (!tool || !outline) return;
    const eng::Vec2 at = outline->getPosition();
    // Marked before the snap starts, so toolAt already ignores the tool while it is still moving.
    tool->setTidied(1.f);
    tool->stopAllActions();
    tool->runAction(eng::Sequence::create(eng::MoveTo::create(kSnapTime, at),
                                          eng::CallFuncN::create(this, &CleanGame::resetTutZorder)));
    addHeartAction(at, 1.f);
    // The outline's tip goes with it; nothing touches it afterwards.
    outline->removeFromParentAndCleanup(true);
}

void CleanGame::resetTutZorder(eng::Node* node) {
    // The callback comes at the end of an action, so the parent is checked before the order is
    // changed.
    if (node && node->getParent() == this) reorderChild(node, kToolZ);
}

// ---- Heart flow and the hand-over ----------------------------------------------

void CleanGame::addHeartOverHander() {
    // A heart beyond the last is ignored, so the count cannot hand over twice. With five tools the
    // fifth heart takes it from 1 to 0.
    if (targetsLeft <= 0) return;
    if (--targetsLeft == 0) handOver();
}

void CleanGame::transitionInActionOver() {
    NQAudio::sound.play("Game2:game2_013");
    // Without a tool to tidy no heart can come.
    if (placedTools_ == 0) handOver();
}

MiniGameBase* CleanGame::handOver() {
    // The pointer is copied into the callback, which therefore need not reach back into this layer
    // while the next one is being set up.
    eng::Ref* mirror = getUserObject();
    return HandOver::to<CleanGame1>(this, [mirror](CleanGame1* next) { next->setUserObject(mirror); });
}
