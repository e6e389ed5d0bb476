/*
 * Starts the opening step of four games on a running scene and passes each to a shared check with
 * its music and a touch number, -1 for the dress-up. The last test follows the dress-up further:
 * buttons, panel and model right after the start, then the panel's slide, then changes sent
 * through the step's delegate methods.
 */
#include "engine/particles/ParticleSystem.h"
#include "frame/DressupModel.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/FirstStepFixture.h"
#include "games/beauty/Dressup.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/NailSalon.h"
#include "games/beauty/Pedicure.h"

namespace {

class BeautyFirstStepsTest : public FirstStepTest {};

// Each opens with its music, takes touches and goes home; the hosts of the
// colour panel hear touches after it.
TEST_F(BeautyFirstStepsTest, Pedicure) { expectFirstStep(start<Pedicure>(), "bg_fingernail", 1); }

TEST_F(BeautyFirstStepsTest, NailSalon) { expectFirstStep(start<NailSalon>(), "bg_fingernail", 2); }

TEST_F(BeautyFirstStepsTest, Makeup) { expectFirstStep(start<Makeup>(), "bg_cloth", 2); }

TEST_F(BeautyFirstStepsTest, DressupTakesNoTouchesOfItsOwn) { expectFirstStep(start<Dressup>(), "bg_cloth", -1); }

TEST_F(BeautyFirstStepsTest, DressupShowsTheCameraTheModelAndThenThePanel) {
    // Written before the start, so that the step's init finds this picture ahead of the
    // placeholder.
    writePicture("spo_bg.png", 164, 700);
    Dressup* step = start<Dressup>();
    // Home, camera and next-step: the camera is ready at once.
    std::vector<bool> shown;
    for (eng::Node* c : step->getChildren())
        if (c->getZOrder() == MiniGameBase::kButtonMenuZ)
            for (eng::Node* item : c->getChildren()) shown.push_back(item->isVisible());
    // Comparing whole vectors also fails on an extra or missing button.
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));

    StagepropOption* panel = step->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), step);
    EXPECT_EQ(panel->getZOrder(), Dressup::kPanelZ);
    EXPECT_EQ(panel->getStage(), kStageDressup);
    EXPECT_EQ(panel->getDelegate(), step);
    DressupModel* model = step->getModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getParent(), step);
    EXPECT_EQ(model->getZOrder(), Dressup::kModelZ);
    EXPECT_EQ(model->getStage(), kStageDressup);
    // Halfway between the screen's left edge, x 0 on this frame size, and the panel's: an edge at
    // 604 puts her at 302.
    EXPECT_FLOAT_EQ(model->getPositionX(), panel->getStagepropOptionLeftX() / 2.f);
    EXPECT_FLOAT_EQ(model->getPositionY(), 576.f - 50.f);

    // Read before any time runs; were it already the origin, the check after the slide would prove
    // nothing.
    const eng::Vec2 waiting = panel->getPosition();
    EXPECT_NE(waiting, eng::Vec2());
    // 33 frames, still before the slide; the 24 after it bring the total to 0.95 s.
    runFor(0.55);
    EXPECT_EQ(panel->getPosition(), waiting);
    runFor(0.4);
    EXPECT_EQ(panel->getPosition(), eng::Vec2());

    // A tap on a drawer item dresses the model.
    StagepropSprite* hat = nullptr;
    for (eng::Node* c : model->getChildren())
        if (auto* item = dynamic_cast<StagepropSprite*>(c); item && item->kind == kStagepropHat) hat = item;
    ASSERT_NE(hat, nullptr);
    // Called directly in the panel's place, as the step is its delegate. The same sprite must
    // change its index, since the pointer is kept.
    step->stageproSelected(kStagepropHat, 2);
    EXPECT_EQ(hat->index, 2);
    // A drop far from the hat leaves it.
    step->stageproDraged(kStagepropHat, 3, eng::Rect(-500, -500, 1, 1));
    EXPECT_EQ(hat->index, 2);
}

}  // namespace
