#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/MenuItemSpritePem.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/image/Image.h"
#include "engine/menu/Menu.h"
#include "engine/platform/AndroidLog.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/DressupModel.h"
#include "frame/PhotoView.h"
#include "frame/StagepropDetails.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/FinalePhoto.h"
#include "games/hair/HairCut3.h"
#include "games/hair/HairDye4.h"
#include "games/hair/HairPlay.h"

namespace {

// The chrome the finales hide for the photo and show again.
template <class Finale>
class Probe : public Finale {
public:
    using MiniGameBase::buttonMenu;
    using MiniGameBase::cameraButton;
    using MiniGameBase::heartFrame;
    using MiniGameBase::isNextChangedToHome;
    using MiniGameBase::isSuccessOver;
    using MiniGameBase::nextStepButton;
};
using CutFinale = Probe<HairCut3>;
using DyeFinale = Probe<HairDye4>;

// Solid colours the photo is told apart by.
constexpr eng::Color4B kCutRoom{30, 160, 60, 255};
constexpr eng::Color4B kDyeRoom{40, 60, 170, 255};
constexpr eng::Color4B kCutTop{220, 40, 40, 255}, kCutBottom{230, 210, 40, 255};
constexpr eng::Color4B kDyeTop{200, 40, 200, 255}, kDyeBottom{40, 200, 200, 255};
constexpr eng::Color4B kPanel{255, 128, 0, 255};
constexpr eng::Color4B kButton{0, 255, 128, 255};
constexpr eng::Color4B kHeartFrame{128, 0, 255, 255};
constexpr eng::Color4B kClear{0, 0, 0, 0};

using finalephoto::near;
using finalephoto::shown;
using finalephoto::viewOn;

// On a screen wider than the design's shape, so the visible area starts
// at (13.3, 0): 741.3 x 1152.
class FinaleTest : public HairPlay {
protected:
    FinaleTest() : HairPlay(eng::Size(1112, 1728)) {}

    void SetUp() override {
        HairPlay::SetUp();
        writePicture("spo_dressupBg.jpg", 768, 1152, kCutRoom);
        writePicture("comm_bg_fuzzy3.jpg", 768, 1152, kDyeRoom);
        // Models 200 x 300 whose top and bottom halves differ.
        writePicture("spo_model0.png", 200, 300, [](int, int y) { return y < 150 ? kCutTop : kCutBottom; });
        writePicture("hd_model.png", 200, 300, [](int, int y) { return y < 150 ? kDyeTop : kDyeBottom; });
        writePicture("spo_bg.png", 164, 700, kPanel);
        for (const char* b : {"comm_mainBtn.png", "comm_cameraBtn.png", "comm_nextStepBtn.png"}) writePicture(b, 96, 96, kButton);
        writePicture("comm_heartFrame.png", 180, 70, kHeartFrame);
        // The start items show nothing, so the model's own colours show.
        for (int kind : {0, 1, 2, 3, 4, 5, 21, 22, 23, 27, 28, 29, 30, 31})
            writePicture("spo_" + std::to_string(kind) + "_0.png", 8, 8, kClear);
        eng::setAndroidLogSink([this](const eng::AndroidLogLine& line) { requests.push_back(line.text); });
    }
    void TearDown() override {
        eng::setAndroidLogSink({});
        HairPlay::TearDown();
    }

    // Built as HairDye3 builds it: the model handed over from a parent
    // that lets it go right after.
    DyeFinale* startDye(bool withModel = true) {
        auto* finale = new DyeFinale();
        if (!finale->init()) {
            ADD_FAILURE() << "the finale's init failed";
            finale->release();
            return nullptr;
        }
        finale->autorelease();
        if (withModel) {
            eng::Node* oldParent = eng::Node::create();
            oldParent->retain();
            oldParent->addChild(DressupModel::createWithStageType(kStageHairDye));
            finale->setModelAndShow(static_cast<DressupModel*>(oldParent->getChildren().front()));
            oldParent->release();
        }
        scene = eng::Scene::create();
        scene->addChild(finale);
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
        return finale;
    }
    // The bridge's requests of these actions since the last call.
    std::vector<int> takeRequests(const std::vector<int>& wanted) {
        std::vector<int> out;
        for (const std::string& r : requests) {
            const int action = std::atoi(r.substr(r.rfind(' ') + 1).c_str());
            for (int w : wanted)
                if (r.find("callaction_void actiontype") != std::string::npos && action == w) out.push_back(action);
        }
        requests.clear();
        return out;
    }
    static eng::Vec2 cameraAt(const MiniGameBase* step, MenuItemSpritePem* button) {
        (void)step;
        return button->getParent()->convertToWorldSpace(button->getPosition());
    }

