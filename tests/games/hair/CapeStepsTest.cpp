/*
 * Runs one set of tests over the first steps of three hair games, in each of which a cape is
 * dragged onto a model. A table row gives each game's pictures, positions, sounds and timings, and
 * the fixture's helpers hide which class holds the cape and tip. A typical test starts the step,
 * runs the clock until the cape has slid to rest, drags it so that its box takes in the tip, then
 * runs on through settling, the stored heart and the hand-over. Times are checked from both sides,
 * so an event that comes too early fails as surely as one that comes too late.
 */
#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "games/StepFixture.h"
#include "games/hair/HairCut.h"
#include "games/hair/HairCut1.h"
#include "games/hair/HairDye.h"
#include "games/hair/HairDye1.h"
#include "games/hair/HairPerm.h"
#include "games/hair/HairPerm1.h"

namespace {

// The placeholders: models of 520 x 900 standing at (384, 450), their
// lower-left corner at (124, 0); the cape 600 x 460, at 0.6 a box of
// 360 x 276 resting at (678, 138).
constexpr eng::Vec2 kCapeRest{678, 138};
// Half of the 360 wide box at scale 0.6. At rest the cape therefore spans x from 678 - 180 = 498
// to 678 + 180 = 858.
constexpr float kCapeHalfWidth = 180;

enum class Game { Cut, Dye, Perm };

// What differs between the three first steps.
struct Cape {
    // Becomes the suffix of the generated test names, so it must be unique and hold only
    // characters that are valid there.
    const char* name;
    Game game;
    const char* model;
    // Serves both as the armature's name and, with ".ExportJson" added, as the name of the file
    // whose references are counted.
    const char* eyes;
    eng::Vec2 eyesAt;
    int eyesZ;
    const char* hair;
    bool hairOnModel;  // else on the layer
    eng::Vec2 hairAt;  // in its parent
    int hairZ;
    // In the layer's space, as the tip is a child of the step; the same point is the target that a
    // dropped cape has to cover.
    eng::Vec2 tipAt;
    int tipZ;
    // Seconds from the start of the step until the cape begins its slide.
    float delay;
    const char* pickUp;
    const char* prompt;
    // Where the placed cape settles, at scale 1 (600 x 460).
    eng::Vec2 settled;
    float settleTime;
};

const Cape kCapes[] = {
    {"HairCut", Game::Cut, "hc_model.png", "cuthaireye", {310, 622}, 0, "hc_hair.png", false, {383.5f, 592.5f}, 6,
     {401, 390}, 8, 1.5f, "Game4:game4_019", "Game4:game4_008", {389, 200}, 0.5f},
    {"HairDye", Game::Dye, "hd_model.png", "colorhaireye", {261, 590}, 1, "hd_hair.png", false, {377.5f, 497}, 2,
     {387, 300}, 3, 0.5f, "Game8:game8_023", "Game8:game8_009", {387, 178}, 0.5f},
    {"HairPerm", Game::Perm, "hp_model.png", "culthaireye", {259, 603}, 1, "hp_ori_hair.png", true, {273, 643.1f},
     1, {393, 340}, 3, 0.5f, "Game7:game7_020", "Game7:game7_004", {389, 180}, 1.f},
};

class CapeStepsTest : public StepTest, public ::testing::WithParamInterface<Cape> {
protected:
    MiniGameBase* startGame() {
        switch (GetParam().game) {
            case Game::Cut:
                return start<HairCut>();
            case Game::Dye:
                return start<HairDye>();
            case Game::Perm:
                return start<HairPerm>();
        }
        return nullptr;
    }
    // A step that is not a CapeLayer is taken to be a HairPerm without a check, so a game with
    // another base needs its own branch here and in capeOf.
    static eng::Sprite* tipOf(MiniGameBase* step) {
        if (auto* s = dynamic_cast<CapeLayer*>(step)) return s->tip;
        return static_cast<HairPerm*>(step)->tip;
    }
    static eng::Sprite* capeOf(MiniGameBase* step) {
        if (auto* s = dynamic_cast<CapeLayer*>(step)) return s->cape;
        return static_cast<HairPerm*>(step)->cape;
    }
    // The cut and the dye are followed by a layer of another class, while the perm stays in its
    // own class and moves to sub-step 2.
    bool handedOver() const {
        switch (GetParam().game) {
            case Game::Cut:
                return layerAs<HairCut1>() != nullptr;
            case Game::Dye:
                return layerAs<HairDye1>() != nullptr;
            case Game::Perm:
                return layerAs<HairPerm>() && layerAs<HairPerm>()->stepIndex == 2;
        }
        return false;
    }
    // The node showing a picture among a parent's children.
    static eng::Node* showing(const eng::Node* parent, const std::string& picture) {
        const eng::Texture* t = eng::TextureCache::getInstance().textureForKey(picture);
        for (eng::Node* c : parent->getChildren()) {
            const auto* s = dynamic_cast<const eng::Sprite*>(c);
            // The check of t matters: without it an unloaded picture, whose texture is null, would
            // match a sprite that has no texture.
            if (t && s && s->getTexture() == t) return c;
        }
        return nullptr;
    }
    static eng::Armature* eyesOf(const eng::Node* model) {
        for (eng::Node* c : model->getChildren())
            if (auto* a = dynamic_cast<eng::Armature*>(c)) return a;
        return nullptr;
    }
    static int heartsIn(const eng::Node* layer) {
        int n = 0;
        // Hearts are told apart by their z-order alone; each comparison adds 0 or 1.
        for (eng::Node* c : layer->getChildren()) n += c->getZOrder() == MiniGameBase::kHeartZ;
        return n;
    }
    // The cape dragged from its rest so that its centre comes to `centre`.
    static void dragCapeTo(const eng::Vec2& centre) { drag({kCapeRest, centre}, 0.25); }
    // Past the delay and the 0.5 s slide.
    void capeAtRest() const { runFor(GetParam().delay + 0.55); }
};

TEST_P(CapeStepsTest, TheSetUpStandsOnThePlaceholders) {
    const Cape& c = GetParam();
    MiniGameBase* step = startGame();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(callsOf("playBackgroundMusic sound/bg_hair.mp3 loop"), 1);
    EXPECT_TRUE(step->isTouchEnabled());
    EXPECT_EQ(step->getTouchPriority(), MiniGameBase::kStepTouchPriority);
    eng::Node* background = showing(step, "hc_bg.jpg");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getZOrder(), 0);
    EXPECT_EQ(background->getPosition(), eng::Vec2(384, 576));

