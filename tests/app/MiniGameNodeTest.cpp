/*
 * Builds stations by index and compares their name, place, z-order and scale with a table of
 * expected values, then follows the armature file's reference count as stations come and go. New
 * stations sit in the autorelease pool, so a test that needs an exact lifetime retains them first
 * and drains the pool itself. The last test puts a station in a running scene and steps time on to
 * see it fade out and remove itself.
 */
#include "HubFixture.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using Stations = HubTest;

TEST_F(Stations, EachIndexBuildsItsArmatureAtItsPlacePlayingItsFirstAnimation) {
    struct Row {
        const char* name;
        eng::Vec2 position;
        int z;
        float scale;
    } rows[] = {
        {"foot", {-696, -306}, 878, 1.f},     {"hand", {-345, -220}, 838, 1.f}, {"cult", {238, -262}, 838, 1.f},
        {"cuthair", {698, -340}, 868, 1.f},   {"colorhair", {920, -198}, 838, 1.f}, {"cloth", {-2, 130}, 706, 1.f},
        {"wash", {-724, 149}, 666, 1.f},      {"saoba", {-1024, 190}, 686, 1.f}, {"drawface", {659, 117}, 696, 1.f},
        {"book", {978, 258}, 676, 0.8f},
    };
    // Row i of the table is what index i must give, so the rows stay in index order and there must
    // be one for each station.
    for (int i = 0; i < MiniGameNode::kStationCount; ++i) {
        SCOPED_TRACE(i);
        MiniGameNode* node = MiniGameNode::createWithIdx(i);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(MiniGameNode::getArmatureNameByMGIdx(i), rows[i].name);
        EXPECT_EQ(node->getArmatureName(), rows[i].name);
        EXPECT_EQ(node->getCurMiniGameIdx(), i);
        EXPECT_FALSE(node->isGameOver());
        EXPECT_TRUE(nearPoint(node->getPosition(), rows[i].position));
        EXPECT_EQ(node->getZOrder(), rows[i].z);
        EXPECT_FLOAT_EQ(node->getScale(), rows[i].scale);
        EXPECT_TRUE(nearPoint(node->getAnchorPoint(), eng::Vec2(0.5f, 0.5f)));
        EXPECT_EQ(node->getAnimation()->getCurrentMovementIndex(), 0);
        EXPECT_TRUE(node->getAnimation()->isPlaying());
        // Centred on its place: the box is the picture's, scaled.
        const float side = (i == MiniGameNode::kBookIdx ? 100.f : 300.f) * rows[i].scale;
        // For the book the side is 100 * 0.8 = 80, so its box starts 40 left of and 40 below (978,
        // 258), at (938, 218).
        EXPECT_TRUE(nearPoint(node->boundingBox().origin, rows[i].position - eng::Vec2(side / 2, side / 2)));
    }
}

TEST_F(Stations, AnIndexOutsideTheTableBuildsNothing) {
    for (int i : {-1, 10, 99}) {
        EXPECT_EQ(MiniGameNode::getArmatureNameByMGIdx(i), nullptr) << i;
        EXPECT_EQ(MiniGameNode::createWithIdx(i), nullptr) << i;
        EXPECT_TRUE(nearPoint(MiniGameNode::positionByMGIdx(i), eng::Vec2()));
        EXPECT_EQ(MiniGameNode::zOrderByMGIdx(i), 0);
    }
    // A refused index must not load an armature file on the way.
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().fileCount(), 0u);
}

TEST_F(Stations, EveryStationCountsItsFileInAndOutAgain) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    MiniGameNode* a = MiniGameNode::createWithIdx(3);
    a->retain();
    MiniGameNode* b = MiniGameNode::createWithIdx(3);
    b->retain();
    // The drain drops the pool's references, leaving the two retains as the last ones, so each
    // release below destroys its station.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("cuthair.ExportJson"), 2);
    a->release();
    EXPECT_EQ(data.referenceCount("cuthair.ExportJson"), 1);
    // The other station still stands on the file's data.
    EXPECT_EQ(b->getArmatureName(), "cuthair");
    b->release();
    EXPECT_EQ(data.referenceCount("cuthair.ExportJson"), 0);
}

TEST_F(Stations, AStationWhoseFileIsBadIsNotMadeAndCountsNothing) {
    writable.write("hand.ExportJson", "{ not json");
    EXPECT_EQ(MiniGameNode::createWithIdx(1), nullptr);
    EXPECT_EQ(eng::ArmatureDataManager::getInstance().referenceCount("hand.ExportJson"), 0);
    // One bad file must not spoil the next station: index 0 still builds after index 1 has failed.
    EXPECT_NE(MiniGameNode::createWithIdx(0), nullptr);
}

TEST_F(Stations, ACompletedStationWaitsFadesAndLeavesTheRoom) {
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance().runWithScene(scene);
    ticks(1);
    MiniGameNode* node = MiniGameNode::createWithIdx(4);
    scene->addChild(node);
    node->miniGameOverHander();
    EXPECT_TRUE(node->isGameOver());
    // At 0.45 s the station still waits, at 0.75 s it is partly faded, and by 1.05 s it has left
    // the scene.
    seconds(0.45);
    EXPECT_EQ(node->getOpacity(), 255);
    seconds(0.3);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_LT(node->getOpacity(), 255);
    EXPECT_EQ(node->getParent(), scene);
    seconds(0.3);
    EXPECT_TRUE(scene->getChildren().empty());
}

}  // namespace