    std::vector<std::string> requests;
};

struct SetUpRow {
    const char* name;
    bool dye;
    StageType stage;
    int firstKind;
    const char* room;
    eng::Vec2 rest;  // the model's
    std::vector<std::pair<int, int>> worn;
};

// The set-up of both finales: the room, the panel out of view until the
// cover has faded, the model left of the panel with her start items, her
// eyes or the eyebrow skin, the camera, and the game completed from the
// start.
TEST_F(FinaleTest, BothFinalesSetUpTheRoomThePanelAndTheModel) {
    const float restX = 13.333f + (741.333f - 164.f) / 2.f;
    const SetUpRow rows[] = {
        {"HairCut3", false, kStageHairCut, 0, "spo_dressupBg.jpg", {restX, 526}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
        {"HairDye4", true, kStageHairDye, 21, "comm_bg_fuzzy3.jpg", {restX, 150},
         {{21, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {31, 0}, {22, 0}, {23, 0}}},
    };
    for (const SetUpRow& r : rows) {
        SCOPED_TRACE(r.name);
        const int clotheye = eng::ArmatureDataManager::getInstance().referenceCount("clotheye.ExportJson");
        clearAudio();
        MiniGameBase* step = r.dye ? static_cast<MiniGameBase*>(startDye()) : start<CutFinale>();
        ASSERT_NE(step, nullptr);
        DressupFinale& finale = r.dye ? static_cast<DyeFinale*>(step)->finale : static_cast<CutFinale*>(step)->finale;
        EXPECT_TRUE(r.dye ? static_cast<DyeFinale*>(step)->isSuccessOver : static_cast<CutFinale*>(step)->isSuccessOver);
        EXPECT_TRUE((r.dye ? static_cast<DyeFinale*>(step)->cameraButton : static_cast<CutFinale*>(step)->cameraButton)
                        ->isVisible());
        EXPECT_FALSE(step->isTouchEnabled());
        EXPECT_EQ(finale.background->getTexture(), eng::TextureCache::getInstance().textureForKey(r.room));
        EXPECT_EQ(finale.background->getZOrder(), 0);
        EXPECT_EQ(finale.background->getPosition(), eng::Vec2(384, 576));

        StagepropOption* panel = finale.panel;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getParent(), step);
        EXPECT_EQ(panel->getZOrder(), 88);
        EXPECT_EQ(panel->getStage(), r.stage);
        EXPECT_EQ(panel->getDelegate(), dynamic_cast<StagepropOptionDelegate*>(step));
        runFor(0.55);
        EXPECT_GT(panel->getPositionX(), 0.f);
        runFor(0.3);
        EXPECT_EQ(panel->getPosition(), eng::Vec2(0, 0));
        ASSERT_NE(panel->getDetails(), nullptr);
        EXPECT_EQ(panel->getDetails()->getKind(), r.firstKind);

        DressupModel* model = finale.model;
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getParent(), step);
        EXPECT_EQ(model->getZOrder(), 1);
        EXPECT_EQ(model->getStage(), r.stage);
        EXPECT_NEAR(model->getPositionX(), r.rest.x, 0.01);
        EXPECT_NEAR(model->getPositionY(), r.rest.y, 0.01);
        std::vector<std::pair<int, int>> worn;
        for (eng::Node* c : model->getChildren())
            if (auto* item = dynamic_cast<StagepropSprite*>(c)) worn.emplace_back(item->kind, item->index);
        std::sort(worn.begin(), worn.end());
        std::vector<std::pair<int, int>> expected = r.worn;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(worn, expected);
        if (r.dye) {
            const auto* dye = static_cast<DyeFinale*>(step);
            ASSERT_NE(dye->eyebrowSkin, nullptr);
            EXPECT_EQ(dye->eyebrowSkin->getParent(), model);
            EXPECT_FALSE(dye->eyebrowSkin->isVisible());
            EXPECT_EQ(dye->eyebrowSkin->getPosition(), eng::Vec2(258, 642));
            EXPECT_EQ(heard("Game8:game8_020"), 1);
        } else {
            const auto* cut = static_cast<CutFinale*>(step);
            ASSERT_NE(cut->eyes, nullptr);
            EXPECT_EQ(cut->eyes->getParent(), model);
            EXPECT_EQ(cut->eyes->getPosition(), eng::Vec2(170, 634));
            EXPECT_EQ(cut->eyes->getAnimation()->getCurrentMovementIndex(), 1);
            EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("clotheye.ExportJson"), clotheye + 1);
            EXPECT_EQ(heard("Game4:game4_013"), 1);
        }
    }
}

