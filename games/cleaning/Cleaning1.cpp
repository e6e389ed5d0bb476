/*
 * Plays five sub-steps on one layer: shampoo painted on a hand, lather painted on the small face's
 * hair, a rinse that brings out the washed hair, a towel and the acne on the enlarged face. The
 * first three go through the shared tool and brush, while the last two are taps, caught in
 * claimTouch for the towel and in releaseTouch for the acne. Each sub-step relies on what earlier
 * ones left behind, such as hair, washedHair and the tool, so the order is fixed. The acne spots
 * arrive as the layer's user object and go on to Cleaning2 in the same way.
 */
#include "games/cleaning/Cleaning1.h"

#include <algorithm>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/AcneSpots.h"
#include "games/cleaning/Cleaning2.h"
#include "games/cleaning/FaceModel.h"
#include "games/common/HandOver.h"

namespace {

constexpr int kToolZ = 88;
constexpr const char* kWater = "Game6:game6_005";

}  // namespace

bool Cleaning1::init() {
    if (!initStep(false, "comm_bg_fuzzy1.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

eng::Sprite* Cleaning1::addOneAcne2Model(eng::Node* spot, int mode) {
    // The fronts are fully opaque here, unlike the faint ones Cleaning draws from the same spots.
    return AcneSpots::addToModel(model, spot, mode, 255);
}

void Cleaning1::buildSubStep(int n) {
    switch (n) {
        case 1:
            startShampoo();
            break;
        case 2:
            startLather();
            break;
        case 3:
            startRinse();
            break;
        case 4:
            startTowel();
            break;
        case 5:
            startAcne();
            break;
        default:
            handOver();
            break;
    }
}

// ---- Washing --------------------------------------------------------------------

void Cleaning1::startShampoo() {
    eng::Vec2 paintAt;
    // addHand also fills in paintAt, so the hand has to be made before the shampoo shape is
    // placed.
    hand = FaceModel::addHand(this, paintAt);
    paintToShape("ct_shampoo.png", this, paintAt, 2);
    makeTool("ct_shampooBottle.png", kToolZ);
    slideToolIn(1.f);
    setBrush({37.f, 12.f}, 2.f);
    addToolParticle("gensui.plist");
    useToolToPaint("Game6:game6_003", true);
    pollShape(0.1f);
}

void Cleaning1::startLather() {
    // The shampoo's shape and texture are given up before paintToShape sets up those of the froth;
    // startRinse does the same with the froth's.
    releaseShapeSet();
    removePaintTexture();
    if (hand) hand->removeFromParentAndCleanup(true);
    hand = nullptr;
    removeParticleSystem();

    model = FaceModel::addSmall(this, 1, armatures);
    for (eng::Node* spot : AcneSpots::of(getUserObject(), "Cleaning1")) addOneAcne2Model(spot, AcneSpots::kSmall);
    const eng::Rect box = model->boundingBox();
    hair = GamePictures::sprite("c_ori_hair_small.png");
    hair->setPosition(box.getMidX() + 3.5f, box.getMaxY() - 250.f);
    addChild(hair, 2);
    // The froth is laid on the hair's own position, so the hair must be placed first. Its z of 8
    // keeps it above the hair at 2.
    paintToShape("c_shampooFroth_samll.png", this, hair->getPosition(), 8);

    // The bottle's node is kept and just gets a new picture, so tool stays the same object through
    // the washing.
    setToolPicture("ct_sHand.png");
    slideToolIn(1.f);
    setBrush({84.f, 190.f}, 3.f);
    addToolParticle("bubble_xitoufa.plist");
    useToolToPaint("Game6:game6_004", true);
    pollShape(0.2f);
}

void Cleaning1::startRinse() {
    const minigame::Visible v = minigame::visible();
    releaseShapeSet();
    // The painted froth, with any gaps the player left, is replaced by the whole froth picture,
    // which can be a child of the hair.
    removePaintTexture();
    // The froth fades with the hair.
    eng::Sprite* froth = GamePictures::sprite("c_shampooFroth_samll.png");
    const eng::Size hairSize = hair->boundingBox().size;
    froth->setPosition(hairSize.width * 0.5f, hairSize.height * 0.5f);
    hair->addChild(froth, 1);
    const eng::Rect box = model->boundingBox();
    washedHair = GamePictures::sprite("c_washed_hair_small.png");
    washedHair->setPosition(box.getMidX() - 19.5f, box.getMaxY() - 273.f);
    // Starts unseen over the old hair; useToolToRub gets both pictures and works the change
    // between them.
    washedHair->setOpacity(0);
    addChild(washedHair, 5);

    // The cock's rest is taken with the hand's width, as it leaves.
    const float w = tool->boundingBox().size.width;
    tool->stopAllActions();
    // The hand leaves to the right, turns into the water cock out of sight and comes in from the
    // top left. The callback sets a new position in mid-sequence, which works because the last
    // move takes its start from where the tool is when that move begins.
    runToolMove(tool, eng::Sequence::create(
                          eng::MoveTo::create(0.5f, {v.right() + w, v.middle() + v.size.height * 0.25f}),
                          eng::CallFunc::create(this, &Cleaning1::changeToWaterCock),
                          eng::MoveTo::create(0.5f, {v.origin.x + w * 0.5f + 50.f, v.top() - 40.f})));
    addToolParticle("water4shower.plist", {7.f, -185.f});
    NQAudio::sound.play("Game6:game6_015");
    useToolToRub(hair, washedHair);
    holdSound(kWater, true);
}

// Runs while the tool is outside the right edge, so neither the new picture nor the jump to above
// the visible area is seen. The brush is centred under the cock: for a cock 80 wide and a brush 40
// high it goes to (40, -10). With the visible area starting at x 0, that cock rests at x 40 + 50 =
// 90.
void Cleaning1::changeToWaterCock() {
    const minigame::Visible v = minigame::visible();
    setToolPicture("ct_waterCock.png");
    const eng::Size size = tool->boundingBox().size;
    tool->setPosition(v.origin.x + size.width * 0.5f + 50.f, v.top() + size.height);
    brush->setPosition(size.width * 0.5f, -brush->boundingBox().size.height * 0.25f);
    // A release returns it by its own width.
    toolRest = {v.origin.x + size.width * 0.5f + 50.f, v.top() - 40.f};
}

// ---- The towel ------------------------------------------------------------------

void Cleaning1::startTowel() {
    removeParticleSystem();
    // The towel takes taps at once, also while it slides in.
    noActionRunning();
    if (tool) {
        tool->stopAllActions();
        // The tool is hidden and not removed, so the pointer stays valid.
        tool->setVisible(false);
    }
    targetsLeft = AcneSpots::kCount;
    towel = GamePictures::sprite("c_towel_small.png");
    const eng::Rect box = model->boundingBox();
    const float h = towel->boundingBox().size.height;
    towel->setPosition(box.getMidX(), box.getMaxY() + h * 1.2f);
    addChild(towel, kToolZ);
    // With the face's top at 700 and a towel 100 high, it waits at 820 for half a second and drops
    // to 720. The easing carries it a little too far and lets it spring back.
    towel->runAction(eng::Sequence::create(
        eng::DelayTime::create(0.5f),
        eng::EaseBackOut::create(eng::MoveTo::create(0.5f, {box.getMidX(), box.getMaxY() + h * 0.2f}))));
    NQAudio::sound.play("Game6:game6_016");
}

bool Cleaning1::tapTowel(const eng::Vec2& at) {
    // washedHair doubles as the mark that the towel is still to be tapped. It is cleared below, so
    // a second tap finds null and brings no second heart.
    if (!washedHair || !towel || !towel->boundingBox().containsPoint(at)) return false;
    NQAudio::sound.play("Game6:game6_026");
    NQAudio::sound.play("Game6:game6_027");
    // Its slide must not carry the wrapped towel off the hair.
    towel->stopAllActions();
    GamePictures::setWhole(towel, "c_warp_towel_small.png");
    // The place is given on the face, but the towel is a child of the layer, hence the conversion.
    towel->setPosition(model->convertToWorldSpace({242.f, 756.f}));
    if (eng::ParticleSystem* sparkle = createParticleSystem("done02.plist", nullptr)) {
        sparkle->setPosition(model->getPosition());
        addChild(sparkle, 8);
        playParticleSystem();
    }
    washedHair->removeFromParentAndCleanup(true);
    washedHair = nullptr;
    addHeartAction(at, 1.5f);
    return true;
}

// ---- The acne ---------------------------------------------------------------------

void Cleaning1::removeSmallFace() {
    // Walks over the addresses of the members, so that each is null afterwards and startAcne can
    // fill model and background anew.
    for (eng::Sprite** picture : {&model, &towel, &background}) {
        if (*picture) (*picture)->removeFromParentAndCleanup(true);
        *picture = nullptr;
    }
}

void Cleaning1::startAcne() {
    removeSmallFace();
    noActionRunning();
    model = FaceModel::addEnlarged(this, background);
    eng::Sprite* wrapped = GamePictures::sprite("c_warp_towel_big.png");
    wrapped->setPosition(model->convertToWorldSpace({471.f, 1483.f}));
    addChild(wrapped, 2);
    acneFronts.clear();
    for (eng::Node* spot : AcneSpots::of(getUserObject(), "Cleaning1"))
        acneFronts.push_back(addOneAcne2Model(spot, AcneSpots::kEnlarged));
    // Counts the fronts really put on the face, so the number of hearts awaited matches the number
    // of spots that can be popped.
    targetsLeft = static_cast<int>(acneFronts.size());
    if (acneFronts.empty()) {
        startNextStep(false);  // nothing to pop; the layer is gone after this
        return;
    }
    setAcneHintArrow(1);
}

void Cleaning1::setAcneHintArrow(int n) {
    // The empty check also protects the size() - 1 below, which would wrap round to a huge index.
    if (acneFronts.empty() || !model) return;
    if (hintArrow) hintArrow->removeFromParentAndCleanup(true);
    hintArrow = nullptr;
    // n counts from 1, and a number out of range means the last spot. With a kCount of 6, n = 9
    // gives index 5; if there were just four fronts, the next line would bring that down to 3.
    std::size_t i = n >= 1 && n <= AcneSpots::kCount ? static_cast<std::size_t>(n - 1) : AcneSpots::kCount - 1;
    i = std::min(i, acneFronts.size() - 1);
    eng::Sprite* arrow = GamePictures::sprite("ct_arrow.png");
    arrow->setRotation(-45.f);
    const float w = arrow->boundingBox().size.width;
    // The offset is added in the face's space before converting. For an arrow 40 wide it is (-5,
    // 57), so a spot at (200, 300) gets its arrow at (195, 357).
    arrow->setPosition(model->convertToWorldSpace(acneFronts[i]->getPosition() + eng::Vec2(15.f - w * 0.5f, 57.f)));
    addChild(arrow, 100);
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::ScaleTo::create(0.3f, 1.1f), eng::ScaleTo::create(0.3f, 1.f))));
    hintArrow = arrow;
}

