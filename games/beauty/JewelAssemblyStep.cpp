/*
 * Runs the jewel assembly as one sub-step of a longer step. buildAssembly lays out base, tray,
 * parts and tips, and a shared number ties a part to its tip. A touch then goes through
 * claimTouch, dragTouch and releaseTouch to dropPart, which moves the part from the tray to the
 * base or sends it home. In other sub-steps the touches go to StepLayer.
 */
#include "games/beauty/JewelAssemblyStep.h"

#include <algorithm>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/base/Value.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"

void JewelAssemblyStep::buildAssembly(const Layout& layout) {
    const minigame::Visible v = minigame::visible();
    jewelBase = GamePictures::sprite(layout.base);
    jewelBase->setPosition(v.centre() + layout.baseFromCentre);
    addChild(jewelBase, kBaseZ);

    tray = GamePictures::sprite("ct_tray2.png");
    tray->setPosition(v.centre() + eng::Vec2(130.f, -340.f));
    addChild(tray, kTrayZ);

    tips_.clear();
    for (int n = 1; n <= kParts; ++n) {
        const Part& p = layout.parts[n - 1];
        eng::Sprite* part = GamePictures::sprite(p.picture);
        part->setPosition(p.onTray);
        // Part and tip get the same n, which dropPart compares; part 3 fits the tip made in the
        // third round and no other.
        part->setUserObject(eng::Integer::create(n));
        tray->addChild(part);

        eng::Sprite* tip = createTip(p.tipScale, false);
        tip->setPosition(p.tipOnBase);
        tip->setUserObject(eng::Integer::create(n));
        jewelBase->addChild(tip);
        tips_.push_back(tip);
    }
    targetsLeft = kParts;
    partsLanded_ = 0;
    noActionRunning();
}

// The tips are children of the base, so the list is emptied before they go with it.
void JewelAssemblyStep::removeAssembly() {
    heldPart = nullptr;
    tips_.clear();
    if (jewelBase) jewelBase->removeFromParentAndCleanup(true);
    if (tray) tray->removeFromParentAndCleanup(true);
    jewelBase = nullptr;
    tray = nullptr;
}

bool JewelAssemblyStep::lastPartLanded() { return ++partsLanded_ == kParts; }

// Answers 0 without an integer user object, outside the 1 to 3 that buildAssembly gives out.
int JewelAssemblyStep::numberOf(const eng::Node* node) {
    const auto* n = dynamic_cast<const eng::Integer*>(node->getUserObject());
    return n ? n->value() : 0;
}

// ---- Touches ------------------------------------------------------------------

bool JewelAssemblyStep::claimTouch(const eng::Vec2& at) {
    if (stepIndex != assemblyStep) return StepLayer::claimTouch(at);
    if (!tray) return false;
    // The parts' boxes are in tray coordinates, so the touch is converted first.
    const eng::Vec2 onTray = tray->convertToNodeSpace(at);
    for (eng::Node* child : tray->getChildren()) {
        auto* part = dynamic_cast<eng::Sprite*>(child);
        if (!part || !part->boundingBox().containsPoint(onTray)) continue;
        heldPart = part;
        homePoint = part->getPosition();
        NQAudio::sound.play("Game5:game5_003");
        return true;
    }
    return false;
}

void JewelAssemblyStep::dragTouch(const eng::Vec2& delta) {
    if (stepIndex != assemblyStep) {
        StepLayer::dragTouch(delta);
        return;
    }
    if (heldPart) heldPart->setPosition(heldPart->getPosition() + delta);
}

void JewelAssemblyStep::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex != assemblyStep) {
        StepLayer::releaseTouch(delta);
        return;
    }
    eng::Sprite* part = heldPart;
    // Cleared before the drop, so that no part counts as held whichever way dropPart ends.
    heldPart = nullptr;
    if (!part) return;
    part->setPosition(part->getPosition() + delta);
    dropPart(part);
}

void JewelAssemblyStep::dropPart(eng::Sprite* part) {
    const int n = numberOf(part);
    // Walks a copy, because a hit erases the tip from tips_.
    const std::vector<eng::Sprite*> tips = tips_;
    for (eng::Sprite* tip : tips) {
        if (numberOf(tip) != n || !jewelBase || !tray) continue;
        const eng::Vec2 at = tip->getPosition();
        // The tip's place is in base coordinates and the part's box in tray coordinates, so the
        // point goes through world space.
        if (!part->boundingBox().containsPoint(tray->convertToNodeSpace(jewelBase->convertToWorldSpace(at)))) continue;
        playParticleAt("drawshort1.plist", jewelBase, at, kParticleZ);
        tips_.erase(std::find(tips_.begin(), tips_.end(), tip));
        tip->removeFromParentAndCleanup(true);
        // Already a place on the base, although the part still hangs on the tray until the lines
        // below move it; the guard holds it while it has no parent.
        part->setPosition(getPartEndPs(n));
        eng::RefGuard keep(part);
        part->removeFromParentAndCleanup(false);
        jewelBase->addChild(part, part->getZOrder());
        addHeartAction(jewelBase->convertToWorldSpace(part->getPosition()), 1.f);
        NQAudio::sound.play("Game5:game5_004");
        return;
    }
    part->stopAllActions();
    runToolMove(part, eng::MoveTo::create(kReturnTime, homePoint));
}
