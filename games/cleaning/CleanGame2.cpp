/*
 * Wipes the hair off the table with a rag, beside tools that already lie clean in place. init()
 * renders the hair into an erasable texture, slides the rag in and starts polling; eraserHair
 * stamps the brush along each drag. showMirror takes the mirror over from the layer before, and
 * addHeartOverHander uses its state to choose between the mirror step and the floor step.
 */
#include "games/cleaning/CleanGame2.h"

#include <string>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/CleanGame3.h"
#include "games/cleaning/CleanGame4.h"
#include "games/cleaning/MirrorBulb.h"
#include "games/cleaning/MirrorDirt.h"
#include "games/cleaning/RagBrush.h"
#include "games/cleaning/TidyUpTool.h"
#include "games/cleaning/TidyUpToolTip.h"
#include "games/common/HandOver.h"

namespace {

constexpr int kHairZ = 2;
constexpr int kToolsZ = 3;
constexpr int kParticleZ = 888;

}  // namespace

bool CleanGame2::init() {
    if (!initStep(false, "cg_bg.jpg")) return false;
    isToolMoving = true;
    const minigame::Visible v = minigame::visible();

    // The same hair at the same place as in the tidy-up.
    eng::Sprite* hair = GamePictures::sprite("cg_hairDirt_table.png");
    const eng::Size size = hair->boundingBox().size;
    // Half its own size centres the hair in a texture of exactly that size. The place on the table
    // comes from the separate position given to eraseFrom.
    hair->setPosition(size.width / 2.f, size.height / 2.f);
    eraseFrom({hair}, static_cast<int>(size.width), static_cast<int>(size.height), this,
              v.centre() + eng::Vec2(15, 15), kHairZ);

    initTidyedTools();

    eng::Sprite* rag = makeTool("ct_cleanRag1.png", kToolZ);
    rag->setPosition(v.centreX(), v.origin.y - rag->boundingBox().size.height);
    // Comes to rest half the rag's height below the centre, having started a full height under the
    // visible area.
    moveToolTo(v.centre() - eng::Vec2(0.f, rag->getTextureRect().size.height / 2.f), 1.f);
    // The brush is placed on the rag at its own size, then the rag shrinks.
    RagBrush::placeOnTopEdge(rag, brush, 4.f);
    brush->setBlendFunc(kEraseBlend);
    rag->setScale(kRagScale);
    useToolToDrag();

    if (eng::ParticleSystem* particle = createParticleSystem("maofa_saodi.plist", nullptr)) addChild(particle, kParticleZ);
    transitionInAction();
    takeTouches();
    pollErase(0.01f);
    return true;
}

void CleanGame2::initTidyedTools() {
    for (int type = 0; type < TidyUpTool::kTypes; ++type) {
        eng::Sprite* clean = GamePictures::sprite("cg_tut" + std::to_string(type) + ".png");
        // Uses the outlines' own places, so the clean tools lie where the player dropped the dirty
        // ones.
        clean->setPosition(TidyUpToolTip::getTidyUpToolPsWithType(type));
        addChild(clean, kToolsZ);
    }
}

void CleanGame2::showMirror(eng::Ref* object) {
    auto* mirror = dynamic_cast<eng::Sprite*>(object);
    if (!mirror) {
        eng::engineLog("CleanGame2: no mirror was handed on; none is shown");
        return;
    }
    // Leaving the old parent could release the last reference, so the guard holds the mirror until
    // addChild has taken it.
    eng::RefGuard keep(mirror);
    // A node has one parent at a time, so it must leave the old layer first. Passing false keeps
    // it usable for the new one.
    if (mirror->getParent()) mirror->removeFromParentAndCleanup(false);
    addChild(mirror, kMirrorZ);
    // Also kept as the user object, which addHeartOverHander reads when this step ends.
    setUserObject(mirror);
}

void CleanGame2::eraserHair(const eng::Vec2& p0, const eng::Vec2& p1) {
    // A drag does nothing unless both the texture and the brush exist.
    if (!eraseTexture || !brush) return;
    StampLoop::stamp(
        p0, p1, brush, eraseTexture, paintRect,
        [this, p1] {
            NQAudio::sound.play("Game2:game2_003");
            if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(p1);
            playParticleSystem();
        },
        [this] { stopParticleSystem(); });
}

void CleanGame2::transitionInActionOver() { NQAudio::sound.play("Game2:game2_015"); }

// Needs both kinds of work among the mirror's direct children: dirt with ten lit bulbs is not
// enough, nor is a broken bulb on a mirror without dirt. A null or non-sprite object gives false.
bool CleanGame2::isRepairable(const eng::Ref* object) {
    const auto* mirror = dynamic_cast<const eng::Sprite*>(object);
    if (!mirror) return false;
    bool dirt = false;
    bool broken = false;
    for (const eng::Node* child : mirror->getChildren()) {
        dirt = dirt || dynamic_cast<const MirrorDirt*>(child);
        const auto* bulb = dynamic_cast<const MirrorBulb*>(child);
        broken = broken || (bulb && bulb->getMirrorBulbStatus() == kMirrorBulbBroken);
    }
    return dirt && broken;
}

void CleanGame2::addHeartOverHander() {
    stopParticleSystem();
    // Touches go off before the hand-over, so no further drag reaches the hair while the layer is
    // being replaced.
    setTouchEnabled(false);
    eng::Ref* mirror = getUserObject();
    if (isRepairable(mirror)) {
        HandOver::to<CleanGame3>(this, [mirror](CleanGame3* next) { next->showMirror(mirror); });
        return;
    }
    // Without dirt or a broken bulb the mirror step could never end.
    eng::engineLog("CleanGame2: the mirror has nothing to repair; on to the floor");
    // Also the way taken when no mirror was handed on. The mirror is not passed along here.
    HandOver::to<CleanGame4>(this);
}
