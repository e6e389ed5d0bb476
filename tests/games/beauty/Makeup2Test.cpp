#include <functional>
#include <set>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Value.h"
#include "engine/render/RenderTexture.h"
#include "frame/DressupModel.h"
#include "frame/StagepropSprite.h"
#include "games/StepFixture.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/Makeup1.h"
#include "games/beauty/Makeup2.h"
#include "games/beauty/Makeup3.h"
#include "games/common/HandOver.h"

namespace {

class Makeup2Test : public StepTest {
protected:
    // The step with a fresh model, its earrings slid in. On the build's
    // content the model (600 x 1000) stands at (384, 500): model points lie
    // 84 to the right in the world. The earring tool rests at (576, 288)
    // with its earrings (40 x 72) at x 536 and 616; the ear tips are at
    // (241, 576) and (534, 576).
    Makeup2* earrings() {
        Makeup2* step = start<Makeup2>();
        model = DressupModel::createWithStageType(kStageMakeup);
        model->setPosition(384, 500);  // where the first step stands her
        step->setModelAndShow(model);
        runFor(1.0);
        return step;
    }
    // The same at the face flower (70 x 70, resting at (576, 288); its tip
    // at (388, 745)).
    Makeup2* flower() {
        Makeup2* step = earrings();
        for (int i = 0; i < 3; ++i) step->startNextStep(false);
        runFor(1.0);
        return step;
    }
    std::vector<eng::Sprite*> earringsOnModel() const {
        std::vector<eng::Sprite*> out;
        for (eng::Node* c : model->getChildren())
            if (const auto* b = dynamic_cast<const eng::Bool*>(c->getUserObject()); b && b->value())
                out.push_back(static_cast<eng::Sprite*>(c));
        return out;
    }
    static std::vector<eng::Node*> hearts(const eng::Node* layer) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kHeartZ) out.push_back(c);
        return out;
    }

    static constexpr eng::Vec2 kLeft{536, 288}, kRight{616, 288};
    static constexpr eng::Vec2 kLeftTip{241, 576}, kRightTip{534, 576};
    DressupModel* model = nullptr;
};

// Either earring fits either ear and is mirrored on the right one only; a
// miss goes back; a box over both ears takes the first and only it.
TEST_F(Makeup2Test, EarringsDropOnTheEarTips) {
    struct Drop {
        eng::Vec2 from, to;
    };
    struct Case {
        const char* name;
        std::vector<Drop> drops;
        int hearts;
        // Earrings on the model: model point and mirrored.
        std::set<std::pair<std::pair<float, float>, bool>> placed;
        int tipsLeft;
        int wideEarring = 0;
    } cases[] = {
        {"each on its own side", {{kLeft, kLeftTip}, {kRight, kRightTip}}, 2,
         {{{157, 576}, false}, {{450, 576}, true}}, 0},
        {"crossed over", {{kLeft, kRightTip}, {kRight, kLeftTip}}, 2, {{{157, 576}, false}, {{450, 576}, true}}, 0},
        {"a miss, then a hit", {{kRight, {400, 900}}, {kRight, kLeftTip + eng::Vec2(12, -20)}}, 1,
         {{{157, 576}, false}}, 1},
        // 400 wide: it rests at x 176, and at x 387.5 its box holds both tips.
        {"one box over both ears", {{{176, 288}, {387.5f, 576}}}, 1, {{{157, 576}, false}}, 1, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wideEarring) writePicture("mup_earring.png", c.wideEarring, 72, {240, 200, 80, 255});
        Makeup2* step = earrings();
        const int stored = storedHearts();
        for (const Drop& d : c.drops) {
            clearAudio();
            const eng::Vec2 home = step->earringTool->convertToNodeSpace(d.from);
            drag({d.from, d.to}, 0.5);
            EXPECT_EQ(step->heldEarring, nullptr);
            EXPECT_EQ(heard("Game5:game5_003"), 1);
            const bool hit = heard("Game5:game5_004") == 1;
            if (!hit) {
                EXPECT_TRUE(step->isToolMoving);
                runFor(0.25);
                EXPECT_FALSE(step->isToolMoving);
                bool back = false;
                for (eng::Node* e : step->earringTool->getChildren()) back = back || e->getPosition() == home;
                EXPECT_TRUE(back) << "back at its place";
            }
            runFor(0.5);
        }
        ASSERT_EQ(hearts(step).size(), static_cast<std::size_t>(c.hearts));
        const int tips = step->tipHolder ? static_cast<int>(step->tipHolder->getChildrenCount()) : 0;
        std::set<std::pair<std::pair<float, float>, bool>> placed;
        for (eng::Sprite* e : earringsOnModel()) {
            placed.insert({{e->getPositionX(), e->getPositionY()}, e->isFlipX()});
            EXPECT_EQ(e->getZOrder(), Makeup2::kEarringZ);
        }
        EXPECT_EQ(placed, c.placed);
        runFor(3.0);
        EXPECT_EQ(storedHearts(), stored + c.hearts);
        EXPECT_EQ(step->stepIndex, c.tipsLeft == 0 ? 2 : 1);
        if (c.tipsLeft) {
            EXPECT_EQ(tips, c.tipsLeft + 1) << "the tips and the sparkle";
        }
    }
}

