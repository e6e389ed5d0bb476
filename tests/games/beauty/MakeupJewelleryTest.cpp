#include <cmath>
#include <functional>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/StagepropSprite.h"
#include "games/StepFixture.h"
#include "games/beauty/Makeup1.h"
#include "games/beauty/Makeup2.h"
#include "games/beauty/Makeup3.h"
#include "games/beauty/Makeup4.h"

namespace {

// The jewellery steps on the build's content, each holding a make-up model
// as the step before hands it on (standing at (384, 500), so model points
// lie 84 to the right in the world).
class MakeupJewelleryTest : public StepTest {
protected:
    template <class T>
    T* withModel() {
        auto* step = new T();
        model = DressupModel::createWithStageType(kStageMakeup);
        model->setPosition(384, 500);
        // Set before init, as the hand-over sets it before the first touch.
        step->setUserObject(model);
        return run(step);
    }
    static eng::Vec2 partAt(const JewelAssemblyStep* s, int n) {
        for (eng::Node* c : s->tray->getChildren())
            if (number(c) == n) return s->tray->convertToWorldSpace(c->getPosition());
        return {};
    }
    // The tip of a number still on the base (not a part placed there).
    static eng::Node* tipOf(const JewelAssemblyStep* s, int n) {
        for (eng::Node* c : s->jewelBase->getChildren())
            if (number(c) == n && c->getZOrder() == 0 && !dynamic_cast<eng::ParticleSystem*>(c) &&
                c->getPosition() != s->getPartEndPs(n))
                return c;
        return nullptr;
    }
    static eng::Node* placed(const JewelAssemblyStep* s, int n) {
        for (eng::Node* c : s->jewelBase->getChildren())
            if (number(c) == n && c->getPosition() == s->getPartEndPs(n)) return c;
        return nullptr;
    }
    static eng::Vec2 tipAt(const JewelAssemblyStep* s, int n) {
        eng::Node* tip = tipOf(s, n);
        return tip ? s->jewelBase->convertToWorldSpace(tip->getPosition()) : eng::Vec2();
    }
    static int number(const eng::Node* node) {
        const auto* n = dynamic_cast<const eng::Integer*>(node->getUserObject());
        return n ? n->value() : 0;
    }
    static std::vector<eng::Node*> hearts(const eng::Node* layer) {
        std::vector<eng::Node*> out;
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kHeartZ) out.push_back(c);
        return out;
    }
    DressupModel* model = nullptr;
};

// ---- The assembly, in both steps -------------------------------------------

struct Layer {
    const char* name;
    std::function<JewelAssemblyStep*()> start;
    eng::Vec2 ends[3];  // getPartEndPs for parts 1 to 3
};

class AssemblyTest : public MakeupJewelleryTest {
protected:
    std::vector<Layer> layers() {
        return {
            {"earring", [this] { return static_cast<JewelAssemblyStep*>(withModel<Makeup1>()); },
             {{176, 292}, {136, 175}, {101, 71}}},
            {"necklace", [this] { return static_cast<JewelAssemblyStep*>(withModel<Makeup3>()); },
             {{34, 80}, {166, 48}, {326, 93}}},
        };
    }
};

// Each part on the tip of its number, in any order: it rests at its end
// point, the heart leaves from there, the tip is gone; after the third heart
// the next sub-step begins.
TEST_F(AssemblyTest, EachPartRestsOnItsOwnTip) {
    for (const Layer& l : layers()) {
        for (const std::vector<int>& order : {std::vector<int>{1, 2, 3}, std::vector<int>{3, 1, 2}}) {
            SCOPED_TRACE(l.name);
            JewelAssemblyStep* step = l.start();
            EXPECT_FALSE(step->isToolMoving);
            const int stored = storedHearts();
            for (int n : order) {
                SCOPED_TRACE(n);
                const eng::Vec2 tip = tipAt(step, n);
                clearAudio();
                drag({partAt(step, n), tip + eng::Vec2(6, -5)}, 0.4);
                EXPECT_EQ(heard("Game5:game5_003"), 1);
                EXPECT_EQ(heard("Game5:game5_004"), 1);
                EXPECT_EQ(tipOf(step, n), nullptr);
                eng::Node* part = placed(step, n);
                ASSERT_NE(part, nullptr);
                EXPECT_EQ(part->getPosition(), l.ends[n - 1]);
                const std::vector<eng::Node*> flying = hearts(step);
                ASSERT_FALSE(flying.empty());
                EXPECT_EQ(flying.back()->getPosition(), step->jewelBase->convertToWorldSpace(l.ends[n - 1]));
                runFor(0.5);
            }
            runFor(2.5);
            EXPECT_EQ(storedHearts(), stored + 3);
            EXPECT_EQ(step->stepIndex, 2);
        }
    }
}

