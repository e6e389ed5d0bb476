#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Value.h"
#include "engine/image/Image.h"
#include "engine/menu/Menu.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "frame/DressupModel.h"
#include "frame/PhotoView.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/FinalePhoto.h"
#include "games/StepFixture.h"
#include "games/beauty/Dressup.h"
#include "games/beauty/Makeup4.h"

namespace {

// Whether leaving reports the game completed, and the chrome the photo hides.
struct Makeup4Probe : Makeup4 {
    using MiniGameBase::buttonMenu;
    using MiniGameBase::cameraButton;
    using MiniGameBase::heartFrame;
    using MiniGameBase::isSuccessOver;
};
struct DressupProbe : Dressup {
    using MiniGameBase::buttonMenu;
    using MiniGameBase::cameraButton;
    using MiniGameBase::heartFrame;
    using MiniGameBase::isSuccessOver;
};

class MakeupFinaleTest : public StepTest {
protected:
    using StepTest::StepTest;

    // A model carrying everything the earlier steps leave on her: the four
    // painted layers tagged with their kinds, the two glosses untagged, two
    // earrings marked true, the flower and the necklace.
    DressupModel* carried() {
        DressupModel* m = DressupModel::createWithStageType(kStageMakeup);
        m->setPosition(384, 500);
        for (const auto& [z, tag] : std::vector<std::pair<int, int>>{{3, kStagepropLipstick},
                                                                     {1, kStagepropMakeupEyeShadow},
                                                                     {6, kStagepropMakeupEyebrow},
                                                                     {9, kStagepropMakeupEyelash},
                                                                     {5, -1},
                                                                     {2, -1}}) {
            eng::RenderTexture* layer = eng::RenderTexture::create(20, 10);
            layer->setTag(tag);
            m->addChild(layer, z);
            painted.push_back(layer);
        }
        for (bool mirrored : {false, true}) {
            eng::Sprite* earring = eng::Sprite::create();
            earring->setFlipX(mirrored);
            earring->setUserObject(eng::Bool::create(true));
            m->addChild(earring, 24);
        }
        m->addChild(StagepropSprite::createStagepropSprite(kStagepropFaceFlower, 1), 8);
        m->addChild(StagepropSprite::createStagepropSprite(kStagepropMakeupNecklace, 2), 26);
        // Something of the steps' own that stays: marked false.
        eng::Sprite* kept = eng::Sprite::create();
        kept->setUserObject(eng::Bool::create(false));
        m->addChild(kept, 4);
        return m;
    }
    static std::set<std::pair<int, int>> worn(const DressupModel* m) {
        std::set<std::pair<int, int>> out;
        int items = 0;
        for (eng::Node* c : m->getChildren())
            if (auto* item = dynamic_cast<StagepropSprite*>(c)) {
                out.insert({item->kind, item->index});
                ++items;
            }
        EXPECT_EQ(items, static_cast<int>(out.size())) << "one item of each kind";
        return out;
    }
    std::vector<eng::RenderTexture*> painted;
};

// The model takes exactly the start items of the make-up, her painted
// layers, eyes and marks of the steps' own stay, and the eyebrow skin and
// the hair are added; the finale counts as completed from the start.
TEST_F(MakeupFinaleTest, TheModelIsDressedAnewWithHerPaintingKept) {
    Makeup4Probe* finale = start<Makeup4Probe>();
    ASSERT_NE(finale, nullptr);
    DressupModel* model = carried();
    eng::Node* old = eng::Node::create();
    scene->addChild(old);
    old->addChild(model);
    finale->setModelAndShow(model);

    EXPECT_EQ(model->getParent(), finale);
    EXPECT_EQ(model->getZOrder(), Makeup4::kModelZ);
    // Left of the panel, standing on the bottom edge.
    StagepropOption* panel = finale->panel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), finale);
    EXPECT_EQ(panel->getZOrder(), 88);
    EXPECT_EQ(panel->getStage(), kStageMakeup);
    EXPECT_EQ(panel->getDelegate(), static_cast<StagepropOptionDelegate*>(finale));
    EXPECT_FLOAT_EQ(model->getPositionX(), panel->getStagepropOptionLeftX() / 2.f);
    EXPECT_FLOAT_EQ(model->getPositionY(), model->boundingBox().size.height / 2.f);
    EXPECT_TRUE(finale->cameraButton->isVisible());
    EXPECT_EQ(worn(model), (std::set<std::pair<int, int>>{
                               {17, 0}, {24, 0}, {25, 0}, {26, 0}, {8, 1}, {7, 0}, {18, 1}, {19, 2}}));
    int marked = 0, layers = 0, kept = 0, skin = 0, hair = 0;
    for (eng::Node* c : model->getChildren()) {
        if (const auto* b = dynamic_cast<const eng::Bool*>(c->getUserObject())) (b->value() ? marked : kept)++;
        if (dynamic_cast<eng::RenderTexture*>(c)) ++layers;
        if (c->getPosition() == Makeup4::kEyebrowSkinAt && c->getZOrder() == Makeup4::kEyebrowSkinZ) ++skin;
        if (c->getPosition() == Makeup4::kHairAt && c->getZOrder() == Makeup4::kHairZ) ++hair;
    }
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(layers, 6);
    EXPECT_EQ(skin, 1);
    EXPECT_EQ(hair, 1);

    // The panel slides in once the cover has faded, after the voice.
    clearAudio();
    const eng::Vec2 waiting = panel->getPosition();
    EXPECT_NE(waiting, eng::Vec2());
    runFor(0.45);
    EXPECT_EQ(panel->getPosition(), waiting);
    EXPECT_EQ(heard("Game5:game5_016"), 0);
    runFor(0.4);
    EXPECT_EQ(heard("Game5:game5_016"), 1);
    EXPECT_EQ(panel->getPosition(), eng::Vec2());
    EXPECT_TRUE(finale->isSuccessOver);
}

