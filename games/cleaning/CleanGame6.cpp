/*
 * Builds the floor as three textures stacked on one rectangle and cleans them from the top down by
 * stamping the tool's brush into them. The sub-step number ties it together: buildSubStep brings
 * in the tool and brush for a floor, toolMoved asks floorOfSubStep which texture that is and
 * erases in it, and addHeartOverHander goes on to the next number. A floor is removed when the
 * following sub-step is built, so dirt the player left on it goes then too. Sub-step 4 has no
 * floor; it shows the success picture and leaves the game.
 */
#include "games/cleaning/CleanGame6.h"

#include <algorithm>
#include <string>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/SprayBottle.h"

namespace {

constexpr float kWobble = 5.f;
constexpr float kWobbleTime = 0.5f;
// One wobble is two swings of kWobbleTime, so four of them take 4 * 2 * 0.5 = 4 seconds before the
// game goes home.
constexpr int kWobbles = 4;
constexpr int kEffectZ = 1;

}  // namespace

bool CleanGame6::init() {
    if (!initStep(false, "cg_bg3.jpg")) return false;
    const minigame::Visible v = minigame::visible();
    // A missing floor picture, or one that ends below the visible area,
    // leaves the floor without area.
    const float floorTop = GamePictures::sprite("cg_floor1.png")->getContentSize().height;
    // The picture's height is read as the world height of its upper edge, as if it stood on y 0. A
    // picture 300 high with the visible area starting at y 40 gives a floor 260 high, from 40 to
    // 300; if the area started at 320, the height would be held at 0 instead of turning negative.
    floorRect = eng::Rect(v.origin.x, v.origin.y, v.size.width, std::max(0.f, floorTop - v.origin.y));
    const int w = static_cast<int>(floorRect.size.width);
    const int h = static_cast<int>(floorRect.size.height);
    const eng::Vec2 centre(floorRect.getMidX(), floorRect.getMidY());
    const char* pictures[] = {"cg_floor1.png", "cg_floor2.png", "cg_floor3.png"};
    eng::RenderTexture** floors[] = {&floor1, &floor2, &floor3};
    for (int i = 0; i < 3; ++i) {
        // A floor that cannot be made leaves its member null. eraser returns on null, so strokes
        // in that sub-step do nothing.
        eng::RenderTexture* floor = w > 0 && h > 0 ? eng::RenderTexture::create(w, h) : nullptr;
        if (!floor) {
            eng::engineLog("CleanGame6: no floor texture for %s (%d x %d)", pictures[i], w, h);
            continue;
        }
        // The picture's top centre on the texture's.
        eng::Sprite* picture = GamePictures::sprite(pictures[i]);
        picture->setAnchorPoint(eng::Vec2(0.5f, 1.f));
        // Pinned by its top, the picture loses its lowest strip, the part below the visible area:
        // with the numbers above, 40 of its 300 fall outside the 260 high texture.
        picture->setPosition(floorRect.size.width / 2.f, floorRect.size.height);
        floor->beginWithClear(0, 0, 0, 0);
        floor->visitNode(picture);
        floor->end();
        floor->setPosition(centre);
        // The third floor gets the highest z and hides the other two, which is why the sub-steps
        // clean floor3 first and floor1 last.
        addChild(floor, i + 1);
        *floors[i] = floor;
    }
    stepIndex = 0;
    // The floors have to exist by now, because sub-step 1 passes floor3 to pollErase.
    startNextStep(true);
    takeTouches();
    return true;
}

// ---- Sub-steps ------------------------------------------------------------------

void CleanGame6::buildSubStep(int n) {
    switch (n) {
        case 1: {
            NQAudio::sound.play("Game2:game2_019");
            eng::Sprite* swab = makeTool("ct_swab.png", kToolZ);
            // The brush is set before the two calls that follow: bringInTool gives it the erasing
            // blend, and addWaterOn places the water at its position.
            setBrush(eng::Vec2(55.f, 88.f), 6.f);
            bringInTool(swab, 0.f, 1.f);
            addWaterOn(swab);
            pollErase(floor3, 0.01f);
            break;
        }
        case 2: {
            // The swab's particles end before it leaves; nothing touches it
            // once it is on its way.
            removeParticleSystem();
            removeFloor(floor3);
            sendOldToolAway();
            SprayBottle::addFile(armatures);
            eng::Armature* can = SprayBottle::create();
            // If the can is missing, bringInTool still runs with null and calls noActionRunning,
            // so the sub-step doesn't wait for a slide that won't come.
            if (can) {
                can->setRotation(-30.f);
                addChild(can, kToolZ);
                useAsTool(can);
                setBrush(eng::Vec2(-30.f, 0.f), 4.f);
            }
            bringInTool(can, 0.5f, 0.5f);
            pollErase(floor2, 0.25f);
            break;
        }
        case 3: {
            removeFloor(floor2);
            NQAudio::sound.play("Game2:game2_020");
            // This must come before makeTool, since it sends away whatever tool points to at that
            // moment.
            sendOldToolAway();
            eng::Sprite* mop = makeTool("ct_mopp.png", kToolZ);
            const eng::Size size = mop->getContentSize();
            setBrush(eng::Vec2(size.width / 2.f, size.height / 2.f), 4.f);
            bringInTool(mop, 0.5f, 0.5f);
            addWaterOn(mop);
            pollErase(floor1, 0.2f);
            break;
        }
        case 4:
            showSuccess();
            break;
        default:
            break;
    }
}

