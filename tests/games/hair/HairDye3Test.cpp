#include <functional>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/ColorsDragSprite.h"
#include "frame/DressupModel.h"
#include "games/StepFixture.h"
#include "games/hair/HairDye3.h"
#include "games/hair/HairDye4.h"

namespace {

// The dye on a running scene, built as the step before builds it. The
// hair to dye is a small block of the test's own, 40 x 40, at the
// no-colour hair's place: model (260.5, 521.5), world (384.5, 521.5) with
// the placeholder model 520 x 900 standing at (384, 450).
class HairDye3Test : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        writePicture("hd_finishHairDyeOrgin.png", 40, 40, {255, 255, 255, 255});
    }
    // Started, dyed with one stroke from the panel, and on to the success
    // show by the next-step button.
    HairDye3* dyedAndShown(HairDye3* step) {
        runFor(1.0);
        for (float y = 490; y <= 555; y += 20) step->callBackForColorDraging({330, y}, {440, y});
        step->callBackForColorDraged();
        runFor(3.2);
        EXPECT_EQ(storedHearts(), 1);
        step->manualNextStep();
        return step;
    }
    static bool covered(const eng::Node* layer) {
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kTransitionZ) return true;
        return false;
    }
};

// No cover and the voice at once; one heart, the next-step button, the
// success show with the model rising, and the hand-over carrying the
// model with its dye and eyes.
TEST_F(HairDye3Test, DyedHairEndsInTheSuccessShowAndTheFinale) {
    HairDye3* step = start<HairDye3>();
    EXPECT_FALSE(covered(step));
    EXPECT_EQ(heard("Game8:game8_012"), 1);
    DressupModel* model = step->model;
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, 450));
    ASSERT_NE(step->eyes, nullptr);
    EXPECT_EQ(step->eyes->getParent(), model);
    EXPECT_EQ(step->noColourHair->getPosition(), eng::Vec2(260.5f, 521.5f));
    eng::RenderTexture* dye = step->paintTexture;
    ASSERT_NE(dye, nullptr);

    HairDye3* shown = dyedAndShown(step);
    EXPECT_EQ(heard("Choose:choose_002"), 1);
    EXPECT_EQ(shown->colourPanel, nullptr);
    EXPECT_EQ(shown->colourBrush, nullptr);
    EXPECT_EQ(heard("Game8:game8_013"), 1);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, -900));
    runFor(1.0);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, 450));
    EXPECT_EQ(heard("Common:common_013"), 1);
    bool effect = false;
    for (eng::Node* c : shown->getChildren())
        if (dynamic_cast<eng::ParticleSystem*>(c) && c->getZOrder() == 0) effect = true;
    EXPECT_TRUE(effect);
    EXPECT_FALSE(layerAs<HairDye4>());
    runFor(4.3);

    HairDye4* finale = layerAs<HairDye4>();
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(finale->getModel(), model);
    EXPECT_EQ(model->getParent(), finale);
    EXPECT_EQ(dye->getParent(), model);
    EXPECT_EQ(dye->getZOrder(), HairDye3::kDyeZ);
    int eyes = 0;
    for (eng::Node* c : model->getChildren()) {
        if (auto* armature = dynamic_cast<eng::Armature*>(c)) {
            ++eyes;
            EXPECT_EQ(armature->getAnimation()->getCurrentMovementIndex(), 2);
        }
    }
    EXPECT_EQ(eyes, 1);
    EXPECT_EQ(storedHearts(), 1);
}

// Home during the show, or a second call, and no finale follows.
TEST_F(HairDye3Test, TheHandOverHappensOnceAndNotAfterHome) {
    {
        SCOPED_TRACE("home during the show");
        // Pressed 0.2 s before the show ends: it ends while the hub fades in.
        HairDye3* step = dyedAndShown(start<HairDye3>());
        eng::RefGuard keep(scene);
        runFor(5.0);
        step->gobackMain();
        runFor(1.0);
        EXPECT_TRUE(leftForTheHub());
        EXPECT_FALSE(layerAs<HairDye4>());
        EXPECT_FALSE(logged("HairDye4"));
    }
    {
        SCOPED_TRACE("twice");
        HairDye3* step = start<HairDye3>();
        runFor(0.2);
        eng::RefGuard keep(step);
        step->gotoNextStep();
        HairDye4* finale = layerAs<HairDye4>();
        ASSERT_NE(finale, nullptr);
        step->gotoNextStep();
        EXPECT_EQ(layerAs<HairDye4>(), finale);
        EXPECT_EQ(scene->getChildrenCount(), 1u);
    }
}

}  // namespace
