#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentList.h"
#include "Writers.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "host/HubCheck.h"
#include "support/TempDir.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

class HubCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::AudioEngine::getInstance().reset();
        eng::AutoreleasePool::current().drain();
    }
    void TearDown() override {
        for (eng::Node* n : kept) n->release();
        eng::ArmatureDataManager::getInstance().purge();
        eng::AudioEngine::getInstance().reset();
    }
    // An object that nothing will release: what a leak looks like.
    void leak() {
        kept.push_back(new eng::Node());
    }
    bool visit(int purchases, const std::set<std::string>& trip, int stations = 0) {
        problems.clear();
        return check.check(purchases, trip, problems, stations);
    }

    host::HubCheck check;
    std::vector<std::string> problems;
    std::vector<eng::Node*> kept;
};

TEST_F(HubCheckTest, ObjectsLeftBehindByATripThroughKnownPlacesAreALeak) {
    ASSERT_TRUE(visit(0, {"StartScene", "MainScene"})) << joined(problems);
    // Somewhere new may keep what it loads for the rest of the run.
    leak();
    EXPECT_TRUE(visit(0, {"MainScene", "HairCut", "HairCut1"})) << joined(problems);
    EXPECT_TRUE(visit(0, {"MainScene", "HairCut"})) << joined(problems);
    // The same trip again: once may be the room's own change; what it
    // leaves again is a leak.
    leak();
    EXPECT_TRUE(visit(0, {"MainScene", "HairCut", "HairCut1"})) << joined(problems);
    leak();
    EXPECT_FALSE(visit(0, {"MainScene", "HairCut", "HairCut1"}));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("back on the hub after HairCut HairCut1 MainScene: "), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[0].find("after earlier trips through the same places"), std::string::npos) << problems[0];
    // A purchase changes the room: the count is taken anew.
    leak();
    EXPECT_TRUE(visit(1, {"MainScene", "RepairTableView"})) << joined(problems);
    // Fewer objects than before is no leak, nor is coming back to the most
    // seen (a completed station lets its armature go for one visit); more
    // than that, twice after the same trip, is.
    kept.back()->release();
    kept.pop_back();
    EXPECT_TRUE(visit(1, {"MainScene", "HairCut"})) << joined(problems);
    leak();
    EXPECT_TRUE(visit(1, {"MainScene", "HairCut"})) << joined(problems);
    leak();
    EXPECT_TRUE(visit(1, {"MainScene", "HairCut"})) << joined(problems);
    leak();
    EXPECT_FALSE(visit(1, {"MainScene", "HairCut"}));
    EXPECT_EQ(check.visits(), 10);
}

// A completed station fades out of the room; a photo saved meanwhile takes
// the count without it, and a new hub (after the title, say) shows it
// again. Each time that is the room, not a leak.
TEST_F(HubCheckTest, AStationBackInTheRoomAfterTheCountWasTakenWithoutItIsNoLeak) {
    const std::set<std::string> title = {"MainMenu", "MainScene", "StartScene"};
    // What the station holds in the room.
    leak();
    leak();
    ASSERT_TRUE(visit(0, title, 9)) << joined(problems);
    for (int photos = 1; photos <= 3; ++photos) {
        SCOPED_TRACE(photos);
        // A finale's photo saved; its station fades out: two objects fewer,
        // one more for the album.
        kept.back()->release();
        kept.pop_back();
        kept.back()->release();
        kept.pop_back();
        leak();
        EXPECT_TRUE(visit(photos, {"MainScene", "Makeup", "Makeup4", "PhotoView"}, 8)) << joined(problems);
        // Through the title: the station is back.
        leak();
        leak();
        EXPECT_TRUE(visit(photos, title, 9)) << joined(problems);
    }
    // The room as it was and more objects, twice after the same trip: a leak.
    leak();
    EXPECT_TRUE(visit(3, title, 9)) << joined(problems);
    leak();
    EXPECT_FALSE(visit(3, title, 9));
}

TEST_F(HubCheckTest, AStepsArmatureFileOrLoopingSoundLeftOnTheHubIsCaught) {
    testsupport::TempDir dir;
    std::string error;
    for (const char* line : {"armature hub.ExportJson name=hub picture=hub.png animations=idle:4",
                             "armature step.ExportJson name=step picture=step.png animations=act:4"}) {
        const content::ParseResult parsed = content::parseContentList(line);
        ASSERT_TRUE(content::writeArmature(parsed.entries.at(0), dir.path(), error)) << error;
    }
    auto& armatures = eng::ArmatureDataManager::getInstance();
    ASSERT_TRUE(armatures.addArmatureFileInfo(dir.file("hub.ExportJson")));
    ASSERT_TRUE(visit(0, {"MainScene"})) << joined(problems);

    ASSERT_TRUE(armatures.addArmatureFileInfo(dir.file("step.ExportJson")));
    const unsigned once = eng::AudioEngine::getInstance().playEffect("sound/once.mp3", false);
    const unsigned loop = eng::AudioEngine::getInstance().playEffect("sound/hum.mp3", true);
    EXPECT_FALSE(visit(0, {"MainScene", "Cleaning"}));
    ASSERT_EQ(problems.size(), 2u) << joined(problems);
    EXPECT_NE(problems[0].find("the armature data still holds"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("step.ExportJson"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[1], "back on the hub the looping effect sound/hum.mp3 still plays");

    // What the first visit held may stay; a one-shot sound may ring on.
    armatures.removeArmatureFileInfo(dir.file("step.ExportJson"));
    eng::AudioEngine::getInstance().stopEffect(loop);
    EXPECT_TRUE(visit(0, {"MainScene", "Cleaning"})) << joined(problems);
    EXPECT_NE(eng::AudioEngine::getInstance().findEffect(once), nullptr);
}

}  // namespace