// A part over a tip of another number, or over none, goes back to its
// place on the tray in 0.25 s and earns nothing; so does a second finger.
TEST_F(AssemblyTest, APartThatFitsNoTipGoesBack) {
    for (const Layer& l : layers()) {
        SCOPED_TRACE(l.name);
        JewelAssemblyStep* step = l.start();
        const eng::Vec2 home = partAt(step, 1);
        for (const eng::Vec2& to : {tipAt(step, 2), tipAt(step, 3), eng::Vec2(100, 1000)}) {
            drag({home, to}, 0.3);
            EXPECT_TRUE(step->isToolMoving);
            runFor(0.25);
            EXPECT_FALSE(step->isToolMoving);
            EXPECT_EQ(partAt(step, 1), home);
        }
        // A second finger on another part while the first holds one.
        touchDown(home, 0);
        frames(1);
        touchMove(home + eng::Vec2(-20, 0), 0);
        touchDown(partAt(step, 2), 1);
        touchMove(tipAt(step, 2), 1);
        touchUp(tipAt(step, 2), 1);
        EXPECT_EQ(tipOf(step, 2) != nullptr, true);
        touchUp(home + eng::Vec2(-20, 0), 0);
        runFor(1.0);
        EXPECT_TRUE(hearts(step).empty());
        EXPECT_EQ(step->targetsLeft, 3);
    }
}

// Three drops in quick succession: three hearts, the step goes on once, and
// the necklace's praise follows the third heart only.
TEST_F(AssemblyTest, QuickDropsEarnAHeartEach) {
    for (const Layer& l : layers()) {
        SCOPED_TRACE(l.name);
        JewelAssemblyStep* step = l.start();
        // The necklace's voice (which blocks the praise) has ended.
        runFor(3.0);
        const int stored = storedHearts();
        clearAudio();
        for (int n : {2, 3, 1}) drag({partAt(step, n), tipAt(step, n)}, 0.1);
        EXPECT_EQ(hearts(step).size(), 3u);
        for (int f = 0; f < 90 && storedHearts() < stored + 2; ++f) frames(1);
        EXPECT_EQ(storedHearts(), stored + 2);
        EXPECT_EQ(heard("Choose:choose_002"), 0);
        for (int f = 0; f < 30 && storedHearts() < stored + 3; ++f) frames(1);
        EXPECT_EQ(storedHearts(), stored + 3);
        EXPECT_EQ(heard("Choose:choose_002"), dynamic_cast<Makeup3*>(step) ? 1 : 0);
        runFor(1.0);
        EXPECT_EQ(step->stepIndex, 2);
        EXPECT_EQ(storedHearts(), stored + 3);
    }
}

// A step whose parts come to rest exactly where their tips were: a placed
// part then carries its number on the very point its tip had.
template <class Step>
struct EndsOnTips : Step {
    eng::Vec2 ends[JewelAssemblyStep::kParts + 1];
    eng::Vec2 getPartEndPs(int n) const override { return ends[n]; }
};

// Such a part is never taken for a tip of its number: one heart a drop,
// and the part stays.
TEST_F(AssemblyTest, APlacedPartIsNeverTakenForItsTip) {
    const std::function<JewelAssemblyStep*()> starts[] = {
        [this] { return static_cast<JewelAssemblyStep*>(withModel<EndsOnTips<Makeup1>>()); },
        [this] { return static_cast<JewelAssemblyStep*>(withModel<EndsOnTips<Makeup3>>()); },
    };
    for (const auto& begin : starts) {
        JewelAssemblyStep* step = begin();
        auto& ends = dynamic_cast<Makeup1*>(step) ? static_cast<EndsOnTips<Makeup1>*>(step)->ends
                                                  : static_cast<EndsOnTips<Makeup3>*>(step)->ends;
        SCOPED_TRACE(dynamic_cast<Makeup1*>(step) ? "earring" : "necklace");
        eng::Vec2 tips[JewelAssemblyStep::kParts + 1];
        for (int n = 1; n <= JewelAssemblyStep::kParts; ++n) {
            tips[n] = tipAt(step, n);
            ends[n] = tipOf(step, n)->getPosition();
        }
        const int stored = storedHearts();
        for (int n = 1; n <= JewelAssemblyStep::kParts; ++n) {
            SCOPED_TRACE(n);
            const std::size_t flying = hearts(step).size();
            drag({partAt(step, n), tips[n]}, 0.3);
            EXPECT_EQ(hearts(step).size(), flying + 1);
            ASSERT_NE(placed(step, n), nullptr);
            EXPECT_EQ(placed(step, n)->getParent(), step->jewelBase);
            runFor(0.5);
        }
        runFor(2.5);
        EXPECT_EQ(storedHearts(), stored + 3);
        EXPECT_EQ(step->stepIndex, 2);
    }
}