// A painted kind shows its layer for index 0 and hides it for any other;
// nothing else changes.
TEST_F(MakeupFinaleTest, AnItemOfAPaintedKindHidesThePlayersPainting) {
    Makeup4* finale = start<Makeup4>();
    DressupModel* model = carried();
    // A child with a painted kind's tag that is no painted layer.
    eng::Sprite* impostor = eng::Sprite::create();
    impostor->setTag(kStagepropMakeupEyelash);
    model->addChild(impostor, 0);
    painted[3]->removeFromParentAndCleanup(true);  // the eyelash layer is missing
    finale->setModelAndShow(model);
    eng::RenderTexture* lipstick = painted[0];
    eng::RenderTexture* eyeShadow = painted[1];
    eng::RenderTexture* eyebrow = painted[2];
    struct Case {
        StagepropType kind;
        int index;
        std::vector<bool> shown;  // lipstick, eye shadow, eyebrow, impostor, the glosses
    } cases[] = {
        {kStagepropLipstick, 2, {false, true, true, true, true, true}},
        {kStagepropMakeupEyeShadow, 3, {false, false, true, true, true, true}},
        {kStagepropMakeupEyebrow, 1, {false, false, false, true, true, true}},
        {kStagepropMakeupEyelash, 4, {false, false, false, true, true, true}},
        {kStagepropMakeupHat, 3, {false, false, false, true, true, true}},
        {kStagepropFaceFlower, 0, {false, false, false, true, true, true}},
        {kStagepropLipstick, 0, {true, false, false, true, true, true}},
        {kStagepropMakeupEyeShadow, 0, {true, true, false, true, true, true}},
        {kStagepropMakeupEyebrow, 0, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.index);
        finale->changedHander(c.kind, c.index);
        EXPECT_EQ((std::vector<bool>{lipstick->isVisible(), eyeShadow->isVisible(), eyebrow->isVisible(),
                                     impostor->isVisible(), painted[4]->isVisible(), painted[5]->isVisible()}),
                  c.shown);
    }
}