void CleanGame6::bringInTool(eng::Node* node, float delay, float duration) {
    if (!node) {
        noActionRunning();
        return;
    }
    const minigame::Visible v = minigame::visible();
    // With this blend a stamp takes dirt out of the texture; without it the brush picture would be
    // painted onto the floor. Each sub-step sets its own brush, so it is applied again for every
    // tool.
    if (brush) brush->setBlendFunc(kEraseBlend);
    node->setPosition(v.right() + node->boundingBox().size.width, v.middle());
    // A sprite 100 wide slides from right() + 100 to right() - 50, where its right edge meets that
    // of the visible area. From the second tool on, the delay of 0.5 equals the time
    // sendOldToolAway takes, so the new tool sets off as the old one arrives outside.
    moveToolTo(eng::Vec2(v.right() - node->getContentSize().width / 2.f, v.middle()), duration, delay);
    useToolToDrag();
}

void CleanGame6::addWaterOn(eng::Node* node) {
    eng::ParticleSystem* particle = createParticleSystem("gensui.plist", nullptr);
    if (!particle || !node) return;
    // The particles become a child of the tool, so the brush position, which is in the tool's own
    // space, fits them unchanged and they follow each drag.
    particle->setPosition(brush ? brush->getPosition() : eng::Vec2());
    node->addChild(particle, kParticleZ);
}

void CleanGame6::sendOldToolAway() {
    if (!tool) return;
    const minigame::Visible v = minigame::visible();
    sendToolAway(eng::Vec2(v.right() + tool->boundingBox().size.width, v.middle()), 0.5f);
}

// Takes the member by reference so that it is null afterwards. The layer held the texture as its
// child, so a pointer kept past the removal could be stale.
void CleanGame6::removeFloor(eng::RenderTexture*& floor) {
    if (floor) floor->removeFromParentAndCleanup(true);
    floor = nullptr;
}

void CleanGame6::showSuccess() {
    const minigame::Visible v = minigame::visible();
    removeFloor(floor1);
    removeTool();
    setTouchEnabled(false);
    setSuccessOver();
    eng::Sprite* success = GamePictures::sprite("cg_success.png");
    // The anchor near the foot makes the picture swing at its top, like something standing on the
    // ground. As that anchor is put on the lower edge of the visible area, the lowest tenth of the
    // picture lies below it.
    success->setAnchorPoint(eng::Vec2(0.5f, 0.1f));
    success->setPosition(v.right() - 0.6f * success->boundingBox().size.width, v.origin.y);
    addChild(success, kSuccessZ);
    success->runAction(eng::Sequence::create(
        eng::Repeat::create(eng::Sequence::create(eng::RotateTo::create(kWobbleTime, -kWobble),
                                                  eng::RotateTo::create(kWobbleTime, kWobble)),
                            kWobbles),
        eng::CallFunc::create(this, static_cast<void (MiniGameBase::*)()>(&MiniGameBase::gobackMain))));
    if (eng::ParticleSystem* effect = eng::ParticleSystem::create("cleanGameOver.plist")) {
        effect->setAutoRemoveOnFinish(true);
        effect->setPosition(v.centre());
        addChild(effect, kEffectZ);
    }
    NQAudio::sound.play("Common:common_013");
}

// ---- Touches and stamps -----------------------------------------------------------

eng::RenderTexture* CleanGame6::floorOfSubStep() const {
    // The order must match the floors buildSubStep hands to pollErase; otherwise the player would
    // wipe one floor while another is being measured. Outside sub-steps 1 to 3 the null makes a
    // stroke do nothing.
    switch (stepIndex) {
        case 1: return floor3;
        case 2: return floor2;
        case 3: return floor1;
        default: return nullptr;
    }
}

void CleanGame6::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) { eraser(floorOfSubStep(), p0, p1); }

void CleanGame6::eraser(eng::RenderTexture* floor, const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!floor || !brush) return;
    // Sound and spray hang on the stamp loop's callback instead of the touch, so it is the
    // stamping that sets them off.
    StampLoop::stamp(p0, p1, brush, floor, floorRect, [this] { landingStamp(); });
}

void CleanGame6::landingStamp() {
    switch (stepIndex) {
        case 1:
            playParticleSystem();
            NQAudio::sound.play("Game2:game2_011");
            break;
        case 2:
            SprayBottle::spray(tool);
            NQAudio::sound.play("Game2:game2_002");
            break;
        case 3:
            playParticleSystem();
            NQAudio::sound.play("Game2:game2_012");
            break;
        default:
            break;
    }
}

void CleanGame6::releaseTouch(const eng::Vec2&) {
    // Back to rest; no particle or sound stops here.
    if (stepIndex >= 1 && stepIndex <= 3) returnTool();
}

// ---- Heart flow -------------------------------------------------------------------

void CleanGame6::addHeartOverHander() {
    // Passes true just for the change to the success picture. After sub-step 4 nothing follows
    // here, as showSuccess has its own way out.
    if (stepIndex >= 1 && stepIndex <= 3) startNextStep(stepIndex == 3);
}

void CleanGame6::playStepOverSound() {
    if (stepIndex == 1) playPraise();
}

void CleanGame6::transitionInActionOver() {
    if (stepIndex == 4) NQAudio::sound.play("Game2:game2_021");
}
