/*
 * Has the earring assembled in sub-step 1 and polished in sub-step 2, then passes the model on to
 * Makeup2. The assembly and its touches come from JewelAssemblyStep; this class adds the polisher,
 * whose rubbing brings up the shine picture. The model stays the layer's user object throughout
 * and is looked at only in handOver.
 */
#include "games/beauty/Makeup1.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "games/beauty/Makeup2.h"
#include "games/beauty/MakeupPlaces.h"
#include "games/common/HandOver.h"

namespace {

// The four values of a part are its picture, its place on the tray, the scale of its tip and the
// tip's place on the base.
const JewelAssemblyStep::Layout kEarring = {
    "mup_er_part0.png",
    {-10.f, 140.f},
    {
        {"mup_er_part1.png", {200.f, 330.f}, 0.5f, {173.f, 296.f}},
        {"mup_er_part2.png", {310.f, 300.f}, 0.8f, {131.f, 182.f}},
        {"mup_er_part3.png", {230.f, 200.f}, 0.8f, {98.f, 82.f}},
    },
};

}  // namespace

bool Makeup1::init() {
    if (!initStep(false, "mup_bg1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

// The resting places lie a few units off the tips: part 1 has its tip at (173, 296) and rests at
// (176, 292). The default serves part 1.
eng::Vec2 Makeup1::getPartEndPs(int part) const {
    switch (part) {
        case 3: return {101.f, 71.f};
        case 2: return {136.f, 175.f};
        default: return {176.f, 292.f};
    }
}

void Makeup1::buildSubStep(int n) {
    switch (n) {
        case 1:
            buildAssembly(kEarring);
            break;
        case 2:
            buildPolish();
            break;
        default:
            handOver();
            break;
    }
}

void Makeup1::buildPolish() {
    NQAudio::sound.play("Game5:game5_014");
    shine = GamePictures::sprite("mup_er_shine.png");
    shine->setPosition(jewelBase->getPosition() + eng::Vec2(-5.f, 2.f));
    // Starts invisible over the finished earring; the rubbing raises the opacity.
    shine->setOpacity(0);
    addChild(shine, kShineZ);

    const minigame::Visible v = minigame::visible();
    if (tray) {
        tray->stopAllActions();
        tray->runAction(eng::Sequence::create(
            eng::MoveTo::create(0.5f, {v.right() + tray->boundingBox().size.width / 2.f, tray->getPositionY()}),
            eng::RemoveSelf::create()));
        // Forgotten at once, because RemoveSelf takes the tray away when the slide ends.
        tray = nullptr;
    }

    polisher = armatures.create("toolpenping", 0);
    if (!polisher) {
        // Its brush and sparkle would live in it: nothing to polish with.
        eng::engineLog("Makeup1: no polisher; on to the next step without the polish");
        handOver();
        return;
    }
    polisher->setAnchorPoint({0.5f, 0.5f});
    polisher->setScale(kPolisherScale);
    addChild(polisher, kPolisherZ);
    eng::Sprite* point = GamePictures::sprite("comm_brush.png");
    point->setVisible(false);
    // The polisher's own 0.7 applies as well, so the brush works at 2.5 x 0.7 = 1.75.
    point->setScale(kBrushScale);
    point->setPosition(kBrushOnPolisher);
    polisher->addChild(point);
    useAsTool(polisher, point);
    slideToolUp(makeup::toolRest(), 0.5f, 0.5f);
    addToolParticle("gensui.plist");
    useToolToRub(shine, shine, false);
}

// Without a model there is nothing for Makeup2 to show, so the game goes back to the main scene.
void Makeup1::handOver() {
    auto* model = dynamic_cast<DressupModel*>(getUserObject());
    if (!model) {
        eng::engineLog("Makeup1: no make-up model to hand on");
        gobackMain();
        return;
    }
    HandOver::to<Makeup2>(this, [model](Makeup2* next) { next->setModelAndShow(model); });
}

bool Makeup1::claimTouch(const eng::Vec2& at) {
    if (stepIndex != 2) return JewelAssemblyStep::claimTouch(at);
    if (!polisher || !JewelAssemblyStep::claimTouch(at)) return false;
    polisher->getAnimation()->playByIndex(1);
    NQAudio::sound.play("Game5:game5_005");
    return true;
}

void Makeup1::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex != 2 || !shine) return;
    const int before = shine->getOpacity();
    rubRender(p0, p1);
    // Compares the opacity around the rub, so the sparkle plays just for moves that changed the
    // shine.
    if (shine->getOpacity() != before) playParticleSystem();
    if (shine->boundingBox().containsPoint(p1)) NQAudio::sound.play("Game5:game5_005");
}

void Makeup1::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex != 2) {
        JewelAssemblyStep::releaseTouch(delta);
        return;
    }
    // The sparkle runs out by itself.
    if (polisher) polisher->getAnimation()->playByIndex(0);
    returnTool();
}

void Makeup1::playStepOverSound() {
    if (stepIndex == 2) playPraise();
}

void Makeup1::addHeartOverHander() {
    if (stepIndex == 1) {
        // Three parts bring three hearts, so the step goes on when the countdown of targets is
        // done.
        if (countTargetDown()) startNextStep(false);
    } else if (stepIndex == 2) {
        startNextStep(false);
    }
}