// ---- The polish --------------------------------------------------------------

class PolishTest : public MakeupJewelleryTest {
protected:
    Makeup1* polishing() {
        Makeup1* step = withModel<Makeup1>();
        step->startNextStep(false);
        runFor(1.1);
        return step;
    }
    // Down on the polisher's centre, its brush walked to the first point in
    // moves too short to polish, then moves putting the brush at each
    // further point (world) in turn; still held.
    void moveBrushTo(Makeup1* step, const std::vector<eng::Vec2>& points) {
        const eng::Vec2 finger = step->polisher->getPosition();
        const eng::Vec2 offset = finger - step->brushWorldPosition();
        touchDown(finger);
        const eng::Vec2 from = step->brushWorldPosition();
        const int n = static_cast<int>(from.distance(points[0]) / 9.f) + 1;
        for (int i = 1; i <= n; ++i) {
            frames(1);
            touchMove(from + (points[0] - from) * (static_cast<float>(i) / n) + offset);
        }
        ASSERT_EQ(step->shine->getOpacity(), 0);
        for (std::size_t i = 1; i < points.size(); ++i) {
            frames(1);
            touchMove(points[i] + offset);
        }
    }
};

// The shine counts a move of 10 units or more that starts or ends inside
// it: a tenth of its length, in whole steps.
TEST_F(PolishTest, AMoveOfTenUnitsOrMoreOverTheShineRaisesIt) {
    // The shine (240 x 340) lies over x 249-489, y 548-888.
    struct Case {
        const char* name;
        eng::Vec2 from, to;
        int opacity;
    } cases[] = {
        {"9.9 units, ending inside", {240, 700}, {249.9f, 700}, 0},
        {"10 units, ending inside", {240, 700}, {250, 700}, 1},
        {"19 units, starting inside", {480, 700}, {499, 700}, 1},
        {"25 units inside", {300, 700}, {325, 700}, 2},
        {"25 units beside it", {200, 700}, {225, 700}, 0},
        {"across it, both ends outside", {200, 700}, {540, 700}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Makeup1* step = polishing();
        ASSERT_NE(step->polisher, nullptr);
        EXPECT_EQ(step->polisher->getScale(), Makeup1::kPolisherScale);
        EXPECT_EQ(step->shine->getOpacity(), 0);
        moveBrushTo(step, {c.from, c.to});
        EXPECT_EQ(step->polisher->getAnimation()->getCurrentMovementIndex(), 1);
        EXPECT_EQ(step->shine->getOpacity(), c.opacity);
        touchUp(c.to + (step->polisher->getPosition() - step->brushWorldPosition()));
        EXPECT_EQ(step->polisher->getAnimation()->getCurrentMovementIndex(), 0);
        runFor(0.3);
        EXPECT_EQ(step->polisher->getPosition(), eng::Vec2(576, 288));
    }
}

// The heart comes once, at 255; the polisher still sounds over the shine;
// then the model goes on to the third step.
TEST_F(PolishTest, TheFullShineEarnsOneHeartAndHandsTheModelOn) {
    Makeup1* step = polishing();
    std::vector<eng::Vec2> rubs;
    for (int i = 0; i < 140; ++i) rubs.emplace_back(i % 2 ? 325 : 300, 700);
    const int stored = storedHearts();
    moveBrushTo(step, rubs);
    EXPECT_EQ(step->shine->getOpacity(), 255);
    ASSERT_EQ(hearts(step).size(), 1u);
    // Once its sound has run out, a move inside plays it again.
    const eng::Vec2 offset = step->polisher->getPosition() - step->brushWorldPosition();
    runFor(0.6);
    clearAudio();
    touchMove(eng::Vec2(300, 700) + offset);
    EXPECT_EQ(heard("Game5:game5_005"), 1);
    EXPECT_EQ(step->shine->getOpacity(), 255);
    EXPECT_EQ(hearts(step).size(), 1u);
    touchUp(eng::Vec2(300, 700) + offset);
    runFor(1.05);
    EXPECT_EQ(storedHearts(), stored + 1);
    EXPECT_EQ(heard("Choose:choose_002"), 1);
    runFor(1.1);
    Makeup2* next = layerAs<Makeup2>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->model, model);
    EXPECT_EQ(model->getParent(), next);
}