// Only an earring is picked up: the tool holding them has nothing else to
// take between them.
TEST_F(Makeup2Test, ATouchBetweenTheEarringsTakesNothing) {
    Makeup2* step = earrings();
    clearAudio();
    drag({{576, 288}, {241, 576}}, 0.3);
    EXPECT_EQ(heard("Game5:game5_003"), 0);
    EXPECT_EQ(step->earringTool->getChildrenCount(), 2u);
    EXPECT_TRUE(earringsOnModel().empty());
}

// While one finger holds an earring or the flower, a second one takes
// nothing, and its moves and lift change nothing.
TEST_F(Makeup2Test, ASecondFingerTakesNothingWhileOneHolds) {
    struct Case {
        const char* name;
        std::function<Makeup2*()> reach;
        eng::Vec2 held, other;
        std::function<eng::Node*(Makeup2*)> item;
    } cases[] = {
        {"an earring", [&] { return earrings(); }, kLeft, kRight,
         [](Makeup2* s) { return s->earringTool->getChildren()[0]; }},
        {"the flower", [&] { return flower(); }, {576, 288}, {576, 288},
         [](Makeup2* s) { return static_cast<eng::Node*>(s->faceFlower); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Makeup2* step = c.reach();
        eng::Node* item = c.item(step);
        ASSERT_NE(item, nullptr);
        const eng::Vec2 start = item->getPosition();
        touchDown(c.held, 0);
        frames(1);
        touchMove(c.held + eng::Vec2(-30, 0), 0);
        touchDown(c.other, 1);
        frames(1);
        touchMove(c.other + eng::Vec2(-200, 300), 1);
        touchUp(c.other + eng::Vec2(-200, 300), 1);
        frames(1);
        EXPECT_TRUE(hearts(step).empty());
        EXPECT_EQ(item->getPosition(), start + eng::Vec2(-30, 0));
        // The first finger still holds and drops where it is.
        touchMove(c.held + eng::Vec2(-60, 0), 0);
        touchUp(c.held + eng::Vec2(-60, 0), 0);
        EXPECT_TRUE(step->isToolMoving);
        runFor(0.3);
        EXPECT_FALSE(step->isToolMoving);
        EXPECT_TRUE(hearts(step).empty());
    }
}

// The flower is taken when its box merely overlaps its tip's, and comes to
// rest on the model at the tip's place; elsewhere it goes back to its rest.
TEST_F(Makeup2Test, TheFaceFlowerDropsOnItsTip) {
    Makeup2* step = flower();
    StagepropSprite* flower = step->faceFlower;
    ASSERT_NE(flower, nullptr);
    EXPECT_EQ(flower->kind, kStagepropFaceFlower);
    EXPECT_EQ(flower->index, 1);
    ASSERT_NE(step->flowerTip, nullptr);
    EXPECT_EQ(step->flowerTip->getPosition(), eng::Vec2(388, 745));

    drag({{576, 288}, {300, 900}}, 0.5);
    runFor(0.25);
    EXPECT_EQ(flower->getPosition(), eng::Vec2(576, 288));
    EXPECT_TRUE(hearts(step).empty());

    // Its box (70 wide) and the tip's (80) overlap by a few units.
    const float apart = 70.f / 2 + step->flowerTip->boundingBox().size.width / 2 - 4;
    clearAudio();
    drag({{576, 288}, {388 + apart, 745}}, 0.5);
    EXPECT_EQ(heard("Game5:game5_004"), 1);
    EXPECT_EQ(step->faceFlower, nullptr);
    EXPECT_EQ(step->flowerTip, nullptr);
    EXPECT_EQ(flower->getParent(), model);
    EXPECT_EQ(flower->getZOrder(), Makeup2::kFlowerZ);
    EXPECT_EQ(flower->getPosition(), eng::Vec2(304, 745));
    ASSERT_EQ(hearts(step).size(), 1u);
    EXPECT_EQ(hearts(step)[0]->getPosition(), eng::Vec2(388, 745));
    runFor(2.2);
    Makeup3* next = layerAs<Makeup3>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getUserObject(), model);
}

// Only the make-up model starts the step; the model may still stand in the
// layer before.
TEST_F(Makeup2Test, SetModelAndShowTakesOnlyTheModel) {
    Makeup2* step = start<Makeup2>();
    step->setModelAndShow(nullptr);
    step->setModelAndShow(eng::Sprite::create());
    runFor(1.0);
    EXPECT_EQ(step->stepIndex, 0);
    EXPECT_EQ(step->model, nullptr);
    EXPECT_EQ(log.count("not the make-up model"), 2);

    eng::Node* old = eng::Node::create();
    scene->addChild(old);
    DressupModel* arriving = DressupModel::createWithStageType(kStageMakeup);
    arriving->setPosition(384, 500);
    old->addChild(arriving);
    step->setModelAndShow(arriving);
    EXPECT_EQ(arriving->getParent(), step);
    EXPECT_EQ(arriving->getZOrder(), Makeup2::kModelZ);
    EXPECT_EQ(arriving->getPosition(), eng::Vec2(384, 500));
    EXPECT_EQ(step->stepIndex, 1);
    EXPECT_TRUE(old->getChildren().empty());
}

// The model painted in the first step reaches the third with its layers,
// its eyes still playing after the first step and its armature file are
// gone.
TEST_F(Makeup2Test, TheModelCarriesItsLayersAndEyesOn) {
    Makeup* first = start<Makeup>();
    DressupModel* carried = first->model;
    eng::Armature* eyes = first->eyes;
    ASSERT_NE(eyes, nullptr);
    for (int i = 0; i < 6; ++i) first->startNextStep(false);
    Makeup1* second = layerAs<Makeup1>();
    ASSERT_NE(second, nullptr);
    frames(2);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("makeupeye.ExportJson"), 0);
    Makeup2* third = HandOver::to<Makeup2>(second, [&](Makeup2* next) { next->setModelAndShow(second->getUserObject()); });
    ASSERT_NE(third, nullptr);
    frames(2);
    EXPECT_EQ(carried->getParent(), third);

    std::set<int> tags;
    for (eng::Node* c : carried->getChildren())
        if (dynamic_cast<eng::RenderTexture*>(c)) tags.insert(c->getTag());
    EXPECT_EQ(tags, (std::set<int>{-1, kStagepropLipstick, kStagepropMakeupEyeShadow}));
    EXPECT_EQ(eyes->getParent(), carried);
    EXPECT_EQ(eyes->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_TRUE(eyes->getAnimation()->isPlaying());
    std::set<float> poses;
    for (int f = 0; f < 40; ++f) {
        frames(1);
        poses.insert(eyes->getBones()[0].pose.delta.y);
    }
    EXPECT_GT(poses.size(), 3u) << "the eyes move";
}

}  // namespace
