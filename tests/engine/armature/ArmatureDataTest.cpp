/*
 * Exercises the manager that loads armature files, and the armatures made from them. Tests write
 * JSON files, usually the fixture's walker or a changed copy, add them to the manager and create
 * armatures by name. Adds and removes of a file must balance, because its data can be used for new
 * armatures until the last add is taken back, while armatures already made keep theirs. The
 * remaining tests separate files that are rejected as a whole from those whose gaps and odd values
 * are filled with defaults.
 */
#include "ArmatureFixture.h"

using namespace eng;

class ArmatureDataTest : public ArmatureTest {
protected:
    // The manager is a singleton, so files added in a test stay loaded until they are removed or
    // purged.
    ArmatureDataManager& manager() { return ArmatureDataManager::getInstance(); }
};

TEST_F(ArmatureDataTest, EveryAddCountsAndEveryRemoveTakesOneBack) {
    write("walker.ExportJson", walker());
    // Two steps load the same file; the older one's destructor unloads it
    // while the newer one still needs it.
    EXPECT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    // Succeeds again without loading a second copy: the count goes to 2 while the number of files
    // stays at 1.
    EXPECT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    EXPECT_EQ(manager().referenceCount("walker.ExportJson"), 2);
    EXPECT_EQ(manager().fileCount(), 1u);
    ASSERT_EQ(manager().loadedFiles().size(), 1u);
    // Looks for the name within the entry, which may carry a directory in front of it.
    EXPECT_NE(manager().loadedFiles()[0].find("walker.ExportJson"), std::string::npos);
    manager().removeArmatureFileInfo("walker.ExportJson");
    EXPECT_EQ(manager().referenceCount("walker.ExportJson"), 1);
    // One add is still outstanding, so the name can still be used.
    EXPECT_NE(Armature::create("walker"), nullptr);

    manager().removeArmatureFileInfo("walker.ExportJson");
    EXPECT_EQ(manager().referenceCount("walker.ExportJson"), 0);
    EXPECT_EQ(manager().fileCount(), 0u);
    EXPECT_TRUE(manager().loadedFiles().empty());
    // Emptied so that the check below sees just the line from the failed creation.
    log_.lines.clear();
    EXPECT_EQ(Armature::create("walker"), nullptr);
    EXPECT_TRUE(logged("walker"));

    // Extra removes and unknown files are ignored; a new add starts at one.
    manager().removeArmatureFileInfo("walker.ExportJson");
    manager().removeArmatureFileInfo("nothing.ExportJson");
    EXPECT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    // Had the extra removal above pushed the count below zero, this add would not bring it to 1.
    EXPECT_EQ(manager().referenceCount("walker.ExportJson"), 1);
}

TEST_F(ArmatureDataTest, ALiveArmatureKeepsItsData) {
    write("walker.ExportJson", walker());
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    Armature* a = Armature::create("walker");
    ASSERT_NE(a, nullptr);
    scene_->addChild(a);
    a->getAnimation()->play("wave");
    // Takes back the only add. New armatures can no longer be made, but the one in the scene holds
    // on to its data.
    manager().removeArmatureFileInfo("walker.ExportJson");
    EXPECT_EQ(Armature::create("walker"), nullptr);

    // It plays on with everything it was made from.
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->local().x, 40.f, 1e-3f);
    // Switches to a movement that has not been played yet, which shows that the whole set of
    // movements was kept and not just the current one.
    a->getAnimation()->play("spin");
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->world.ty, 40.f, 1e-3f);
    EXPECT_EQ(a->getArmatureName(), "walker");

    // Purging everything does not pull it away either.
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    // The file was added again just before, so that the purge has something loaded to drop.
    manager().purge();
    EXPECT_EQ(manager().fileCount(), 0u);
    EXPECT_EQ(manager().referenceCount("walker.ExportJson"), 0);
    ticks(25);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
}

TEST_F(ArmatureDataTest, AFileIsReadOnceWhileItIsLoaded) {
    write("walker.ExportJson", walker());
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    // The file changes on disk; a second add keeps the first reading.
    write("walker.ExportJson", walker("other"));
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    EXPECT_NE(Armature::create("walker"), nullptr);
    EXPECT_EQ(Armature::create("other"), nullptr);
    // Two adds are open, so it takes two removals to unload the file. Only then does the next add
    // read the changed text from disk.
    manager().removeArmatureFileInfo("walker.ExportJson");
    manager().removeArmatureFileInfo("walker.ExportJson");
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    EXPECT_NE(Armature::create("other"), nullptr);
}