// Without its polisher the step goes on at once, without the polish's
// heart; without a model to hand on it goes home.
TEST_F(PolishTest, WithoutThePolisherOrTheModel) {
    {
        SCOPED_TRACE("no polisher");
        breakFile("toolpenping.ExportJson");
        Makeup1* step = withModel<Makeup1>();
        const int stored = storedHearts();
        step->startNextStep(false);
        EXPECT_TRUE(logged("no polisher"));
        Makeup2* next = layerAs<Makeup2>();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->model, model);
        runFor(2.0);
        EXPECT_EQ(storedHearts(), stored);
    }
    {
        SCOPED_TRACE("no model");
        Makeup1* step = start<Makeup1>();
        eng::RefGuard keep(scene);
        step->startNextStep(false);
        step->startNextStep(false);
        EXPECT_TRUE(logged("no make-up model to hand on"));
        EXPECT_TRUE(step->isLeaving);
        EXPECT_FALSE(layerAs<Makeup2>());
    }
}

// ---- The necklace put on, the success show and the finale -----------------------

class NecklaceTest : public MakeupJewelleryTest {
protected:
    Makeup3* puttingOn() {
        Makeup3* step = withModel<Makeup3>();
        step->startNextStep(false);
        runFor(0.8);
        return step;
    }
};

TEST_F(NecklaceTest, TheNecklaceRestsBelowItsTipWhenItOverlapsIt) {
    Makeup3* step = puttingOn();
    EXPECT_EQ(model->getParent(), step);
    EXPECT_EQ(model->getPosition(), eng::Vec2(384, 500));
    StagepropSprite* necklace = step->necklace;
    ASSERT_NE(necklace, nullptr);
    EXPECT_EQ(necklace->kind, kStagepropMakeupNecklace);
    EXPECT_EQ(necklace->index, 2);
    EXPECT_EQ(necklace->getPosition(), eng::Vec2(576, 288));
    ASSERT_NE(step->necklaceTip, nullptr);
    EXPECT_EQ(step->necklaceTip->getPosition(), eng::Vec2(387, 441));

    drag({{576, 288}, {150, 900}}, 0.4);
    runFor(0.25);
    EXPECT_EQ(necklace->getPosition(), eng::Vec2(576, 288));
    EXPECT_TRUE(hearts(step).empty());

    // Their boxes (240 and the tip's) overlap by a few units.
    const float apart = 240.f / 2 + step->necklaceTip->boundingBox().size.width / 2 - 4;
    drag({{576, 288}, {387 + apart, 441}}, 0.4);
    EXPECT_EQ(necklace->getParent(), model);
    EXPECT_EQ(necklace->getZOrder(), Makeup3::kWornZ);
    EXPECT_EQ(necklace->getPosition(), eng::Vec2(303, 401));
    EXPECT_EQ(step->necklace, nullptr);
    EXPECT_EQ(step->necklaceTip, nullptr);
    ASSERT_EQ(hearts(step).size(), 1u);
    EXPECT_EQ(hearts(step)[0]->getPosition(), eng::Vec2(387, 401));
}

// The success show ends in the finale with the model; pressed home during
// it, no finale follows.
TEST_F(NecklaceTest, TheSuccessShowHandsTheModelToTheFinale) {
    {
        SCOPED_TRACE("to the end");
        Makeup3* step = puttingOn();
        step->startNextStep(false);
        EXPECT_EQ(model->getPosition(), eng::Vec2(384, -1000));
        runFor(1.0);
        EXPECT_EQ(model->getPosition(), eng::Vec2(384, 500));
        EXPECT_EQ(heard("Common:common_013"), 1);
        EXPECT_FALSE(layerAs<Makeup4>());
        runFor(4.3);
        Makeup4* finale = layerAs<Makeup4>();
        ASSERT_NE(finale, nullptr);
        EXPECT_EQ(finale->getModel(), model);
    }
    {
        SCOPED_TRACE("home during it");
        Makeup3* step = puttingOn();
        eng::RefGuard keep(scene);
        step->startNextStep(false);
        runFor(5.0);
        step->gobackMain();
        runFor(1.0);
        EXPECT_TRUE(leftForTheHub());
        EXPECT_FALSE(layerAs<Makeup4>());
    }
}

TEST_F(NecklaceTest, WithoutAModelTheStepGoesHome) {
    Makeup3* step = start<Makeup3>();
    eng::RefGuard keep(scene);
    step->startNextStep(false);
    EXPECT_TRUE(logged("no make-up model"));
    EXPECT_TRUE(step->isLeaving);
    runFor(1.0);
    EXPECT_TRUE(leftForTheHub());
}

}  // namespace
