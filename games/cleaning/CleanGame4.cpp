/*
 * Shows hair as an erasable texture over the floor and lets a broom rub it out. init builds the
 * whole scene and starts the erase polling; drags reach eraserHair, which stamps the brush into
 * the texture and drives sound and particles. The heart then ends the layer and hands over to
 * CleanGame5.
 */
#include "games/cleaning/CleanGame4.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/CleanGame5.h"
#include "games/common/HandOver.h"

namespace {

constexpr float kSlideIn = 1.f;
// One swing from -kSway to kSway is 10 degrees; the very first, from upright, covers 5 in the same
// time.
constexpr float kSwayTime = 0.5f;

}  // namespace

bool CleanGame4::init() {
    if (!initStep(false, "cg_bg3.jpg")) return false;
    isToolMoving = true;
    const minigame::Visible v = minigame::visible();

    const eng::Rect room = background->boundingBox();
    for (int i = 1; i <= 2; ++i) {
        eng::Sprite* floor = GamePictures::sprite(i == 1 ? "cg_floor1.png" : "cg_floor2.png");
        floor->setAnchorPoint(eng::Vec2());
        floor->setPosition(room.origin);
        addChild(floor, i);
    }
    eng::Sprite* top = GamePictures::sprite("cg_floor3.png");
    top->setPosition(v.centre() - eng::Vec2(0, 150));
    addChild(top, 3);

    eng::Sprite* hair = GamePictures::sprite("cg_floor4.png");
    const eng::Size size = hair->boundingBox().size;
    // Its lower-left corner must sit at 0, 0, because it is drawn into a texture of its own size,
    // which is then placed at the middle of the top floor piece.
    hair->setPosition(size.width / 2.f, size.height / 2.f);
    const eng::Rect topBox = top->boundingBox();
    eraseFrom({hair}, static_cast<int>(size.width), static_cast<int>(size.height), this,
              eng::Vec2(topBox.getMidX(), topBox.getMidY()), 4);

    eng::Sprite* broom = makeTool("ct_broom.png", kToolZ);
    const float w = broom->boundingBox().size.width;
    broom->setPosition(v.right() + w, v.middle());
    moveToolTo(eng::Vec2(v.centreX(), v.middle() + w / 2.f), kSlideIn);
    // It sways for ever, through every drag and return.
    broom->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::RotateTo::create(kSwayTime, -kSway), eng::RotateTo::create(kSwayTime, kSway))));
    brush->setScale(3.f);
    // Depends on the scale set just before: a brush picture 40 high measures 120 here, so it sits
    // 30 above the broom's lower edge.
    brush->setPosition(w / 2.f, brush->boundingBox().size.height / 4.f);
    brush->setBlendFunc(kEraseBlend);
    useToolToDrag();

    if (eng::ParticleSystem* particle = createParticleSystem("maofa_saodi.plist", nullptr)) addChild(particle, kParticleZ);
    transitionInAction();
    takeTouches();
    pollErase(0.003f);
    return true;
}

void CleanGame4::eraserHair(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!eraseTexture || !brush) return;
    StampLoop::stamp(
        p0, p1, brush, eraseTexture, paintRect,
        [this, p1] {
            // The sound table keeps it from overlapping itself.
            NQAudio::sound.play("Game2:game2_007");
            if (eng::ParticleSystem* particle = getCurParticle()) particle->setPosition(p1 - eng::Vec2(0, 20));
            playParticleSystem();
        },
        [this] { stopParticleSystem(); });
}

void CleanGame4::releaseTouch(const eng::Vec2&) {
    stopParticleSystem();
    // Back without stopping its actions: the sway goes on.
    if (tool) runToolMove(tool, eng::MoveTo::create(toolReturnTime, toolRest));
}

void CleanGame4::addHeartOverHander() {
    stopParticleSystem();
    // No further drag may reach the broom while the layer is handed over.
    setTouchEnabled(false);
    HandOver::to<CleanGame5>(this);
}
