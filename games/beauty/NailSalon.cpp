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

namespace {

eng::Size sizeOf(const eng::Node* node) { return node->boundingBox().size; }

}  // namespace

bool NailSalon::init() {
    if (!initStep(true, "ns_bg.jpg", "BGM:fingernail")) return false;
    const minigame::Visible v = minigame::visible();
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
        case 5:
            // The jewellery is not built yet: on to the hand pattern.
            endPatterns();
            stepIndex = 7;
            patternHand();
            break;
        case 7: patternHand(); break;
        case 8: sprayShine(); break;
        default: successShow(); break;
    }
}

void NailSalon::clip() {
    const minigame::Visible v = minigame::visible();
    const eng::Size h = sizeOf(hand);
    addRoughNail("ns_thumb_bad.png", {h.width / 13.f, h.height / 1.6f + 4.f});
    addRoughNail("ns_index_bad.png", {h.width / 4.3f - 18.f, h.height / 1.1f - 19.f});
    addRoughNail("ns_middle_bad.png", {h.width / 2.2f - 3.f, h.height - 29.f});
    addRoughNail("ns_ring_bad.png", {h.width / 1.4f + 12.f, h.height / 1.1f + 1.f});
    addRoughNail("ns_little_bad.png", {h.width / 1.1f + 18.f, h.height / 1.3f + 16.f});
    const eng::Size p = pictureSize("ns_naillong.png");
    const eng::Vec2 tips(h.width / 2.f + 4.f, h.height - p.height / 2.f - 4.f);
    if (!eraseOnModel(hand, "ns_naillong.png", tips, kLongNailZ))
        return passOver("the long nails");
    if (!makeClipper()) return passOver("the clipper");
    const float w = toolWidth();
    const float y = v.top() - v.size.height / 4.7f;
    slideTool({v.origin.x - w, y}, {v.origin.x + v.size.width / 4.f, y}, 0.7f);
    clipWith(0.007f, "Game1:game1_001");
}

void NailSalon::buffNails() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    removeEraseTexture();
    sendToolBack();
    makeBuffer();
    const float w = toolWidth();
    const float y = v.top() - v.size.height / 4.7f;
    slideTool({v.origin.x - w, y}, {v.origin.x + v.size.width / 4.f, y}, 0.5f, 0.5f);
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

void NailSalon::patternHand() {
    const minigame::Visible v = minigame::visible();
    NQAudio::sound.play("Game1:game1_012");
    if (!openPatternPanel(kPatternHand)) return passOver("the pattern panel");
    const float w = toolWidth();
    const float y = v.middle() + v.size.height / 4.f;
    slideTool({v.origin.x - w, y}, {v.origin.x + w, y}, 0.75f);
    const eng::Size h = sizeOf(hand);
    eng::Sprite* pattern = GamePictures::sprite(patternPanel->getDeafultPatternFile());
    if (!patternSetUp(pattern, {h.width / 2.f, h.height / 2.1f}, 9)) return passOver("the hand pattern");
    if (eng::ParticleSystem* dust = createParticleSystem("gensui.plist", nullptr)) {
        dust->setPosition(patternBrush->getPaint()->getPosition());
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
    slideTool({v.right() + w, y}, {v.right() - w / 2.f, y}, 0.5f, 0.5f);
    addToolParticle("gensui.plist");
    useToolToDrag();
}

void NailSalon::successShow() {
    const minigame::Visible v = minigame::visible();
    removeTool();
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
    show.celebration = {eng::RotateTo::create(1.f, 7.f), eng::RotateTo::create(1.f, -7.f),
                        eng::RotateTo::create(0.5f, 0.f)};
    show.then = eng::callFuncSelector(&NailSalon::gotoNextStep);
    StepLayer::showSuccess(show);
}

void NailSalon::gotoNextStep() {
    if (isLeaving) return;
    eng::engineLog("NailSalon: NailSalon1 is not built yet");
    gobackMain();
}

// ---- The spray --------------------------------------------------------------

bool NailSalon::claimTouch(const eng::Vec2& at) {
    if (!NailStep::claimTouch(at)) return false;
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
    if (stepIndex != 8) return NailStep::releaseTouch(delta);
    if (spray_ && tool == spray_) spray_->getAnimation()->playByIndex(0);
    returnTool();
}

void NailSalon::sprayMove(const eng::Vec2& p0, const eng::Vec2& p1) {
    if (!shine) return;
    const float steps = p0.distance(p1) / kUnitsPerStep;
    const eng::Rect box = shine->boundingBox();
    const eng::Vec2 before = hand->convertToNodeSpace(p0);
    const eng::Vec2 after = hand->convertToNodeSpace(p1);
    if (steps >= 1.f && shine->getOpacity() < 255 && (box.containsPoint(before) || box.containsPoint(after))) {
        playParticleSystem();
        const int opacity =
            static_cast<int>(std::clamp(static_cast<float>(shine->getOpacity()) + steps, 0.f, 255.f));
        shine->setOpacity(static_cast<std::uint8_t>(opacity));
        if (opacity >= 255) addHeartAction(p1, 1.f);
    }
    if (box.containsPoint(after)) NQAudio::sound.play("Game1:game1_013");
}

// ---- Heart flow ---------------------------------------------------------------

void NailSalon::playStepOverSound() {
    if (stepIndex == 1 || stepIndex == 3 || stepIndex == 7) playPraise();
}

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
}
