/*
 * Takes the model through five sub-steps of cleaning and painting, then hands it to Makeup1.
 * buildSubStep clears away what the previous sub-step used and sets up the next tool or colour
 * panel. When a heart has landed, addHeartOverHander either starts the next sub-step or shows the
 * manual next button. The painted layers and the eyes are children of the model, so they travel
 * with it.
 */
#include "games/beauty/Makeup.h"

#include "app/GamePictures.h"
#include "audio/NQAudio.h"
#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/MiniGameLayout.h"
#include "games/beauty/Makeup1.h"
#include "games/beauty/MakeupPlaces.h"
#include "games/common/HandOver.h"
#include "games/common/ShapePaint.h"

bool Makeup::init() {
    if (!initStep(true, "mup_bg.jpg", "BGM:cloth")) return false;
    model = DressupModel::createWithStageType(kStageMakeup);
    if (!model) return false;
    // Her feet on design y 0, whatever the screen shows.
    model->setPosition(minigame::visible().centreX(), model->boundingBox().size.height / 2.f);
    addChild(model, kModelZ);

    // Its z of 4 lies between lipstick at 3 and gloss at 5, so the lipstick shows beneath this
    // picture and the gloss above it. Both are painted at its position.
    lipTop = GamePictures::sprite("mup_lip_top.png");
    lipTop->setPosition(kLipTopAt);
    model->addChild(lipTop, kLipTopZ);

    eyes = armatures.create("makeupeye", 1);
    if (eyes) {
        eyes->setAnchorPoint({0.5f, 0.5f});
        eyes->setPosition(kEyesAt);
        model->addChild(eyes, kEyesZ);
    }

    // Comes after the model, lips and eyes are in place, since the sub-steps build on them.
    startNextStep(false);
    takeTouches(kPanelHostTouchPriority);
    return true;
}

void Makeup::buildSubStep(int n) {
    const float modelWidth = model->boundingBox().size.width;
    switch (n) {
        case 1:  // the cotton cleans the face
            makeTool("ct_cotton.png", kToolZ);
            slideToolUp(makeup::toolRest(), 0.8f);
            setBrush({tool->getContentSize().width / 2.f, tool->getContentSize().height / 2.f}, 2.f);
            // Centred across the model in its own coordinates: a model 600 wide puts the dirt at x
            // 300.
            eraseOnModel(model, "mup_faceDirt.png", {modelWidth / 2.f, kDirtY}, kEraseZ);
            addToolParticle("gensui.plist");
            useToolToErase();
            pollErase(0.03f);
            passSound = "Game5:game5_001";
            break;
        case 2:  // lipstick from the panel
            // The cotton and the dirt layer of sub-step 1 go first; from here the colour panel
            // takes the place of a tool.
            removeEraseTexture();
            removeTool();
            paintOnModel(model, "mup_lip.png", ShapePaint::kColourMask, lipTop->getPosition(), kLipstickZ,
                         kStagepropLipstick);
            showColourPanel(kColorsLipstick, kToolZ);
            addParticleOnModel(lipTop->getPosition());
            pollShape(0.05f);
            passSound = "Game5:game5_002";
            break;
        case 3:  // lip gloss
            removeColourPanel();
            makeGlossTool("ct_listick.png", "ct_lipgloss.png", {2.f, -1.f});
            slideToolUp(makeup::toolRest(), 0.75f);
            paintOnModel(model, "mup_lip_shine.png", ShapePaint::kMask, lipTop->getPosition(), kLipGlossZ);
            addParticleOnModel(lipTop->getPosition());
            useToolToPaint();
            pollShape(0.2f);
            passSound = "Game5:game5_002";
            break;
        case 4:  // eye shadow from the panel
            // This sub-step and the default one follow a gloss step, so both begin by finishing
            // the gloss and then remove its tool.
            finishGloss();
            removeTool();
            playEyes(0);
            paintOnModel(model, "mup_eyeShadow.png", ShapePaint::kColourMask, kEyeAnchor, kEyeShadowZ,
                         kStagepropMakeupEyeShadow);
            showColourPanel(kColorsEyeShadow, kToolZ);
            addToolParticle("gensui.plist");
            pollShape(0.2f);
            passSound = "Game5:game5_017";
            break;
        case 5:  // eye gloss
            removeColourPanel();
            makeGlossTool("ct_eyeShadow_pen.png", "ct_eyeShadow_gloss.png", {});
            slideToolUp(makeup::toolRest(), 0.75f);
            paintOnModel(model, "mup_eyeShadow_shine.png", ShapePaint::kMask, kEyeAnchor, kEyeGlossZ);
            addToolParticle("gensui.plist");
            useToolToPaint();
            pollShape(0.1f);
            passSound = "Game5:game5_017";
            break;
        default:
            finishGloss();
            releaseShapeSet();
            removeTool();
            // The eyes leave with the model, so their animation is switched before the hand-over.
            playEyes(1);
            // The model is still a child of this layer here; Makeup1 carries it as user object,
            // and Makeup2 takes it off its old parent.
            HandOver::to<Makeup1>(this, [this](Makeup1* next) { next->setUserObject(model); });
            break;
    }
}

// Puts the applicator's centre half its height below the pen's top edge, shifted by the offset,
// and the brush on the same point so that the paint follows the applicator. With a pen 200 high,
// an applicator of 40 x 60 and offset (2, -1), that is (22, 169).
void Makeup::makeGlossTool(const char* pen, const char* applicator, const eng::Vec2& offset) {
    makeTool(pen, kToolZ);
    eng::Sprite* gloss = GamePictures::sprite(applicator);
    const eng::Size g = gloss->getContentSize();
    const eng::Vec2 at(g.width / 2.f + offset.x, tool->getContentSize().height - g.height / 2.f + offset.y);
    gloss->setPosition(at);
    tool->addChild(gloss, 1);
    setBrush(at, 1.f);
}

// Hangs the particles on the model, so the position is in model coordinates; without a particle
// system nothing is added.
void Makeup::addParticleOnModel(const eng::Vec2& at) {
    eng::ParticleSystem* particle = createParticleSystem("nail.plist", nullptr);
    if (!particle) return;
    particle->setScale(0.6f);
    particle->setPosition(at);
    model->addChild(particle, kParticleZ);
}

void Makeup::playEyes(int animation) {
    if (eyes) eyes->getAnimation()->playByIndex(animation);
}

void Makeup::playStepOverSound() {
    if (stepIndex == 1 || stepIndex == 3 || stepIndex == 5) playPraise();
}

// The tool steps 1, 3 and 5 go on by themselves, while the panel steps 2 and 4 wait for the
// player's next button. After 5, buildSubStep reaches its default case and hands over.
void Makeup::addHeartOverHander() {
    switch (stepIndex) {
        case 1:
        case 3:
            startNextStep(true);
            break;
        case 2:
        case 4:
            setManualNextStepVisible(true, true);
            break;
        case 5:
            startNextStep(false);
            break;
        default:
            break;
    }
}

void Makeup::transitionInActionOver() {
    switch (stepIndex) {
        case 1:
            NQAudio::sound.play("Game5:game5_006");
            break;
        case 3:
        case 5:
            NQAudio::sound.play("Game5:game5_007");
            break;
        case 4:
            NQAudio::sound.play("Game5:game5_008");
            break;
        default:
            break;
    }
}
