/*
 * Runs a manicure on one hand as a chain of sub-steps: clipping, buffing, colouring, nail
 * patterns, rings, bracelet charms, a hand pattern, a shine spray and the success show. Each
 * builder puts away what the one before it left, then sets up its own tool or panel, so the
 * sub-steps depend on running in order. Hearts drive progress: finished work adds a heart, and
 * addHeartOverHander then counts down targetsLeft, starts the next sub-step or offers the manual
 * button. The hand lives through all of it, and most positions are measured from its size.
 */
#include "games/beauty/NailSalon.h"

#include <algorithm>
#include <cstdint>

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "frame/ColorsDragSprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "games/common/ShapePaint.h"
#include "frame/PatternDragSprite.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/beauty/NailSalon1.h"

namespace {

eng::Size sizeOf(const eng::Node* node) { return node->boundingBox().size; }

}  // namespace

bool NailSalon::init() {
    if (!initStep(true, "ns_bg.jpg", "BGM:fingernail")) return false;
    const minigame::Visible v = minigame::visible();
    // The hand has to exist before startNextStep, since the first builder measures it and attaches
    // nails to it.
    hand = DressupModel::createWithStageType(kStageHand);
    if (!hand) {
        eng::engineLog("NailSalon: the hand cannot be made");
        return false;
    }
    const eng::Size h = sizeOf(hand);
    hand->setPosition(v.centreX(), h.height / 2.f + 0.5f);
    addChild(hand, kHandZ);
    // Above the painted nails for the whole manicure.
    eng::Sprite* nailShine = GamePictures::sprite("ns_nailshine.png");
    nailShine->setPosition(h.width / 2.f + 6.f, h.height - sizeOf(nailShine).height / 2.f - 9.f);
    hand->addChild(nailShine, kNailShineZ);
    startNextStep(false);
    takeTouches(kPanelHostTouchPriority);
    return true;
}

eng::Node* NailSalon::nails() const { return hand; }

void NailSalon::buildSubStep(int n) {
    switch (n) {
        case 1: clip(); break;
        case 2: buffNails(); break;
        case 3: colourNails(); break;
        case 4: patternNails(); break;
        case 5: rings(); break;
        case 6: charms(); break;
        case 7:
            // patternHand does not put the charm panel away itself, so it is done here. The ring
            // panel is removed inside charms instead.
            removeStagePanel();
            patternHand();
            break;
        case 8: sprayShine(); break;
        // Any number past 8 ends up here, so the ninth sub-step is the success show.
        default: successShow(); break;
    }
}

void NailSalon::clip() {
    const minigame::Visible v = minigame::visible();
    const eng::Size h = sizeOf(hand);
    // Each nail sits at a fraction of the hand's size plus a small correction in points. On a hand
    // 520 wide and 800 high the thumb goes to x 520 / 13 = 40 and y 800 / 1.6 + 4 = 504. A new
    // hand picture would need these corrections matched again.
    addRoughNail("ns_thumb_bad.png", {h.width / 13.f, h.height / 1.6f + 4.f});
    addRoughNail("ns_index_bad.png", {h.width / 4.3f - 18.f, h.height / 1.1f - 19.f});
    addRoughNail("ns_middle_bad.png", {h.width / 2.2f - 3.f, h.height - 29.f});
    addRoughNail("ns_ring_bad.png", {h.width / 1.4f + 12.f, h.height / 1.1f + 1.f});
    addRoughNail("ns_little_bad.png", {h.width / 1.1f + 18.f, h.height / 1.3f + 16.f});
    const eng::Size p = pictureSize("ns_naillong.png");
    // Keeps the upper edge of the long nails 4 points below the top of the hand: with a hand 800
    // high and a picture 200 high, the centre is at 696 and the edge at 796.
    const eng::Vec2 tips(h.width / 2.f + 4.f, h.height - p.height / 2.f - 4.f);
    if (!eraseOnModel(hand, "ns_naillong.png", tips, kLongNailZ))
        return passOver("the long nails");
    if (!makeClipper()) return passOver("the clipper");
    // The width is read once the clipper exists, so that the slide can begin one tool width
    // outside the left edge. The other builders keep the same order.
    const float w = toolWidth();
    const float y = v.top() - v.size.height / 4.7f;
    slideTool({v.origin.x - w, y}, {v.origin.x + v.size.width / 4.f, y}, 0.7f);
    clipWith(0.007f, "Game1:game1_001");
}