// The photo shows the room at its corners and the model upright at her
// photo place, never the panel, the buttons or the heart counter.
TEST_F(FinaleTest, ThePhotoShowsTheRoomAndTheModelOnly) {
    struct Row {
        const char* name;
        bool dye;
        eng::Color4B room, top, bottom;
        int topRow, bottomRow;  // rows of the shown photo, from its top
    } rows[] = {
        {"HairCut3", false, kCutRoom, kCutTop, kCutBottom, 576 - 100, 576 + 100},
        {"HairDye4", true, kDyeRoom, kDyeTop, kDyeBottom, 1152 - 250, 1152 - 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MiniGameBase* step = r.dye ? static_cast<MiniGameBase*>(startDye()) : start<CutFinale>();
        runFor(1.0);
        step->cameraHander();
        PhotoView* view = viewOn(step);
        ASSERT_NE(view, nullptr);
        eng::Image* photo = shown(view);
        ASSERT_EQ(photo->getWidth(), 741);
        ASSERT_EQ(photo->getHeight(), 1152);
        const int w = photo->getWidth(), h = photo->getHeight();
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}})
            EXPECT_TRUE(near(photo->rowAt(y) + x * 4, r.room)) << x << "," << y;
        EXPECT_TRUE(near(photo->rowAt(r.topRow) + (w / 2) * 4, r.top));
        EXPECT_TRUE(near(photo->rowAt(r.bottomRow) + (w / 2) * 4, r.bottom));
        EXPECT_EQ(finalephoto::pixelsNear(photo, {kPanel, kButton, kHeartFrame}), 0);
        photo->release();
    }
}

// Opening and closing the view: the model waits at her photo place, the
// chrome comes back when it closes, and the first close turns the next-step
// button into a home button.
TEST_F(FinaleTest, ThePhotoViewOpensAndClosesTheScene) {
    CutFinale* step = start<CutFinale>();
    runFor(1.0);
    // The banner the mini-game's first step showed.
    JNICommon::showAdmob();
    const eng::Vec2 rest = step->model->getPosition();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        takeRequests({});
        tap(cameraAt(step, step->cameraButton));
        runFor(0.6);
        PhotoView* view = viewOn(step);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getZOrder(), 888);
        EXPECT_EQ(view->delegate, static_cast<PhotoViewDelegate*>(step));
        EXPECT_TRUE(view->showAdmobOnClose);
        EXPECT_EQ(takeRequests({12, 13, 31}), std::vector<int>{13});
        EXPECT_FALSE(step->buttonMenu->isVisible());
        EXPECT_FALSE(step->heartFrame->isVisible());
        EXPECT_FALSE(step->panel->isVisible());
        EXPECT_NEAR(step->model->getPositionX(), 741.333f / 2, 0.01);
        EXPECT_EQ(step->model->getPositionY(), 576);
        // The back key belongs to the view.
        step->backKeyPressed();
        EXPECT_FALSE(step->isLeaving);
        view->close(nullptr);
        runFor(0.3);
        EXPECT_EQ(viewOn(step), nullptr);
        EXPECT_EQ(takeRequests({12, 13, 31}), (std::vector<int>{31, 12}));
        EXPECT_TRUE(step->buttonMenu->isVisible());
        EXPECT_TRUE(step->heartFrame->isVisible());
        EXPECT_TRUE(step->panel->isVisible());
        EXPECT_EQ(step->model->getPosition(), rest);
        EXPECT_TRUE(step->isNextChangedToHome);
        runFor(0.6);
        EXPECT_TRUE(step->nextStepButton->isVisible());
    }
    // The next-step button leads home, completed.
    eng::RefGuard keep(scene);
    tap(cameraAt(step, step->nextStepButton));
    EXPECT_TRUE(step->isLeaving);
}

