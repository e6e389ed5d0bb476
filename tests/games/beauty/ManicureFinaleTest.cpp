#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "NailFixture.h"
#include "engine/base/Value.h"
#include "engine/menu/Menu.h"
#include "engine/image/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture.h"
#include "frame/DressupModel.h"
#include "frame/PhotoView.h"
#include "frame/StagepropDetails.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/FinalePhoto.h"
#include "games/beauty/NailSalon1.h"

namespace {

struct FinaleProbe : NailSalon1 {
    using MiniGameBase::buttonMenu;
    using MiniGameBase::cameraButton;
    using MiniGameBase::heartFrame;
    using MiniGameBase::isSuccessOver;
};

// A manicure whose end the test watches.
struct WatchedManicure : NailSalonProbe {
    ~WatchedManicure() override {
        if (gone) *gone = true;
    }
    bool* gone = nullptr;
};

// A finale whose init fails.
struct UnbuildableFinale : NailSalon1 {
    static inline int freed = 0;
    bool init() override { return false; }
    ~UnbuildableFinale() override { ++freed; }
};

constexpr eng::Color4B kRoom{40, 150, 90, 255};
constexpr eng::Color4B kHandTop{220, 60, 60, 255}, kHandBottom{230, 200, 50, 255};
constexpr eng::Color4B kPanel{255, 128, 0, 255};
constexpr eng::Color4B kButton{0, 255, 128, 255};
constexpr eng::Color4B kHeartFrame{128, 0, 255, 255};
constexpr eng::Color4B kClear{0, 0, 0, 0};

using finalephoto::near;
using finalephoto::shown;
using finalephoto::viewOn;

class ManicureFinaleTest : public NailTest {
protected:
    // The hand as the manicure leaves it: a ring, the bracelet with a
    // charm, the shine at full strength; in a parent that lets it go right
    // after the hand-over.
    FinaleProbe* startFinale(bool withHand = true) {
        auto* finale = new FinaleProbe();
        if (!finale->init()) {
            ADD_FAILURE() << "the finale's init failed";
            finale->release();
            return nullptr;
        }
        finale->autorelease();
        if (withHand) {
            eng::Node* oldParent = eng::Node::create();
            oldParent->retain();
            DressupModel* hand = DressupModel::createWithStageType(kStageHand);
            oldParent->addChild(hand);
            ring = StagepropSprite::createStagepropSprite(kStagepropNailRing, 2);
            hand->addChild(ring, NailSalon::kItemZ);
            bracelet = eng::Sprite::create("ns_bracelet.png");
            bracelet->addChild(StagepropSprite::createStagepropSprite(kStagepropBraceletCharm, 1), NailSalon::kItemZ);
            hand->addChild(bracelet, NailSalon::kBraceletZ);
            shine = eng::Sprite::create("ns_shine.png");
            shine->setUserObject(eng::Integer::create(NailSalon::kShineMark));
            hand->addChild(shine, NailSalon::kShineZ);
            // Marked otherwise: it does not blink.
            other = eng::Sprite::create("ns_shine.png");
            other->setUserObject(eng::Integer::create(2));
            hand->addChild(other, NailSalon::kShineZ);
            finale->setModelAndShow(hand);
            oldParent->release();
        }
        scene = eng::Scene::create();
        scene->addChild(finale);
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
        return finale;
    }
    // A manicure at its success show: two rings, three charms, the shine.
    // `gone` tells when it is freed.
    WatchedManicure* manicureAtTheShow() {
        gone = false;
        auto* step = run(new WatchedManicure());
        step->gone = &gone;
        step->stepIndex = 4;
        step->startNextStep(false);
        for (int i : {0, 1}) step->stageproSelected(kStagepropNailRing, i);
        step->startNextStep(false);
        runFor(0.8);
        for (int i : {0, 2, 4}) step->stageproSelected(kStagepropBraceletCharm, i);
        step->stepIndex = 7;
        step->startNextStep(false);
        step->shine->setOpacity(255);
        step->startNextStep(true);
        return step;
    }
    static std::vector<std::pair<int, int>> worn(const eng::Node* on) {
        std::vector<std::pair<int, int>> out;
        for (eng::Node* c : on->getChildren())
            if (auto* item = dynamic_cast<StagepropSprite*>(c)) out.emplace_back(item->kind, item->index);
        std::sort(out.begin(), out.end());
        return out;
    }