void Cleaning1::dealOneAcne(eng::Sprite* front, const eng::Vec2& point) {
    // An unseen front counts as popped already, so it can't bring a second heart.
    if (!front || !model || !front->isVisible()) return;
    // Twice the box, centred on its lower-left corner.
    const eng::Rect box = front->boundingBox();
    // A box at (100, 200) of 30 by 20 becomes one at (70, 180) of 60 by 40, covering x 70 to 130
    // and y 180 to 220. The box is in the face's space, so the touch is converted into it before
    // the test.
    const eng::Rect hit(box.origin.x - box.size.width, box.origin.y - box.size.height, box.size.width * 2.f,
                        box.size.height * 2.f);
    if (!hit.containsPoint(model->convertToNodeSpace(point))) return;
    front->setVisible(false);
    NQAudio::sound.play("Game6:game6_006");
    addHeartAction(point, 1.f);
    // The arrow goes to the first spot still showing, whichever one was popped. The index counts
    // from 0 and setAcneHintArrow from 1, hence the + 1.
    for (std::size_t i = 0; i < acneFronts.size(); ++i) {
        if (acneFronts[i]->isVisible()) {
            setAcneHintArrow(static_cast<int>(i) + 1);
            break;
        }
    }
}

void Cleaning1::handOver() {
    eng::Ref* spots = getUserObject();
    HandOver::to<Cleaning2>(this, [spots](Cleaning2* next) { next->setUserObject(spots); });
}