// A photo that cannot be made puts the scene back at once and opens nothing.
TEST_F(FinaleTest, APhotoThatCannotBeMadePutsTheSceneBack) {
    CutFinale* step = start<CutFinale>();
    runFor(1.0);
    // A screen too small for a picture of the visible area.
    eng::Director::getInstance().getView().setFrameSize(eng::Size(0, 0));
    step->cameraHander();
    const eng::Vec2 rest = step->finale.restPosition();
    eng::Director::getInstance().getView().setFrameSize(eng::Size(1112, 1728));
    EXPECT_EQ(viewOn(step), nullptr);
    EXPECT_TRUE(logged("the photo could not be made"));
    EXPECT_TRUE(step->buttonMenu->isVisible());
    EXPECT_TRUE(step->panel->isVisible());
    EXPECT_EQ(step->model->getPosition(), rest);
}

// The dye's eyebrow skin follows the eyebrow items that changed; other
// kinds and drops beside the model leave it.
TEST_F(FinaleTest, TheEyebrowSkinShowsUnderEveryEyebrowItemButTheFirst) {
    DyeFinale* step = startDye();
    runFor(1.0);
    const eng::Rect far(-500, -500, 10, 10);
    struct Change {
        const char* name;
        StagepropType kind;
        int index;
        bool drop;
        eng::Rect at;
        bool skin;
    } changes[] = {
        {"eyebrow 1", kStagepropDyeEyebrow, 1, false, {}, true},
        {"eyebrow 0", kStagepropDyeEyebrow, 0, false, {}, false},
        {"eyebrow 3", kStagepropDyeEyebrow, 3, false, {}, true},
        {"hat 2", kStagepropDyeHat, 2, false, {}, true},
        {"eyebrow 0 dropped beside her", kStagepropDyeEyebrow, 0, true, far, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        if (c.drop) step->stageproDraged(c.kind, c.index, c.at);
        else step->stageproSelected(c.kind, c.index);
        EXPECT_EQ(step->eyebrowSkin->isVisible(), c.skin);
    }
}

// Before its model arrives (or handed none) the dye's finale touches no
// model: taps, drops, the camera and the close photograph the room alone.
TEST_F(FinaleTest, WithoutAModelTheDyeFinaleLeavesHerOut) {
    DyeFinale* step = startDye(false);
    step->setModelAndShow(nullptr);
    EXPECT_TRUE(logged("no model to take over"));
    runFor(1.0);
    step->stageproSelected(kStagepropDyeEyebrow, 1);
    step->stageproDraged(kStagepropDyeHat, 1, eng::Rect(0, 0, 800, 1200));
    step->cameraHander();
    PhotoView* view = viewOn(step);
    ASSERT_NE(view, nullptr);
    view->close(nullptr);
    runFor(0.3);
    EXPECT_EQ(step->model, nullptr);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("colorhaireye.ExportJson"), 0);
}

// Each finale takes back the armature counts it took.
TEST_F(FinaleTest, TheArmatureCountsAreTheSameAfterAFinalesLife) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    const int eyes = data.referenceCount("colorhaireye.ExportJson");
    const int clothes = data.referenceCount("clotheye.ExportJson");
    {
        DyeFinale* step = startDye();
        EXPECT_EQ(data.referenceCount("colorhaireye.ExportJson"), eyes + 1);
        eng::RefGuard keep(scene);
        step->gobackMain();
        runFor(1.0);
    }
    {
        CutFinale* step = start<CutFinale>();
        EXPECT_EQ(data.referenceCount("clotheye.ExportJson"), clothes + 1);
        eng::RefGuard keep(scene);
        step->gobackMain();
        runFor(1.0);
    }
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("colorhaireye.ExportJson"), eyes);
    EXPECT_EQ(data.referenceCount("clotheye.ExportJson"), clothes);
}

}  // namespace