    bool gone = false;
    StagepropSprite* ring = nullptr;
    eng::Sprite* bracelet = nullptr;
    eng::Sprite* shine = nullptr;
    eng::Sprite* other = nullptr;
};

// The room, the hand's panel sliding in after the cover, the hand left of
// it with what the manicure put on and the hand's own rings, the camera,
// and the manicure completed from the start.
TEST_F(ManicureFinaleTest, TheFinaleTakesTheHandWithEverythingOnIt) {
    FinaleProbe* step = startFinale();
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->isSuccessOver);
    EXPECT_TRUE(step->cameraButton->isVisible());
    EXPECT_FALSE(step->isTouchEnabled());
    EXPECT_EQ(step->background->getTexture(), eng::TextureCache::getInstance().textureForKey("ns_decorateBg.jpg"));
    EXPECT_EQ(step->background->getPosition(), eng::Vec2(384, 576));
    ASSERT_NE(step->panel, nullptr);
    EXPECT_EQ(step->panel->getZOrder(), 88);
    EXPECT_EQ(step->panel->getStage(), kStageHand);
    EXPECT_EQ(step->panel->getDelegate(), static_cast<StagepropOptionDelegate*>(step));

    ASSERT_NE(step->hand, nullptr);
    EXPECT_EQ(step->hand->getParent(), step);
    EXPECT_EQ(step->hand->getZOrder(), 1);
    const float left = step->panel->getStagepropOptionLeftX();
    EXPECT_EQ(step->hand->getPosition(), eng::Vec2(left / 2, step->hand->boundingBox().size.height / 2));
    EXPECT_EQ(ring->getParent(), step->hand);
    EXPECT_EQ(bracelet->getParent(), step->hand);
    EXPECT_EQ(worn(bracelet), (std::vector<std::pair<int, int>>{{kStagepropBraceletCharm, 1}}));
    EXPECT_EQ(worn(step->hand),
              (std::vector<std::pair<int, int>>{{kStagepropNailRing, 2}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}}));

    clearAudio();
    runFor(0.9);
    EXPECT_EQ(step->panel->getPosition(), eng::Vec2(0, 0));
    ASSERT_NE(step->panel->getDetails(), nullptr);
    EXPECT_EQ(step->panel->getDetails()->getKind(), kStagepropRing1);
    EXPECT_EQ(heard("Game1:game1_009"), 1);

    // A tap changes the hand's first ring of the kind; the manicure's own
    // rings stay.
    step->stageproSelected(kStagepropRing3, 4);
    EXPECT_EQ(worn(step->hand),
              (std::vector<std::pair<int, int>>{{kStagepropNailRing, 2}, {12, 0}, {13, 0}, {14, 4}, {15, 0}, {16, 0}}));
}

// The shine fades out over a second and in over the next, again and again;
// nothing else on the hand blinks.
TEST_F(ManicureFinaleTest, TheShineBlinksForever) {
    FinaleProbe* step = startFinale();
    ASSERT_NE(step, nullptr);
    const std::pair<double, int> at[] = {{0.5, 128}, {0.5, 0}, {0.5, 128}, {0.5, 255}, {1.0, 0}, {1.0, 255}};
    for (const auto& [wait, opacity] : at) {
        runFor(wait);
        EXPECT_NEAR(shine->getOpacity(), opacity, 6) << eng::Director::getInstance().getTotalTime();
        EXPECT_EQ(other->getOpacity(), 255);
    }
}

// The photo shows the room and the hand at (W/2, mh/2), nothing of the
// panel, the buttons or the heart counter; closing the view puts the hand
// back at its rest.
TEST_F(ManicureFinaleTest, ThePhotoShowsTheRoomAndTheHandOnly) {
    writePicture("ns_decorateBg.jpg", 768, 1152, kRoom);
    writePicture("spo_model6.png", 520, 820, [](int, int y) { return y < 410 ? kHandTop : kHandBottom; });
    writePicture("spo_bg.png", 164, 700, kPanel);
    for (const char* b : {"comm_mainBtn.png", "comm_cameraBtn.png", "comm_nextStepBtn.png"})
        writePicture(b, 96, 96, kButton);
    writePicture("comm_heartFrame.png", 180, 70, kHeartFrame);
    for (const char* p : {"ns_shine.png", "ns_bracelet.png", "spo_9_2.png", "spo_10_1.png"}) writePicture(p, 8, 8, kClear);
    for (int kind = 12; kind <= 16; ++kind) writePicture("spo_" + std::to_string(kind) + "_0.png", 8, 8, kClear);

    FinaleProbe* step = startFinale();
    ASSERT_NE(step, nullptr);
    runFor(1.0);
    const eng::Vec2 rest = step->hand->getPosition();
    step->cameraHander();
    PhotoView* view = viewOn(step);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(step->hand->getPosition(), eng::Vec2(384, 410));
    EXPECT_FALSE(step->panel->isVisible());
    eng::Image* photo = shown(view);
    ASSERT_EQ(photo->getWidth(), 768);
    ASSERT_EQ(photo->getHeight(), 1152);
    // Rows from the photo's top: the hand fills x 124 to 644 from row 332 down.
    const std::pair<int, int> room[] = {{2, 2}, {765, 2}, {2, 1149}, {765, 1149}, {100, 1000}, {384, 300}};
    for (const auto& [x, y] : room) EXPECT_TRUE(near(photo->rowAt(y) + x * 4, kRoom)) << x << "," << y;
    EXPECT_TRUE(near(photo->rowAt(500) + 384 * 4, kHandTop));
    EXPECT_TRUE(near(photo->rowAt(1000) + 200 * 4, kHandBottom));
    EXPECT_EQ(finalephoto::pixelsNear(photo, {kPanel, kButton, kHeartFrame}), 0);
    photo->release();

    view->close(nullptr);
    runFor(0.3);
    EXPECT_EQ(viewOn(step), nullptr);
    EXPECT_TRUE(step->panel->isVisible());
    EXPECT_TRUE(step->buttonMenu->isVisible());
    EXPECT_EQ(step->hand->getPosition(), rest);
}