// The panel's taps and drops reach the painting only when the model took
// the change: a drop beside her changes nothing.
TEST_F(MakeupFinaleTest, ThePanelsChangesReachThePainting) {
    Makeup4* finale = start<Makeup4>();
    DressupModel* model = carried();
    finale->setModelAndShow(model);
    runFor(1.0);
    eng::RenderTexture* lipstick = painted[0];
    StagepropSprite* worn = nullptr;
    for (eng::Node* c : model->getChildren())
        if (auto* item = dynamic_cast<StagepropSprite*>(c); item && item->kind == kStagepropLipstick) worn = item;
    ASSERT_NE(worn, nullptr);
    const eng::Rect onHer = model->nodeToWorldTransform().apply(worn->boundingBox());
    const eng::Rect beside(-500, -500, 10, 10);

    finale->stageproSelected(kStagepropLipstick, 2);
    EXPECT_FALSE(lipstick->isVisible());
    finale->stageproDraged(kStagepropLipstick, 0, beside);
    EXPECT_FALSE(lipstick->isVisible());
    EXPECT_EQ(worn->index, 2);
    finale->stageproDraged(kStagepropLipstick, 0, onHer);
    EXPECT_TRUE(lipstick->isVisible());
    EXPECT_EQ(worn->index, 0);
}

// Before a model arrives the painted-layer rule, the panel's changes, the
// photo and its close have no model to act on.
TEST_F(MakeupFinaleTest, WithoutAModelNothingChanges) {
    Makeup4* finale = start<Makeup4>();
    finale->changedHander(kStagepropLipstick, 2);
    finale->setModelAndShow(nullptr);
    EXPECT_EQ(finale->getModel(), nullptr);
    EXPECT_TRUE(logged("no model to take over"));
    runFor(1.0);
    finale->stageproSelected(kStagepropLipstick, 2);
    finale->stageproDraged(kStagepropMakeupHat, 1, eng::Rect(0, 0, 800, 1200));
    finale->cameraHander();
    PhotoView* view = nullptr;
    for (eng::Node* c : finale->getChildren())
        if (auto* v = dynamic_cast<PhotoView*>(c)) view = v;
    ASSERT_NE(view, nullptr);
    view->close(nullptr);
    runFor(0.3);
    EXPECT_EQ(finale->getModel(), nullptr);
    EXPECT_TRUE(finale->panel->isVisible());
}

// The dress-up's eyes play on the model; their file goes with the layer,
// and leaving never counts the game as completed.
TEST_F(MakeupFinaleTest, TheDressupModelBlinksAndTheGameStaysOpen) {
    DressupProbe* step = start<DressupProbe>();
    ASSERT_NE(step->getEyes(), nullptr);
    EXPECT_EQ(step->getEyes()->getParent(), step->getModel());
    EXPECT_EQ(step->getEyes()->getPosition(), eng::Vec2(170, 634));
    EXPECT_EQ(step->getEyes()->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("clotheye1.ExportJson"), 1);
    runFor(1.0);
    EXPECT_FALSE(step->isSuccessOver);
    step->gobackMain();
    runFor(1.0);
    EXPECT_TRUE(leftForTheHub());
    frames(2);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("clotheye1.ExportJson"), 0);
}

// Solid colours the photo is told apart by.
constexpr eng::Color4B kRoom{30, 160, 60, 255};
constexpr eng::Color4B kTop{220, 40, 40, 255}, kBottom{230, 210, 40, 255};
constexpr eng::Color4B kLipstick{40, 40, 220, 255};
constexpr eng::Color4B kPanel{255, 128, 0, 255};
constexpr eng::Color4B kButton{0, 255, 128, 255};
constexpr eng::Color4B kHeartFrame{128, 0, 255, 255};
constexpr eng::Color4B kClear{0, 0, 0, 0};

using finalephoto::near;
using finalephoto::shown;
using finalephoto::viewOn;

// On a screen wider than the design's shape, so the visible area starts
// at (13.3, 0) and is 741.3 x 1152: the photo's middle is not the room's.
class FinalePhotoTest : public MakeupFinaleTest {
protected:
    FinalePhotoTest() : MakeupFinaleTest(eng::Size(1112, 1728)) {}