TEST_F(ArmatureDataTest, TheLastFileLoadedWinsAName) {
    Json first = walker("eye");
    Json second = walker("eye");
    // Both files define an armature named "eye". This bone position, 500 against 100, is what
    // tells them apart.
    second["armature_data"][0]["bone_data"][0]["x"] = 500;
    write("a.ExportJson", first);
    write("b.ExportJson", second);
    ASSERT_TRUE(manager().addArmatureFileInfo("a.ExportJson"));
    ASSERT_TRUE(manager().addArmatureFileInfo("b.ExportJson"));
    Armature* fromB = Armature::create("eye");
    ASSERT_NE(fromB, nullptr);
    EXPECT_NEAR(fromB->getBone("body")->world.tx, 500.f, 1e-3f);
    // Unloading b brings back the definition from a, so loading b must not have overwritten it for
    // good.
    manager().removeArmatureFileInfo("b.ExportJson");
    Armature* fromA = Armature::create("eye");
    ASSERT_NE(fromA, nullptr);
    EXPECT_NEAR(fromA->getBone("body")->world.tx, 100.f, 1e-3f);
}

TEST_F(ArmatureDataTest, RemovalFollowsTheFileWhenTheSearchPathsChange) {
    write("walker.ExportJson", walker());
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    // With no search paths left, removal cannot rely on resolving the name afresh and has to match
    // what was stored when the file was added.
    FileUtils::getInstance().setSearchPaths({});
    manager().removeArmatureFileInfo("walker.ExportJson");
    EXPECT_EQ(manager().fileCount(), 0u);
}

// One file that must be refused. The label also serves as the name of the test.
struct BadArmature {
    const char* label;
    std::string text;  // empty: no file
};

class ArmatureBadFileTest : public ArmatureDataTest, public ::testing::WithParamInterface<BadArmature> {};

TEST_P(ArmatureBadFileTest, GivesNoArmatureAndALogLine) {
    const BadArmature& c = GetParam();
    if (!c.text.empty()) write("bad.ExportJson", c.text);
    EXPECT_FALSE(manager().addArmatureFileInfo("bad.ExportJson"));
    EXPECT_FALSE(log_.lines.empty());
    // A refused file must not leave a count behind, or a later removal would be matched against an
    // add that failed.
    EXPECT_EQ(manager().referenceCount("bad.ExportJson"), 0);
    EXPECT_EQ(manager().fileCount(), 0u);
    // Many of the cases are a walker with one fault, so this also shows that no part of a refused
    // file was registered.
    EXPECT_EQ(Armature::create("walker"), nullptr);
}

namespace {
// Starts from the valid walker and makes a single change, so a refusal can be put down to that
// change. The parameter is a plain function pointer, so lambdas passed here cannot capture.
std::string mutated(void (*change)(nlohmann::json&)) {
    nlohmann::json j = ArmatureTest::walker();
    change(j);
    return j.dump();
}
}  // namespace

// The cases go from no file, through text that is not JSON, to valid JSON of the wrong shape. In
// the walker, bone 0 is the body and bone 1 the arm. Three cases break the parent links: "leg"
// names no bone, the body hung under its own child closes a loop, and a bone may not be its own
// parent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArmatureBadFileTest,
    ::testing::Values(
        BadArmature{"missing", ""}, BadArmature{"notJson", "armature_data: walker"},
        BadArmature{"cutShort", ArmatureTest::walker().dump().substr(0, 200)},
        BadArmature{"arrayRoot", "[1, 2, 3]"}, BadArmature{"noArmatureData", "{\"animation_data\": []}"},
        BadArmature{"armatureDataNotAList",
                    mutated([](nlohmann::json& j) { j["armature_data"] = "walker"; })},
        BadArmature{"boneNotAnObject",
                    mutated([](nlohmann::json& j) { j["armature_data"][0]["bone_data"][1] = 7; })},
        BadArmature{"unknownParent",
                    mutated([](nlohmann::json& j) { j["armature_data"][0]["bone_data"][1]["parent"] = "leg"; })},
        BadArmature{"parentCycle",
                    mutated([](nlohmann::json& j) { j["armature_data"][0]["bone_data"][0]["parent"] = "arm"; })},
        BadArmature{"ownParent",
                    mutated([](nlohmann::json& j) { j["armature_data"][0]["bone_data"][0]["parent"] = "body"; })},
        BadArmature{"twoBonesOneName",
                    mutated([](nlohmann::json& j) { j["armature_data"][0]["bone_data"][1]["name"] = "body"; })},
        BadArmature{"namelessArmature", mutated([](nlohmann::json& j) { j["armature_data"][0].erase("name"); })},
        BadArmature{"framesNotAList",
                    mutated([](nlohmann::json& j) {
                        j["animation_data"][0]["mov_data"][0]["mov_bone_data"][0]["frame_data"] = 3;
                    })}),
    [](const ::testing::TestParamInfo<BadArmature>& info) { return std::string(info.param.label); });