    eng::Node* model = showing(step, c.model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getZOrder(), 1);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, 450));
    eng::Armature* eyes = eyesOf(model);
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->getArmatureName(), c.eyes);
    EXPECT_EQ(eyes->getPosition(), c.eyesAt);
    EXPECT_EQ(eyes->getZOrder(), c.eyesZ);
    EXPECT_EQ(eyes->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(eyes->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount(std::string(c.eyes) + ".ExportJson"), 1);

    // The expected position is in the parent's space. The perm's hair at (273, 643.1) on a model
    // whose corner is at (124, 0) stands at (397, 643.1) on the layer.
    eng::Node* hair = showing(c.hairOnModel ? model : step, c.hair);
    ASSERT_NE(hair, nullptr);
    EXPECT_NEAR(hair->getPositionX(), c.hairAt.x, 1e-3);
    EXPECT_NEAR(hair->getPositionY(), c.hairAt.y, 1e-3);
    EXPECT_EQ(hair->getZOrder(), c.hairZ);

    eng::Sprite* tip = tipOf(step);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getParent(), step);
    EXPECT_EQ(tip->getPosition(), c.tipAt);
    EXPECT_EQ(tip->getZOrder(), c.tipZ);
    eng::Sprite* cape = capeOf(step);
    EXPECT_EQ(cape->getZOrder(), 88);
    EXPECT_FLOAT_EQ(cape->getScale(), 0.6f);
}

