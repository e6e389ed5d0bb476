#include "ArmatureFixture.h"
#include "engine/render/RenderTexture.h"

using namespace eng;
using fixtures::rtPixel;

// The walker's set-up pose: the body's 20 x 10 picture centred on (100, 50),
// the arm's 8 x 4 picture centred on (114, 50); the arm's second picture
// (6 x 6) is hidden until the wave shows it.
class ArmatureDisplayTest : public ArmatureTest {};

TEST_F(ArmatureDisplayTest, TheBoxComesFromTheShownPictures) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->displayBox(), Rect(90, 45, 28, 10));
    EXPECT_EQ(a->getContentSize(), Size(28, 10));

    // The anchor refers to the box: centred, the box's middle is the position.
    a->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->setPosition(200, 300);
    EXPECT_EQ(a->boundingBox(), Rect(186, 295, 28, 10));
    // Placed by its lower-left corner, as the photo view places its book.
    const Rect k = a->boundingBox();
    a->setPosition(k.size.width / 2 + 10, k.size.height / 2 + 10);
    EXPECT_EQ(a->boundingBox().origin, Vec2(10, 10));
    a->setScale(2.f);
    EXPECT_EQ(a->boundingBox(), Rect(24 - 28, 15 - 10, 56, 20));

    // The box follows the pose; the anchor stays where it was.
    a->setScale(1.f);
    a->setPosition(0, 0);
    a->setAnchorPoint(Vec2());
    const Vec2 anchorBefore = a->getAnchorPointInPoints();
    a->getAnimation()->play("wave");
    ticks(30);  // arm at +90, -20 showing its 6 x 6 picture
    EXPECT_EQ(a->getAnchorPointInPoints(), anchorBefore);
    const Rect live = a->displayBox();
    EXPECT_FLOAT_EQ(live.getMinX(), 90.f);
    EXPECT_FLOAT_EQ(live.getMaxX(), 100.f + 100.f + 4.f + 3.f);
    EXPECT_FLOAT_EQ(live.getMinY(), 50.f - 20.f - 3.f);
    EXPECT_FLOAT_EQ(live.getMaxY(), 55.f);
}

TEST_F(ArmatureDisplayTest, ChildrenLiveInTheBonesSpace) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    a->setAnchorPoint(Vec2(0.5f, 0.5f));
    a->setPosition(200, 300);
    Node* brush = Node::create();
    brush->setPosition(114, 50);  // the arm picture's centre
    a->addChild(brush, 8);
    EXPECT_EQ(brush->convertToWorldSpace(Vec2()), Vec2(210, 300));
    // A point in the box's space as a touch test would see it.
    EXPECT_TRUE(a->boundingBox().containsPoint(brush->convertToWorldSpace(Vec2())));
}

TEST_F(ArmatureDisplayTest, PivotsFromTheFileAndMissingPictures) {
    Json j = walker();
    j["texture_data"] = {{{"name", "body"}, {"pX", 0}, {"pY", 0}}};  // the body hangs from its corner
    j["armature_data"][0]["bone_data"][1]["display_data"][0]["name"] = "lost.png";
    write("walker.ExportJson", j);
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("walker.ExportJson"));
    Armature* a = Armature::create("walker");
    ASSERT_NE(a, nullptr);
    // The lost picture shows nothing and takes no room; the log says so.
    EXPECT_TRUE(logged("lost.png"));
    EXPECT_EQ(a->displayBox(), Rect(100, 50, 20, 10));
}

TEST_F(ArmatureDisplayTest, BonesDrawTheirPictures) {
    Armature* a = walkerOnScene();
    ASSERT_NE(a, nullptr);
    RenderTexture* rt = RenderTexture::create(40, 20);
    ASSERT_NE(rt, nullptr);
    a->setPosition(0, 0);  // anchor (0, 0): the box starts at the target's corner
    auto draw = [&] {
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(a);
        rt->end();
    };
    draw();
    EXPECT_EQ(rtPixel(*rt, 5, 5), Color4B(200, 0, 0, 255));   // body
    EXPECT_EQ(rtPixel(*rt, 24, 5), Color4B(0, 200, 0, 255));  // arm
    EXPECT_EQ(rtPixel(*rt, 24, 8), Color4B(0, 0, 0, 0));      // above the arm
    EXPECT_EQ(rtPixel(*rt, 30, 5), Color4B(0, 0, 0, 0));

    a->setOpacity(128);
    draw();
    const Color4B faded = rtPixel(*rt, 5, 5);
    EXPECT_NEAR(faded.r, 100, 1);
    EXPECT_EQ(faded.a, 128);
    a->setVisible(false);
    draw();
    EXPECT_EQ(rtPixel(*rt, 5, 5), Color4B(0, 0, 0, 0));
}

TEST_F(ArmatureDisplayTest, HigherBonesDrawOverLowerOnes) {
    // The arm moved onto the body's middle, below it or above it.
    for (int armZ : {0, 5}) {
        SCOPED_TRACE(armZ);
        Json j = walker();
        j["armature_data"][0]["bone_data"][1]["x"] = -4;
        j["armature_data"][0]["bone_data"][1]["z"] = armZ;
        const std::string file = "overlap" + std::to_string(armZ) + ".ExportJson";
        write(file, j);
        ArmatureDataManager::getInstance().purge();
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(file));
        Armature* a = Armature::create("walker");
        ASSERT_NE(a, nullptr);
        RenderTexture* rt = RenderTexture::create(40, 20);
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(a);  // box (90, 45, 20, 10) from the target's corner
        rt->end();
        EXPECT_EQ(rtPixel(*rt, 10, 5), armZ > 1 ? Color4B(0, 200, 0, 255) : Color4B(200, 0, 0, 255));
    }
}