TEST_F(ArmatureDataTest, OddNumbersTakeTheirDefaults) {
    Json j = walker();
    // Text where a number belongs reads as 0 for a position. The null scale on the next line reads
    // as 1, so a bone without a usable scale does not vanish.
    j["armature_data"][0]["bone_data"][0]["x"] = "far";
    j["armature_data"][0]["bone_data"][0]["cX"] = nullptr;
    j["animation_data"][0]["mov_data"][0]["lp"] = 1;  // a number for a flag
    j["animation_data"][0]["mov_data"][0].erase("dr");  // taken from the last key frame
    write("odd.ExportJson", j);
    ASSERT_TRUE(manager().addArmatureFileInfo("odd.ExportJson"));
    Armature* a = Armature::create("walker");
    ASSERT_NE(a, nullptr);
    scene_->addChild(a);
    EXPECT_NEAR(a->getBone("body")->local().x, 0.f, 1e-6f);
    EXPECT_NEAR(a->getBone("body")->local().scaleX, 1.f, 1e-6f);
    a->getAnimation()->play("wave");
    // Without a loop the movement would be over by now, so still playing means that the number 1
    // was taken as true.
    ticks(30 * 3);
    EXPECT_TRUE(a->getAnimation()->isPlaying());  // now loops
    // Such values are replaced silently, unlike the structural faults above, which each log a
    // line.
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ArmatureDataTest, BonesAnimationsAndFramesMayBeMissing) {
    // Bones without pictures, a movement without frames for the arm, and an
    // armature without animation data at all.
    Json j = walker();
    for (auto& b : j["armature_data"][0]["bone_data"]) b.erase("display_data");
    // An empty list is accepted, whereas something that is not a list makes the whole file fail.
    j["animation_data"][0]["mov_data"][0]["mov_bone_data"][0]["frame_data"] = Json::array();
    // This armature has a name and nothing else: no bones, and no entry in the animation data.
    j["armature_data"].push_back({{"name", "bare"}});
    write("plain.ExportJson", j);
    ASSERT_TRUE(manager().addArmatureFileInfo("plain.ExportJson"));

    Armature* a = Armature::create("walker");
    ASSERT_NE(a, nullptr);
    scene_->addChild(a);
    a->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->setPosition(200, 300);
    // Without pictures there is nothing to measure, so the box is empty. The bounding box still
    // carries the node's position, with zero size.
    EXPECT_EQ(a->displayBox(), Rect());
    EXPECT_EQ(a->getContentSize(), Size());
    EXPECT_EQ(a->boundingBox(), Rect(200, 300, 0, 0));
    a->getAnimation()->play("wave");
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->local().x, 10.f, 1e-6f);  // no frames: the set-up pose
    ticks(20);
    // The movement runs its length and ends after 30 ticks in all, although the arm had no frames
    // to follow.
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // The other movement still has frames for the arm, so the gap in the first one does not carry
    // over.
    a->getAnimation()->play("spin");
    ticks(10);
    EXPECT_NEAR(a->getBone("arm")->world.ty, 40.f, 1e-3f);
    // Its children live in its own space.
    Node* brush = Node::create();
    brush->setPosition(-70, -100);
    a->addChild(brush, 8);
    // (200 - 70, 300 - 100) = (130, 200). The anchor point of one half shifts nothing, because the
    // content size is zero.
    EXPECT_EQ(brush->convertToWorldSpace(Vec2()), Vec2(130, 200));

    Armature* bare = Armature::create("bare");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getBoneCount(), 0u);
    EXPECT_EQ(bare->getAnimation()->getMovementCount(), 0);
    log_.lines.clear();
    // There is no movement 0 to play, so the call logs one line and leaves the animation stopped.
    bare->getAnimation()->playByIndex(0);
    EXPECT_FALSE(bare->getAnimation()->isPlaying());
    EXPECT_EQ(log_.lines.size(), 1u);
}

namespace {
// A node kind built on an armature, as the hub's stations are.
class Station : public Armature {
public:
    // Creation in two steps: init() can fail, which a constructor could not report by returning
    // null.
    static Station* createWithName(const std::string& name) {
        auto* s = new Station();
        if (!s->init(name)) {
            delete s;
            return nullptr;
        }
        // Handed to the pool only after init() has succeeded. Done earlier, the delete above would
        // leave the pool with a dangling pointer.
        s->autorelease();
        return s;
    }
};
}  // namespace

TEST_F(ArmatureDataTest, NodeKindsCanBuildOnAnArmature) {
    write("walker.ExportJson", walker());
    ASSERT_TRUE(manager().addArmatureFileInfo("walker.ExportJson"));
    Station* s = Station::createWithName("walker");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getArmatureName(), "walker");
    EXPECT_EQ(s->getAnimation()->getMovementCount(), 4);
    log_.lines.clear();
    // An unknown name makes init() fail, and the caller gets null together with a log line that
    // mentions the name.
    EXPECT_EQ(Station::createWithName("nobody"), nullptr);
    EXPECT_TRUE(logged("nobody"));
}
