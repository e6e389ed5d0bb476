#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "app/MenuItemSpritePem.h"
#include "engine/armature/Armature.h"
#include "engine/base/Value.h"
#include "engine/menu/Menu.h"
#include "engine/render/RenderTexture.h"
#include "frame/ColorsDragSprite.h"
#include "frame/DressupModel.h"
#include "games/StepFixture.h"
#include "games/beauty/Makeup.h"
#include "games/beauty/Makeup1.h"

namespace {

using Layers = std::vector<std::pair<int, int>>;  // (z, tag) of each render texture

class MakeupTest : public StepTest {
protected:
    // The painted layers on the model, by z.
    static Layers layersOn(const eng::Node* model) {
        Layers out;
        for (eng::Node* c : model->getChildren())
            if (dynamic_cast<eng::RenderTexture*>(c)) out.emplace_back(c->getZOrder(), c->getTag());
        std::sort(out.begin(), out.end());
        return out;
    }
    static int markedTrue(const eng::Node* model) {
        int n = 0;
        for (eng::Node* c : model->getChildren())
            if (const auto* b = dynamic_cast<const eng::Bool*>(c->getUserObject()); b && b->value()) ++n;
        return n;
    }
    // The next-step button of the chrome (home, camera, next step).
    static eng::Node* nextStepButton(const MiniGameBase* step) {
        for (eng::Node* c : step->getChildren())
            if (c->getZOrder() == MiniGameBase::kButtonMenuZ && c->getChildrenCount() == 3) return c->getChildren()[2];
        return nullptr;
    }
    // Rows across a box (world), the first through its bottom, one every
    // `gap`, from `from` onwards; the finger keeps its offset from the paint
    // point, so `from` is where the paint point is at touch down.
    static std::vector<eng::Vec2> rows(const eng::Vec2& from, float left, float right, float bottom, float top,
                                       float gap) {
        std::vector<eng::Vec2> path = {from};
        bool rightwards = true;
        for (float y = bottom; y <= top + 0.01f; y += gap) {
            path.emplace_back(rightwards ? left : right, y);
            path.emplace_back(rightwards ? right : left, y);
            rightwards = !rightwards;
        }
        return path;
    }
};

// The whole step on the build's content: the cotton and the two glosses
// are dragged, the lipstick comes from a swatch drag, the eye shadow from
// the resting brush picked up. Positions follow the placeholder sizes: the
// model 600 x 1000 stands at (384, 500), so model points lie 84 to the right
// in the world.
TEST_F(MakeupTest, FiveSubStepsPaintTheModelAndHandItOn) {
    Makeup* step = start<Makeup>();
    ASSERT_NE(step, nullptr);
    DressupModel* model = step->model;
    ASSERT_EQ(model->getPosition(), eng::Vec2(384, 500));
    const int hearts = storedHearts();
    eng::Node* next = nextStepButton(step);
    ASSERT_NE(next, nullptr);
    std::vector<int> buttonAfter;  // sub-steps after which the button showed
    const auto waitForHeart = [&](int stored) {
        for (int f = 0; f < 6 * 60 && storedHearts() < stored; ++f) frames(1);
        ASSERT_EQ(storedHearts(), stored);
        runFor(1.1);
        if (next->isVisible()) {
            buttonAfter.push_back(step->stepIndex);
            tap(next->getPosition());
        }
        runFor(1.0);
    };

    // 1: the cotton, its brush at its centre, over the dirt (x 204-564, y 502-802).
    runFor(1.0);
    EXPECT_EQ(heard("Game5:game5_006"), 1);
    EXPECT_EQ(layersOn(model), (Layers{{10, -1}}));
    const eng::Vec2 cotton = step->tool->getPosition();
    EXPECT_EQ(cotton, eng::Vec2(576, 288));
    drag(rows(cotton, 204, 564, 510, 800, 58), 3.0);
    waitForHeart(hearts + 1);
    EXPECT_EQ(heard("Game5:game5_001"), 1);

    // 2: lipstick, dragged out of a swatch over the lip (x 323-454, y 513-569).
    ASSERT_EQ(step->stepIndex, 2);
    EXPECT_EQ(layersOn(model), (Layers{{3, 7}}));
    ColorsDragSprite* brush = step->colourBrush;
    ASSERT_NE(brush, nullptr);
    const std::vector<eng::Vec2> lip = rows(brush->getValidPs(), 323, 454, 523, 559, 18);
    for (std::size_t i = 1; i < lip.size(); ++i)
        for (int k = 1; k <= 10; ++k)
            step->callBackForColorDraging(lip[i - 1] + (lip[i] - lip[i - 1]) * ((k - 1) / 10.f),
                                          lip[i - 1] + (lip[i] - lip[i - 1]) * (k / 10.f));
    step->callBackForColorDraged();
    waitForHeart(hearts + 2);

    // 3: the lip gloss, its applicator at the top of the stick, over the
    // shine (x 328-449, y 519-563).
    ASSERT_EQ(step->stepIndex, 3);
    EXPECT_EQ(layersOn(model), (Layers{{3, 7}, {5, -1}}));
    runFor(0.1);
    const eng::Vec2 gloss = step->brush->getParent()->convertToWorldSpace(step->brush->getPosition());
    drag(rows(gloss, 328, 449, 527, 555, 14), 1.5);
    waitForHeart(hearts + 3);

    // 4: the eye shadow with the resting brush picked up (x 238-538, y 654-718).
    ASSERT_EQ(step->stepIndex, 4);
    EXPECT_EQ(layersOn(model), (Layers{{1, 25}, {3, 7}, {5, -1}}));
    EXPECT_EQ(step->eyes->getAnimation()->getCurrentMovementIndex(), 0);
    runFor(0.1);
    drag(rows(step->colourBrush->getValidPs(), 238, 538, 668, 704, 18), 2.0);
    waitForHeart(hearts + 4);

    // 5: the eye gloss (x 248-528, y 658-714).
    ASSERT_EQ(step->stepIndex, 5);
    EXPECT_EQ(layersOn(model), (Layers{{1, 25}, {2, -1}, {3, 7}, {5, -1}}));
    runFor(0.1);
    const eng::Vec2 eyeGloss = step->brush->getParent()->convertToWorldSpace(step->brush->getPosition());
    drag(rows(eyeGloss, 248, 528, 668, 704, 18), 2.0);
    for (int f = 0; f < 6 * 60 && !layerAs<Makeup1>(); ++f) frames(1);

    EXPECT_EQ(storedHearts(), hearts + 5);
    EXPECT_EQ(buttonAfter, (std::vector<int>{2, 4}));
    EXPECT_EQ(heard("Game5:game5_007"), 2);
    EXPECT_EQ(heard("Game5:game5_008"), 1);
    EXPECT_EQ(heard("Choose:choose_002"), 3);
    Makeup1* after = layerAs<Makeup1>();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getUserObject(), model);
    EXPECT_EQ(layersOn(model), (Layers{{1, 25}, {2, -1}, {3, 7}, {5, -1}}));
    EXPECT_EQ(markedTrue(model), 0);
    EXPECT_FALSE(logged("could not be built"));
}