// ---- Touches ------------------------------------------------------------------------

bool Cleaning1::claimTouch(const eng::Vec2& at) {
    // The towel acts as soon as it is touched and returns false, so no drag begins. The acne
    // sub-step claims every touch, wherever it lands, because its work is done on release. At the
    // rinse the base class decides first, so a touch it turns down starts no water.
    switch (stepIndex) {
        case 3:
            if (!StepLayer::claimTouch(at)) return false;
            // A new water loop on every touch of the cock.
            NQAudio::sound.play(kWater);
            return true;
        case 4:
            tapTowel(at);
            return false;
        case 5:
            return true;
        default:
            return StepLayer::claimTouch(at);
    }
}

void Cleaning1::releaseTouch(const eng::Vec2& delta) {
    if (stepIndex != 5) {
        StepLayer::releaseTouch(delta);
        return;
    }
    // One tap pops every acne whose hit rectangle holds it.
    const std::vector<eng::Sprite*> fronts = acneFronts;
    // The loop walks a copy, so a change to acneFronts during these calls would not disturb it.
    for (eng::Sprite* front : fronts) dealOneAcne(front, touchLocation);
}

// ---- Heart flow ---------------------------------------------------------------------

void Cleaning1::pollPassed() {
    // The shampoo ends with its particles stopped and a heart at the brush; the other sub-steps
    // keep the base class's way.
    if (stepIndex != 1) {
        StepLayer::pollPassed();
        return;
    }
    stopParticleSystem();
    addHeartAction(brushWorldPosition(), 1.2f);
}

// With six spots the hearts find 6, 5, 4, 3, 2 and 1 left, so the third and the fifth are praised.
void Cleaning1::playStepOverSound() {
    // At the acne, counted before this heart's own decrement.
    if (stepIndex == 1 || stepIndex == 4 || (stepIndex == 5 && (targetsLeft == 4 || targetsLeft == 2))) playPraise();
}

void Cleaning1::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
        case 4:
            startNextStep(true);
            break;
        case 2:
        case 3:
            // The leaving sub-step's water and particle end with it.
            startNextStep(false);
            break;
        case 5:
            // Each popped spot brings its own heart, and just the last one goes on, to the
            // hand-over in buildSubStep's default case.
            if (countTargetDown()) startNextStep(true);
            break;
        default:
            break;
    }
}

void Cleaning1::transitionInActionOver() {
    if (stepIndex == 1) NQAudio::sound.play("Game6:game6_013");
    else if (stepIndex == 2) NQAudio::sound.play("Game6:game6_014");
}