TEST_P(CapeStepsTest, TheCapeWaitsThenSlidesInToRestAQuarterBeyondTheEdge) {
    MiniGameBase* step = startGame();
    eng::Sprite* cape = capeOf(step);
    // The centre starts at 768 + 360 = 1128, so the left edge is at 948, a half width beyond the
    // screen's edge.
    EXPECT_EQ(cape->getPosition(), eng::Vec2(768 + 2 * kCapeHalfWidth, 138));
    runFor(GetParam().delay - 0.05);
    EXPECT_GE(cape->boundingBox().getMinX(), 768.f);
    // Brings the clock to delay + 0.55, just past the end of the 0.5 s slide.
    runFor(0.6);
    EXPECT_EQ(cape->getPosition(), kCapeRest);
    EXPECT_EQ(cape->boundingBox().getMaxX(), 768.f + kCapeHalfWidth / 2.f);
}

TEST_P(CapeStepsTest, ThePromptComesWhenTheStepSettles) {
    startGame();
    // The prompt has to fall between 0.55 and 0.65 s in all three games. For the cut that is well
    // before its cape moves at 1.5 s, so the prompt does not wait for the slide.
    runFor(0.55);
    EXPECT_EQ(heard(GetParam().prompt), 0);
    runFor(0.1);
    EXPECT_EQ(heard(GetParam().prompt), 1);
}

// The tip's point decides, not the cape's centre. For the cut, with the tip at (401, 390), a
// centre at x 580 puts the left edge at 400 and is accepted, and 582 puts it at 402 and is
// refused. A centre at y 251 puts the top at 251 + 138 = 389, one unit below the tip.
TEST_P(CapeStepsTest, OnlyADropWithTheTipInTheCapesBoxIsAccepted) {
    const Cape& c = GetParam();
    struct Drop {
        const char* name;
        eng::Vec2 centre;
        bool accepted;
    } drops[] = {
        {"the tip just inside the left edge", c.tipAt + eng::Vec2(kCapeHalfWidth - 1, 0), true},
        {"the tip just outside the left edge", c.tipAt + eng::Vec2(kCapeHalfWidth + 1, 0), false},
        {"the tip just outside the top", c.tipAt + eng::Vec2(0, -139), false},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.name);
        // Each drop gets a new step, since an accepted one removes the tip and turns touch off.
        MiniGameBase* step = startGame();
        capeAtRest();
        clearAudio();
        dragCapeTo(d.centre);
        EXPECT_EQ(heard(c.pickUp), 1);
        eng::Sprite* cape = capeOf(step);
        if (d.accepted) {
            EXPECT_EQ(tipOf(step), nullptr);
            EXPECT_FALSE(step->isTouchEnabled());
            EXPECT_EQ(heartsIn(step), 1);
            ASSERT_NE(step->getCurParticle(), nullptr);
            EXPECT_EQ(step->getCurParticle()->getParent(), step);
            EXPECT_EQ(step->getCurParticle()->getZOrder(), 100);
            // Measured from the tip, not from the cape, which was dropped with its centre 179
            // units to the right.
            EXPECT_EQ(step->getCurParticle()->getPosition(), c.tipAt + eng::Vec2(0, -69));
            runFor(c.settleTime + 0.05);
            EXPECT_FLOAT_EQ(cape->getScale(), 1.f);
            EXPECT_EQ(cape->getPosition(), c.settled);
        } else {
            EXPECT_NE(tipOf(step), nullptr);
            EXPECT_EQ(heartsIn(step), 0);
            // A refused cape has to be back at its rest within this time, as the next drag begins
            // there.
            runFor(0.25);
            EXPECT_EQ(cape->getPosition(), kCapeRest);
            // And it can be dragged again.
            dragCapeTo(c.tipAt);
            EXPECT_EQ(tipOf(step), nullptr);
        }
    }
}

TEST_P(CapeStepsTest, ATouchOffTheCapeAndASecondFingerMoveNothing) {
    MiniGameBase* step = startGame();
    capeAtRest();
    eng::Sprite* cape = capeOf(step);
    clearAudio();
    // Starts well above the resting cape, whose top is at 276.
    drag({{300, 700}, {200, 600}}, 0.2);
    EXPECT_EQ(cape->getPosition(), kCapeRest);
    EXPECT_EQ(heard(GetParam().pickUp), 0);

    touchDown(kCapeRest, 0);
    // Also lands on the cape, so only the first finger's hold keeps it from counting as a second
    // pick-up.
    touchDown(kCapeRest + eng::Vec2(20, 0), 1);
    EXPECT_EQ(heard(GetParam().pickUp), 1);
    // Were the second finger followed, this move and lift would place the cape and remove the tip.
    touchMove(GetParam().tipAt, 1);
    touchUp(GetParam().tipAt, 1);
    EXPECT_EQ(cape->getPosition(), kCapeRest);
    EXPECT_NE(tipOf(step), nullptr);
    touchMove(kCapeRest + eng::Vec2(-30, 0), 0);
    EXPECT_EQ(cape->getPosition(), kCapeRest + eng::Vec2(-30, 0));
    touchUp(kCapeRest + eng::Vec2(-30, 0), 0);
}