void NailSalon::buffNails() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    removeEraseTexture();
    // The clipper is sent off before makeBuffer sets up the next tool.
    sendToolBack();
    makeBuffer();
    const float w = toolWidth();
    const float y = v.top() - v.size.height / 4.7f;
    slideTool({v.origin.x - w, y}, {v.origin.x + v.size.width / 4.f, y}, 0.5f, 0.5f);
    // One for each rough nail added in clip. The countdown in addHeartOverHander leaves this
    // sub-step at zero, so the two numbers must agree.
    targetsLeft = 5;
    Buffing rule;
    rule.fadePerStep = 4.f;
    rule.bufferOverNail = true;
    rule.sound = "Game1:game1_002";
    rule.logOpacity = true;
    rule.nailLeaves = true;
    buffWith(rule);
}

void NailSalon::colourNails() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    releaseRoughNails(false);
    sendToolBack();
    NQAudio::sound.play("Game1:game1_005");
    const eng::Size h = sizeOf(hand);
    const eng::Size p = pictureSize("ns_nailClip.png");
    // The same offsets as the nail shine in init, 6 to the right and 9 below the top, so the
    // colour lies under the shine. Move both together.
    const eng::Vec2 nailsAt(h.width / 2.f + 6.f, h.height - p.height / 2.f - 9.f);
    if (!paintOnModel(hand, "ns_nailClip.png", ShapePaint::kColourMask, nailsAt, 4))
        return passOver("the nail mask");
    if (!openColorPanel()) return passOver("the colour panel");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.5f, 0.5f);
    colourWith(0.01f, "Game1:game1_003");
}

void NailSalon::patternNails() {
    const minigame::Visible v = minigame::visible();
    releaseShapeSet();
    removeColourPanel();
    NQAudio::sound.play("Game1:game1_006");
    // The panel is opened first because the default pattern file is asked of it below.
    if (!openPatternPanel(kPatternNail)) return passOver("the pattern panel");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.75f);
    const eng::Size h = sizeOf(hand);
    eng::Sprite* pattern = GamePictures::sprite(patternPanel->getDeafultPatternFile());
    const eng::Size p = sizeOf(pattern);
    if (!patternSetUp(pattern, {h.width / 2.f + 6.5f, h.height - p.height / 2.f - 8.f}, 9))
        return passOver("the nail pattern");
    patternWith(0.004f, "Game1:game1_003", 13);
}

// ---- The jewellery ----------------------------------------------------------

void NailSalon::rings() {
    // Puts the nail pattern work away before the jewellery begins, as no drawing tool is used with
    // the stage panel.
    endPatterns();
    NQAudio::sound.play("Game1:game1_007");
    addTip(1, {50, 510});
    addTip(1, {222, 800});
    // Matches the two tips above. Both have type 1, so any ring fits either place.
    targetsLeft = 2;
    openStagePanel(kStageNailRings);
}