    void SetUp() override {
        MakeupFinaleTest::SetUp();
        writePicture("spo_dressupBg.jpg", 768, 1152, kRoom);
        // Models 200 x 300 whose top and bottom halves differ.
        for (const char* m : {"spo_model1.png", "spo_model2.png"})
            writePicture(m, 200, 300, [](int, int y) { return y < 150 ? kTop : kBottom; });
        writePicture("spo_bg.png", 164, 700, kPanel);
        for (const char* b : {"comm_mainBtn.png", "comm_cameraBtn.png", "comm_nextStepBtn.png"})
            writePicture(b, 96, 96, kButton);
        writePicture("comm_heartFrame.png", 180, 70, kHeartFrame);
        // The start items and the make-up's eyebrow skin and hair show
        // nothing, so the model's own colours show.
        for (const char* item : {"spo_0_1", "spo_1_0", "spo_2_0", "spo_3_0", "spo_4_0", "spo_5_0", "spo_6_0", "spo_17_0",
                                 "spo_24_0", "spo_25_0", "spo_26_0", "spo_8_1", "spo_7_0", "spo_18_1", "spo_19_2",
                                 "mu_ebmSkin", "mu_mHair"})
            writePicture(std::string(item) + ".png", 8, 8, kClear);
    }
};

// The photo shows the room at its corners and the model upright at her
// photo place, her painting along, never the panel, the buttons or the
// heart counter; when the view closes the scene comes back with the model
// at her place left of the panel.
TEST_F(FinalePhotoTest, ThePhotoShowsTheRoomAndTheModelOnly) {
    const float restX = 13.333f + (741.333f - 164.f) / 2.f;
    struct Row {
        const char* name;
        bool makeup;
        int topRow, bottomRow;  // rows of the shown photo, from its top
        eng::Vec2 photoAt, rest;
    } rows[] = {
        {"Dressup", false, 576 - 100, 576 + 100, {741.333f / 2, 576}, {restX, 526}},
        {"Makeup4", true, 1152 - 290, 1152 - 50, {741.333f / 2, 150}, {restX, 150}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MiniGameBase* step = nullptr;
        DressupFinale* finale = nullptr;
        eng::Menu* buttons = nullptr;
        if (r.makeup) {
            auto* makeup = start<Makeup4Probe>();
            DressupModel* model = carried();
            // The painted lipstick high on her.
            painted[0]->beginWithClear(kLipstick.r / 255.f, kLipstick.g / 255.f, kLipstick.b / 255.f, 1.f);
            painted[0]->end();
            painted[0]->setPosition(100, 250);
            makeup->setModelAndShow(model);
            step = makeup, finale = &makeup->finale, buttons = makeup->buttonMenu;
        } else {
            auto* dressup = start<DressupProbe>();
            step = dressup, finale = &dressup->finale, buttons = dressup->buttonMenu;
        }
        ASSERT_NE(step, nullptr);
        runFor(1.0);
        step->cameraHander();
        PhotoView* view = viewOn(step);
        ASSERT_NE(view, nullptr);
        EXPECT_NEAR(finale->model->getPositionX(), r.photoAt.x, 0.01);
        EXPECT_NEAR(finale->model->getPositionY(), r.photoAt.y, 0.01);
        EXPECT_FALSE(buttons->isVisible());
        EXPECT_FALSE(finale->panel->isVisible());

        eng::Image* photo = shown(view);
        ASSERT_EQ(photo->getWidth(), 741);
        ASSERT_EQ(photo->getHeight(), 1152);
        const int w = photo->getWidth(), h = photo->getHeight();
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}})
            EXPECT_TRUE(near(photo->rowAt(y) + x * 4, kRoom)) << x << "," << y;
        EXPECT_TRUE(near(photo->rowAt(r.topRow) + (w / 2) * 4, kTop));
        EXPECT_TRUE(near(photo->rowAt(r.bottomRow) + (w / 2) * 4, kBottom));
        if (r.makeup) {
            EXPECT_TRUE(near(photo->rowAt(h - 250) + (w / 2) * 4, kLipstick));
        }
        EXPECT_EQ(finalephoto::pixelsNear(photo, {kPanel, kButton, kHeartFrame}), 0);
        photo->release();

        view->close(nullptr);
        runFor(0.3);
        EXPECT_EQ(viewOn(step), nullptr);
        EXPECT_TRUE(buttons->isVisible());
        EXPECT_TRUE(finale->panel->isVisible());
        EXPECT_NEAR(finale->model->getPositionX(), r.rest.x, 0.01);
        EXPECT_NEAR(finale->model->getPositionY(), r.rest.y, 0.01);
    }
}

}  // namespace