TEST_P(CapeStepsTest, APlacedCapeEarnsOneHeartThenTheNextStepFollows) {
    MiniGameBase* step = startGame();
    // Holds a reference so that the step stays valid even when the next layer takes its place.
    eng::RefGuard keep(step);
    capeAtRest();
    dragCapeTo(GetParam().tipAt);
    // With the next run this puts the storing of the heart between 0.95 and 1.05 s after the drop.
    runFor(0.95);
    EXPECT_EQ(storedHearts(), 0);
    runFor(0.1);
    EXPECT_EQ(storedHearts(), 1);
    // The cape cannot be picked up again.
    clearAudio();
    touchDown(capeOf(step)->getPosition());
    EXPECT_EQ(heard(GetParam().pickUp), 0);
    touchUp(capeOf(step)->getPosition());
    // The runs since the drop now add up to 1.9 s, and the next one makes 2.05 s, so the hand-over
    // has to come about 2 s after the drop.
    runFor(0.85);
    EXPECT_FALSE(handedOver());
    runFor(0.15);
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(storedHearts(), 1);
    // The old layer must have left the scene, not just been covered by the new one.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_P(CapeStepsTest, HomeWhileTheHeartFliesStoresItAndHandsNothingOver) {
    MiniGameBase* step = startGame();
    eng::RefGuard keep(scene);
    capeAtRest();
    dragCapeTo(GetParam().tipAt);
    // Half way through the wait of about 1 s before the heart is stored, so going home has to
    // store it itself or let that wait finish.
    runFor(0.5);
    step->gobackMain();
    // Runs well past the 2 s at which the hand-over would have come, so the unchanged layer below
    // shows that it was dropped.
    runFor(2.5);
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(storedHearts(), 1);
    EXPECT_EQ(layerInScene(), step);
    EXPECT_FALSE(logged("could not be built"));
}

TEST_P(CapeStepsTest, WithoutTheEyesFileTheModelShowsWithoutEyesAndPlayGoesOn) {
    const Cape& c = GetParam();
    const std::string file = std::string(c.eyes) + ".ExportJson";
    // Has to come before the step starts, because the eyes are loaded while it is being set up.
    breakFile(file);
    MiniGameBase* step = startGame();
    EXPECT_TRUE(logged(std::string("no armature ") + c.eyes));
    eng::Node* model = showing(step, c.model);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(eyesOf(model), nullptr);
    // A failed load must not leave a count behind that the layer would later give back.
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount(file), 0);
    capeAtRest();
    dragCapeTo(c.tipAt);
    runFor(2.1);
    EXPECT_EQ(storedHearts(), 1);
    EXPECT_TRUE(handedOver());
}

TEST_P(CapeStepsTest, TheLayerTakesBackItsEyesFileWhenItGoes) {
    const std::string file = std::string(GetParam().eyes) + ".ExportJson";
    startGame();
    // Another holder of the same file keeps its count.
    ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file));
    // One count is the layer's and one is the test's own.
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount(file), 2);
    eng::Director::getInstance().reset();
    // Releases what the reset left to the autorelease pool, so that the layer is really gone
    // before the count is read.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount(file), 1);
}

// Each test above runs once per row, so a new row in kCapes is covered without further code,
// provided the helpers know its game.
INSTANTIATE_TEST_SUITE_P(Hair, CapeStepsTest, ::testing::ValuesIn(kCapes),
                         [](const ::testing::TestParamInfo<Cape>& info) { return std::string(info.param.name); });

}  // namespace