void NailSalon::charms() {
    removeStagePanel();
    NQAudio::sound.play("Game1:game1_011");
    const float hw = sizeOf(hand).width;
    bracelet = GamePictures::sprite("ns_bracelet.png");
    const float bh = sizeOf(bracelet).height;
    eng::Sprite* charm = GamePictures::sprite("spo_10_35.png");
    charm->setPosition(60, 40);
    bracelet->addChild(charm, 13);
    bracelet->setPosition(hw / 2 + 20, -bh);
    hand->addChild(bracelet, kBraceletZ);
    // The bracelet rises from below the hand: with a height of 100 it goes from y -100 to y 210.
    // The tips below are children of the hand, so they stand at their final places while it is
    // still moving.
    runToolMove(bracelet, eng::MoveTo::create(0.7f, {hw / 2 + 20, 2 * bh + 10}));
    addTip(1, {164, 193});
    addTip(2, {273, 196});
    addTip(3, {329, 194});
    // One charm for each of the three tips. Each tip has its own type, so a charm fits just one
    // place.
    targetsLeft = 3;
    openStagePanel(kStageBraceletCharms);
}

bool NailSalon::openStagePanel(StageType stage) {
    stagePanel = StagepropOption::create();
    if (!stagePanel) {
        // Nothing to choose from: the player goes on at once.
        eng::engineLog("NailSalon: no stage-prop panel for sub-step %d; it is passed over", stepIndex);
        setManualNextStepVisible(true, false);
        return false;
    }
    stagePanel->setup(stage, this);
    // The panel is added now, but showWithAction waits for transitionInActionOver, when the
    // transition has ended.
    addChild(stagePanel, kStagePanelZ);
    return true;
}

void NailSalon::removeStagePanel() {
    if (stagePanel) stagePanel->removeFromParentAndCleanup(true);
    stagePanel = nullptr;
}

void NailSalon::addTip(int type, const eng::Vec2& at) {
    eng::Sprite* tip = createTip(1.f, true);
    tip->setPosition(at);
    // The number tells the tip apart from the hand's other sprites and says which items may fill
    // it; tips() finds it by this mark.
    tip->setUserObject(eng::Integer::create(type));
    hand->addChild(tip, kTipZ);
}

// Gives -1 for null, for a node without an Integer mark and for a number outside 1 to 3, so
// callers can test for a value above zero.
int NailSalon::tipTypeOf(const eng::Node* tip) {
    const auto* type = tip ? dynamic_cast<const eng::Integer*>(tip->getUserObject()) : nullptr;
    return type && type->value() >= 1 && type->value() <= 3 ? type->value() : -1;
}

// Returns a separate list, so a caller may remove a tip from the hand without disturbing its own
// loop.
std::vector<eng::Sprite*> NailSalon::tips() const {
    std::vector<eng::Sprite*> out;
    if (!hand) return out;
    for (eng::Node* child : hand->getChildren())
        if (auto* tip = dynamic_cast<eng::Sprite*>(child); tip && tipTypeOf(tip) > 0) out.push_back(tip);
    return out;
}

// Rings all map to type 1. For charms the index picks the place: 0, 1 and 6 to 18 give type 1,
// then 2, 3 and 19 to 31 give type 2, and the rest give type 3. So charm 20 belongs to the second
// tip and charm 4 to the third.
int NailSalon::getTipTypeBySelectedIdx(int index) const {
    if (stepIndex == 5) return 1;
    if (stepIndex != 6) return -1;
    if (index <= 1 || (index >= 6 && index <= 18)) return 1;
    if (index == 2 || index == 3 || (index >= 19 && index <= 31)) return 2;
    return 3;
}

// Charms hang on the bracelet and move with it; rings sit directly on the hand. The result can be
// null, which the callers check.
eng::Node* NailSalon::itemsOn() const { return stepIndex == 6 ? static_cast<eng::Node*>(bracelet) : hand; }

// Returns the first match in child order, or null. An item whose index equals notIndex is skipped,
// so callers pass -1 to skip none. meets is a world rectangle, and the item's box is converted
// from its parent's space before the two are compared.
StagepropSprite* NailSalon::placedItem(StagepropType kind, int type, const eng::Rect* meets, int notIndex) const {
    eng::Node* on = itemsOn();
    if (!on) return nullptr;
    for (eng::Node* child : on->getChildren()) {
        auto* item = dynamic_cast<StagepropSprite*>(child);
        if (!item || item->kind != kind || item->tipType != type || item->index == notIndex) continue;
        if (meets && !on->nodeToWorldTransform().apply(item->boundingBox()).intersectsRect(*meets)) continue;
        return item;
    }
    return nullptr;
}