// Content that is missing leaves its part out, logged; nothing else breaks
// and home still leads out.
TEST_F(MakeupTest, MissingContentLeavesItsPartOut) {
    struct Case {
        const char* name;
        const char* broken;
        int subStep;
        std::function<void(Makeup*)> check;
    } cases[] = {
        {"the lip", "mup_lip.png", 2,
         [this](Makeup* s) {
             EXPECT_EQ(s->paintTexture, nullptr);
             EXPECT_EQ(layersOn(s->model), Layers{});
             EXPECT_TRUE(logged("nothing to paint in sub-step 2"));
             EXPECT_TRUE(logged("isSameTextureShape -> input parament error"));
         }},
        {"the lipstick's pen", "ct_listick.png", 2,
         [this](Makeup* s) {
             EXPECT_EQ(s->colourPanel, nullptr);
             EXPECT_EQ(s->colourBrush, nullptr);
             EXPECT_FALSE(s->isToolMoving);
             EXPECT_TRUE(logged("no colour panel of kind 0"));
             drag({{538, 300}, {380, 540}}, 0.3);
         }},
        {"the eyes", "makeupeye.ExportJson", 5,
         [](Makeup* s) {
             EXPECT_EQ(s->eyes, nullptr);
             s->startNextStep(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        breakFile(c.broken);
        Makeup* step = start<Makeup>();
        ASSERT_NE(step, nullptr);
        for (int i = 1; i < c.subStep; ++i) step->startNextStep(false);
        const int stored = storedHearts();
        runFor(3.0);
        c.check(step);
        EXPECT_EQ(storedHearts(), stored);
        MiniGameBase* shown = layerInScene();
        ASSERT_NE(shown, nullptr);
        shown->gobackMain();
        runFor(1.0);
        EXPECT_TRUE(leftForTheHub());
    }
}

}  // namespace
