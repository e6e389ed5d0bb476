/*
 * Runs the spa's closing sub-steps: lotion is painted on the hand, then on the face, and the
 * finished face is shown as a success. One tool serves both paintings, changing its picture in
 * between, and addHeartOverHander moves on after each. The model, towel and paint texture of the
 * second sub-step are what startSuccess builds its show from, so they have to last until then.
 */
#include "games/cleaning/Cleaning3.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/MiniGameLayout.h"
#include "games/cleaning/FaceModel.h"

namespace {

constexpr int kToolZ = 88;

}  // namespace

bool Cleaning3::init() {
    if (!initStep(false, "comm_bg_fuzzy2.jpg")) return false;
    startNextStep(true);
    takeTouches();
    return true;
}

void Cleaning3::buildSubStep(int n) {
    switch (n) {
        case 1:
            startLotionOnHand();
            break;
        case 2:
            startLotionOnFace();
            break;
        case 3:
            startSuccess();
            break;
        default:
            // Not reached in play, as addHeartOverHander starts no step after the third.
            break;
    }
}

void Cleaning3::startLotionOnHand() {
    eng::Vec2 paintAt;
    hand = FaceModel::addHand(this, paintAt);
    paintToShape("ct_lotion.png", this, paintAt, 2);
    makeTool("ct_lotion_bottel.png", kToolZ);
    slideToolIn(1.f);
    brush->setScale(1.5f);
    // Uses the width after scaling, so the two lines must keep their order: a brush 20 wide grows
    // to 30 and sits at x 9.9.
    brush->setPosition(0.33f * brush->boundingBox().size.width, 0.f);
    addToolParticle("gensui.plist");
    useToolToPaint("Game6:game6_008", true);
    pollShape(0.1f);
}

void Cleaning3::startLotionOnFace() {
    // The hand's shape and paint go before paintToShape sets up those of the face.
    releaseShapeSet();
    removePaintTexture();
    if (hand) hand->removeFromParentAndCleanup(true);
    hand = nullptr;
    model = FaceModel::addSmall(this, 2, armatures, {242.f, 588.5f});
    towel = GamePictures::sprite("c_warp_towel_small.png");
    towel->setPosition(model->convertToWorldSpace({242.f, 756.f}));
    // One above the lotion's 8, so the lotion does not cover the towel's edge.
    addChild(towel, 9);
    eng::Sprite* lotion = GamePictures::sprite("c_mask_lotion.png");
    const eng::Rect box = model->boundingBox();
    const eng::Size size = lotion->boundingBox().size;
    // Shares of the lotion picture's size: at 200 by 300 it lies 13 right of the face's middle and
    // 186 below its top.
    paintToShape(lotion, this, {box.getMidX() + size.width * 6.5f / 100.f, box.getMaxY() - size.height * 62.f / 100.f},
                 8);
    setToolPicture("ct_sHand.png");
    slideToolIn(1.f);
    setBrush({84.f, 182.f}, 4.f);
    addToolParticle("gensui.plist");
    useToolToPaint("Game6:game6_009", true);
    pollShape(0.2f);
}

// Under the cover: the finished face rises into the success look.
void Cleaning3::startSuccess() {
    const minigame::Visible v = minigame::visible();
    removeParticleSystem();
    removeTool();
    releaseShapeSet();
    // Where the lotion was painted, taken before its texture goes.
    const eng::Vec2 lotionAt = paintTexture ? paintTexture->getPosition() : eng::Vec2();
    const bool painted = paintTexture != nullptr;
    removePaintTexture();
    setSuccessOver();
    // Without a face the success still shows, with an empty description.
    if (!model) {
        showSuccess({});
        return;
    }
    if (painted) {
        eng::Sprite* lotion = GamePictures::sprite("c_mask_lotion.png");
        // The picture stands in for the painted texture at the same place, but as a child of the
        // model, so it rises with the face.
        lotion->setPosition(model->convertToNodeSpace(lotionAt));
        model->addChild(lotion, 8);
    }
    SuccessShow show;
    show.model = model;
    // The towel stays above the lotion, as the child saw it.
    if (towel) show.pictures.push_back(towel);
    const float h = model->boundingBox().size.height;
    // A face 600 high moves its middle from -300 to 300, from just below the bottom edge to
    // standing on it.
    show.modelFrom = {v.centreX(), -h / 2.f};
    show.modelTo = {v.centreX(), h / 2.f};
    show.effectZ = 1;
    show.pulseUp = 1.01f;
    show.pulseDown = 0.99f;
    showSuccess(show);
}

void Cleaning3::releaseTouch(const eng::Vec2&) {
    // The sparkle runs out by itself.
    returnTool();
}

void Cleaning3::playStepOverSound() {
    if (stepIndex == 1) playPraise();
}

void Cleaning3::addHeartOverHander() {
    // The success sub-step is left out, since nothing follows it here.
    if (stepIndex == 1 || stepIndex == 2) startNextStep(true);
}

void Cleaning3::transitionInActionOver() {
    if (stepIndex == 2) NQAudio::sound.play("Game6:game6_024");
    else if (stepIndex == 3) NQAudio::sound.play("Game6:game6_025");
}