void NailSalon::fillTip(eng::Sprite* tip, StagepropType kind, int index, int type) {
    StagepropSprite* item = StagepropSprite::createStagepropSprite(kind, index);
    eng::Node* on = itemsOn();
    // If the item cannot be made, the tip stays, so the place can still be filled later.
    if (!item || !on) return;
    item->tipType = type;
    const eng::Vec2 at = tip->getPosition();
    if (stepIndex == 6) {
        // The tip's position is in hand space, but the charm's parent is the bracelet, so the
        // point goes through world space.
        item->setPosition(on->convertToNodeSpace(hand->convertToWorldSpace(at)));
        on->addChild(item, type == 2 ? kItemZ + 1 : kItemZ);
    } else {
        item->setPosition(at);
        on->addChild(item, kItemZ);
    }
    // The tip may be destroyed here, so its position was read earlier, and both callers return
    // right after this method.
    tip->removeFromParentAndCleanup(true);
    playStageproChangeEffect(item);
    // This heart is what counts the filled place down in addHeartOverHander. Changing an item
    // already placed adds no heart, so swapping cannot finish the sub-step early.
    addHeartAction(on->convertToWorldSpace(item->getPosition()), 1.f);
}

void NailSalon::stageproSelected(StagepropType kind, int index) {
    if (stepIndex != 5 && stepIndex != 6) return;
    const int type = getTipTypeBySelectedIdx(index);
    // Found first: the fill changes the hand's children.
    for (eng::Sprite* tip : tips()) {
        if (tipTypeOf(tip) != type) continue;
        fillTip(tip, kind, index, type);
        return;
    }
    // With no free tip left, an item of another index is changed first: with rings 2 and 5 on the
    // hand, choosing 5 changes ring 2. If none differs, the second search takes the first item and
    // the effect simply plays again.
    StagepropSprite* item = placedItem(kind, type, nullptr, index);
    if (!item) item = placedItem(kind, type, nullptr, -1);
    if (!item) return;
    item->updateStagepropTexture(index);
    playStageproChangeEffect(item);
}

void NailSalon::stageproDragStart(StagepropType, int index) {
    const int type = getTipTypeBySelectedIdx(index);
    // While an item is dragged, just the tips that can take it remain visible. stageproDraged
    // shows them all again.
    for (eng::Sprite* tip : tips()) tip->setVisible(tipTypeOf(tip) == type);
}

void NailSalon::stageproDraged(StagepropType kind, int index, const eng::Rect& dropRect) {
    // Done before the sub-step check, so the tips hidden at drag start come back wherever the drag
    // ends.
    for (eng::Sprite* tip : tips()) tip->setVisible(true);
    if (stepIndex != 5 && stepIndex != 6) return;
    const int type = getTipTypeBySelectedIdx(index);
    for (eng::Sprite* tip : tips()) {
        // The drop rectangle is in world space and the tip's box in hand space, so the box is
        // converted first. Empty places win over items already worn.
        if (tipTypeOf(tip) != type || !hand->nodeToWorldTransform().apply(tip->boundingBox()).intersectsRect(dropRect))
            continue;
        fillTip(tip, kind, index, type);
        return;
    }
    if (StagepropSprite* item = placedItem(kind, type, &dropRect, -1)) {
        item->updateStagepropTexture(index);
        playStageproChangeEffect(item);
    }
}