// Without a hand the finale still has its room, panel, camera and home
// button; changes, the photo and the close leave the hand out.
TEST_F(ManicureFinaleTest, WithoutAHandTheFinaleStillWorks) {
    FinaleProbe* step = startFinale(false);
    ASSERT_NE(step, nullptr);
    step->setModelAndShow(nullptr);
    EXPECT_TRUE(logged("no model to take over"));
    EXPECT_EQ(step->hand, nullptr);
    EXPECT_TRUE(step->cameraButton->isVisible());
    step->transitionInActionOver();
    runFor(1.0);
    step->stageproSelected(kStagepropRing1, 2);
    step->stageproDraged(kStagepropRing1, 2, eng::Rect(0, 0, 768, 1152));
    step->cameraHander();
    ASSERT_NE(viewOn(step), nullptr);
    viewOn(step)->close(nullptr);
    runFor(0.3);
    EXPECT_EQ(viewOn(step), nullptr);
    EXPECT_TRUE(step->panel->isVisible());
}

// After the success show the hand goes to the finale with all that is on
// it, and the manicure is freed.
TEST_F(ManicureFinaleTest, TheSuccessShowHandsTheHandToTheFinale) {
    WatchedManicure* step = manicureAtTheShow();
    eng::RefGuard keep(scene);
    DressupModel* hand = step->hand;
    eng::Sprite* bracelet = step->bracelet;
    eng::Sprite* shine = step->shine;
    const std::vector<std::pair<int, int>> charms = worn(bracelet);
    ASSERT_EQ(charms.size(), 3u);
    runFor(3.6);
    ASSERT_TRUE(gone);
    auto* finale = layerAs<NailSalon1>();
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(finale->hand, hand);
    EXPECT_EQ(hand->getParent(), finale);
    EXPECT_EQ(shine->getParent(), hand);
    EXPECT_EQ(bracelet->getParent(), hand);
    EXPECT_EQ(worn(bracelet), charms);
    EXPECT_EQ(std::count_if(hand->getChildren().begin(), hand->getChildren().end(),
                            [](eng::Node* c) {
                                auto* r = dynamic_cast<StagepropSprite*>(c);
                                return r && r->kind == kStagepropNailRing;
                            }),
              2);
    EXPECT_FALSE(leftForTheHub());
    runFor(1.0);
    EXPECT_LT(shine->getOpacity(), 255);
}

// Home during the show stops the hand-over, and so does a second call; a
// finale that cannot be built is freed and the player goes home, the
// manicure not completed.
TEST_F(ManicureFinaleTest, TheHandOverHappensOnceOrNotAtAll) {
    struct Case {
        const char* name;
        std::function<void(WatchedManicure*)> during;
        bool logged;
    } cases[] = {
        {"home during the show", [](WatchedManicure* s) { s->gobackMain(); }, false},
        {"an unbuildable finale", [](WatchedManicure* s) { EXPECT_EQ(s->handOverTo<UnbuildableFinale>(), nullptr); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        UnbuildableFinale::freed = 0;
        WatchedManicure* step = manicureAtTheShow();
        eng::RefGuard keepScene(scene);
        eng::RefGuard keepStep(step);
        runFor(1.0);
        c.during(step);
        EXPECT_TRUE(step->isLeaving);
        runFor(3.0);
        step->gotoNextStep();
        EXPECT_EQ(layerAs<NailSalon1>(), nullptr);
        EXPECT_EQ(step->hand->getParent(), step);
        EXPECT_FALSE(step->isSuccessOver);
        EXPECT_TRUE(leftForTheHub());
        EXPECT_EQ(UnbuildableFinale::freed, c.logged ? 1 : 0);
        EXPECT_EQ(logged("UnbuildableFinale could not be built"), c.logged);
        startOver();
    }
}

TEST_F(ManicureFinaleTest, ASecondHandOverDoesNothing) {
    WatchedManicure* step = manicureAtTheShow();
    eng::RefGuard keepStep(step);
    NailSalon1* first = step->handOverTo<NailSalon1>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(step->isLeaving);
    EXPECT_EQ(step->handOverTo<NailSalon1>(), nullptr);
    step->gotoNextStep();
    EXPECT_EQ(layerAs<NailSalon1>(), first);
    EXPECT_EQ(first->hand->getParent(), first);
    EXPECT_EQ(scene->getChildren().size(), 1u);
}

}  // namespace
