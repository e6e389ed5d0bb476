/*
 * Builds the hub from the full generated content and takes it through the shop, the camera and a
 * station's fade, with the log as the final judge. The counts in the room show that the stations,
 * the decorations and the particle were built, and the last check looks for log lines that tell of
 * a failed load. The saved room position is static and is cleared before and after a test, so that
 * the hub starts as on a first visit.
 */
#include "ContentSceneFixture.h"
#include "app/MainScene.h"
#include "app/MiniGameNode.h"
#include "engine/particles/ParticleSystem.h"
#include "frame/RepairSprite.h"

namespace {

// The hub built from the placeholder content the build writes: the list
// names every picture, particle and armature it loads.
class MainSceneContentTest : public ContentSceneFixture {
protected:
    void SetUp() override {
        ContentSceneFixture::SetUp();
        MainScene::setSavedRoomPosition(eng::Vec2(MainScene::kNoSavedPosition, MainScene::kNoSavedPosition));
    }
    void TearDown() override {
        MainScene::setSavedRoomPosition(eng::Vec2(MainScene::kNoSavedPosition, MainScene::kNoSavedPosition));
    }
};

TEST_F(MainSceneContentTest, TheRoomItsStationsShopAndPhotoBuildFromTheList) {
    eng::Scene* scene = MainScene::scene();
    eng::Director::getInstance().replaceScene(scene);
    // 200 ticks outlast the opening pan, after which the hub takes touches.
    ticks(200);
    auto* hub = dynamic_cast<MainScene*>(scene->getChildren().front());
    ASSERT_NE(hub, nullptr);
    int stations = 0, decorations = 0, particles = 0;
    for (eng::Node* c : hub->getRoomNode()->getChildren()) {
        stations += dynamic_cast<MiniGameNode*>(c) ? 1 : 0;
        decorations += dynamic_cast<RepairSprite*>(c) ? 1 : 0;
        particles += dynamic_cast<eng::ParticleSystem*>(c) ? 1 : 0;
    }
    EXPECT_EQ(stations, MiniGameNode::kStationCount);
    EXPECT_EQ(decorations, RepairSprite::kSlotCount);
    EXPECT_EQ(particles, 1);
    // The room is wider than the view, so it scrolls.
    EXPECT_LT(hub->restingMinX(), hub->restingMaxX());
    EXPECT_TRUE(hub->isTouchEnabled());

    // The steps follow the hub's own order: the shop is open when the photograph is taken, and the
    // share menu reports its closing before station 9 fades.
    hub->switchHeartStore();
    ticks(40);
    hub->callBackForCamera();
    ticks(20);
    hub->callBackForClose();
    hub->backedHander(9);
    ticks(70);
    expectNoLineWith({"no picture", "cannot", "Not found", "missing", "not a particle", "no loaded file"});
}

}  // namespace