// Keeps at most one sparkle found by its tag on the item. While one is still active, a new change
// plays the sound alone.
void NailSalon::playStageproChangeEffect(StagepropSprite* item) {
    if (!item) return;
    auto* running = dynamic_cast<eng::ParticleSystem*>(item->getChildByTag(kItemSparkle));
    if (running && !running->isActive()) {
        // A finished one still fading out would hide the next under its tag.
        running->removeFromParentAndCleanup(true);
        running = nullptr;
    }
    if (!running) {
        if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create("nail.plist")) {
            sparkle->setAutoRemoveOnFinish(true);
            const eng::Size size = item->boundingBox().size;
            sparkle->setPosition(size.width / 2, size.height / 2);
            item->addChild(sparkle, kItemSparkle);
            // The lookup above depends on this tag; without it each change would stack another
            // sparkle.
            sparkle->setTag(kItemSparkle);
        }
    }
    NQAudio::sound.play("Common:common_012");
}

void NailSalon::patternHand() {
    const minigame::Visible v = minigame::visible();
    NQAudio::sound.play("Game1:game1_012");
    if (!openPatternPanel(kPatternHand)) return passOver("the pattern panel");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.75f);
    const eng::Size h = sizeOf(hand);
    eng::Sprite* pattern = GamePictures::sprite(patternPanel->getDeafultPatternFile());
    // The pattern sits a little below the hand's middle: for a height of 840 it is at y 400, where
    // half would be 420.
    if (!patternSetUp(pattern, {h.width / 2.f, h.height / 2.1f}, 9)) return passOver("the hand pattern");
    if (eng::ParticleSystem* dust = createParticleSystem("gensui.plist", nullptr)) {
        dust->setPosition(patternBrush->getPaint()->getPosition());
        // The dust is a child of the brush, placed at its paint, so it follows every drag.
        // patternBrush is used only after patternSetUp has succeeded.
        patternBrush->addChild(dust, kParticleZ);
    }
    patternWith(0.03f, "Game1:game1_003", -1);
}

void NailSalon::sprayShine() {
    const minigame::Visible v = minigame::visible();
    endPatterns();
    NQAudio::sound.play("Game1:game1_008");
    const eng::Size h = sizeOf(hand);
    shine = GamePictures::sprite("ns_shine.png");
    shine->setPosition(h.width / 2.f + 6.f, h.height / 2.2f);
    // Starts invisible; sprayMove raises the opacity as the player sprays.
    shine->setOpacity(0);
    // The finale finds the shine by this mark.
    shine->setUserObject(eng::Integer::create(kShineMark));
    hand->addChild(shine, kShineZ);
    spray_ = armatures.create("toolpenping", 0);
    if (!spray_) return passOver("the spray");
    spray_->setAnchorPoint({0.5f, 0.5f});
    spray_->setScale(0.7f);
    addChild(spray_, kToolZ);
    // Only a working point: it marks where the spray lands.
    eng::Sprite* mark = GamePictures::sprite("comm_brush.png");
    mark->setVisible(false);
    mark->setScale(2.5f);
    mark->setBlendFunc(kEraseBlend);
    mark->setPosition(-70.f, -100.f);
    spray_->addChild(mark);
    useAsTool(spray_, mark);
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    // Unlike the other tools, the spray enters from the right. With the right edge at 640 and a
    // width of 200 it slides from x 840 to x 540.
    slideTool({v.right() + w, y}, {v.right() - w / 2.f, y}, 0.5f, 0.5f);
    addToolParticle("gensui.plist");
    useToolToDrag();
}

void NailSalon::successShow() {
    const minigame::Visible v = minigame::visible();
    removeTool();
    // removeTool takes the spray with it, so the pointer is cleared to keep the touch handlers
    // from using it.
    spray_ = nullptr;
    NQAudio::sound.play("Game1:game1_010");
    const float hh = sizeOf(hand).height;
    SuccessShow show;
    show.model = hand;
    show.modelFrom = {v.centreX(), -hh};
    show.modelTo = {v.centreX(), hh / 2.f - 10.f};
    show.effectFile = "success1.plist";
    show.effectAtCentre = true;
    show.effectZ = 0;
    // RotateTo takes absolute angles: the hand leans to 7 degrees, swings to -7 and comes back
    // upright.
    show.celebration = {eng::RotateTo::create(1.f, 7.f), eng::RotateTo::create(1.f, -7.f),
                        eng::RotateTo::create(0.5f, 0.f)};
    show.then = eng::callFuncSelector(&NailSalon::gotoNextStep);
    StepLayer::showSuccess(show);
}

void NailSalon::gotoNextStep() { handOverTo<NailSalon1>(); }

// ---- The spray --------------------------------------------------------------

bool NailSalon::claimTouch(const eng::Vec2& at) {
    if (!NailStep::claimTouch(at)) return false;
    // Animation 1 runs while the spray is held, and releaseTouch sets it back to 0. Both check
    // that the spray is still the current tool.
    if (stepIndex == 8 && spray_ && tool == spray_) {
        spray_->getAnimation()->playByIndex(1);
        NQAudio::sound.play("Game1:game1_013");
    }
    return true;
}

void NailSalon::toolMoved(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (stepIndex == 8) sprayMove(p0, p1);
    else NailStep::toolMoved(p0, p1);
}

void NailSalon::releaseTouch(const eng::Vec2& delta) {
    // The last tool bypasses the base class on release: the spray just stops and goes back to its
    // rest.
    if (stepIndex != 8) return NailStep::releaseTouch(delta);
    if (spray_ && tool == spray_) spray_->getAnimation()->playByIndex(0);
    returnTool();
}

void NailSalon::sprayMove(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!shine) return;
    const float steps = p0.distance(p1) / kUnitsPerStep;
    const eng::Rect box = shine->boundingBox();
    // The shine's box is in hand space, so both ends of the move are converted before they are
    // tested.
    const eng::Vec2 before = hand->convertToNodeSpace(p0);
    const eng::Vec2 after = hand->convertToNodeSpace(p1);
    // A move shorter than one step adds nothing. The opacity test makes the finishing heart appear
    // once, since nothing more is added at 255.
    if (steps >= 1.f && shine->getOpacity() < 255 && (box.containsPoint(before) || box.containsPoint(after))) {
        playParticleSystem();
        // From 250, a move of 7.6 steps is held at 255 and adds the heart; from 100, a move of 2.5
        // steps gives 102, as the fraction is dropped.
        const int opacity =
            static_cast<int>(std::clamp(static_cast<float>(shine->getOpacity()) + steps, 0.f, 255.f));
        shine->setOpacity(static_cast<std::uint8_t>(opacity));
        if (opacity >= 255) addHeartAction(p1, 1.f);
    }
    if (box.containsPoint(after)) NQAudio::sound.play("Game1:game1_013");
}

// ---- Heart flow ---------------------------------------------------------------

void NailSalon::playStepOverSound() {
    // The second ring's heart, when the first one's flow has ended.
    if (stepIndex == 1 || stepIndex == 3 || stepIndex == 7 || (stepIndex == 5 && targetsLeft == 1)) playPraise();
}

// Hearts end clipping, buffing and the spray by starting the next sub-step directly. Painting,
// patterns and jewellery show the manual button instead, so the player may go on changing things
// before leaving.
void NailSalon::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
            stopParticleSystem();
            startNextStep(false);
            break;
        case 2:
            // The fifth nail's heart goes on without the cover.
            if (countTargetDown()) startNextStep(false);
            break;
        case 3:
        case 4:
            setManualNextStepVisible(true, false);
            break;
        case 5:
        case 6:
            if (countTargetDown()) setManualNextStepVisible(true, false);
            break;
        case 7:
            setManualNextStepVisible(true, true);
            break;
        case 8:
            startNextStep(true);
            break;
        default:
            break;
    }
}

void NailSalon::transitionInActionOver() {
    if (stepIndex == 1) NQAudio::sound.play("Game1:game1_004");
    // openStagePanel can leave the panel null, in which case the manual button is already showing.
    if ((stepIndex == 5 || stepIndex == 6) && stagePanel) stagePanel->showWithAction();
}
