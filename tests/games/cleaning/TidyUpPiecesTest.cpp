/*
 * Checks the small nodes of the tidy-up and mirror steps one by one, with no step layer around
 * them: tools, outline tips, bulbs and mirror dirt. Positions are read straight from the static
 * functions or from a node just made, while anything animated is first put on a running scene and
 * then moved on with runFor. Expected pictures come from the shared texture cache, so a node and
 * the test compare the same texture pointer. Tests of a missing picture break the file first and
 * then empty the cache where the picture was already loaded.
 */
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/textures/TextureCache.h"
#include "frame/MiniGameLayout.h"
#include "games/StepFixture.h"
#include "games/cleaning/MirrorBulb.h"
#include "games/cleaning/MirrorDirt.h"
#include "games/cleaning/TidyUpTool.h"
#include "games/cleaning/TidyUpToolTip.h"

namespace {

// The pieces on a running scene of their own, so their actions run.
class TidyUpPiecesTest : public StepTest {
protected:
    // The frame size goes to the base fixture before SetUp runs, so a derived fixture changes the
    // screen only through this argument.
    explicit TidyUpPiecesTest(eng::Size frame = eng::Size(768, 1152)) : StepTest(frame) {}

    // The scene is handed to the director and given a tick of zero length before a test adds
    // nodes, so no animation time has passed when a piece arrives.
    void SetUp() override {
        StepTest::SetUp();
        scene = eng::Scene::create();
        eng::Director::getInstance().runWithScene(scene);
        eng::Director::getInstance().tick(0.f);
    }
    // Hands the node back with its own type, so that making it and adding it fit in one
    // expression.
    template <class T>
    T* onStage(T* node) {
        scene->addChild(node);
        return node;
    }
    // Loads through the cache, so a picture a piece already uses comes back as the same object;
    // after removeAllTextures this no longer holds for older pointers.
    static eng::Texture* picture(const std::string& name) { return eng::TextureCache::getInstance().addImage(name); }
};

// A frame taller than the design's shape: the visible area is narrower and
// starts right of the design's origin.
class TidyUpPiecesOnATallFrame : public TidyUpPiecesTest {
protected:
    // The height sets the scale: 1440 / 1152 = 1.25, so 720 / 1.25 = 576 units of the width are
    // visible, and (768 - 576) / 2 = 96 are cut off on each side.
    TidyUpPiecesOnATallFrame() : TidyUpPiecesTest(eng::Size(720, 1440)) {}
};

// Half of the 768 x 1152 design. The tall frame has the same centre, 96 + 576 / 2 = 384, so
// offsets from it hold in both fixtures.
const eng::Vec2 kCentre(384, 576);

TEST_F(TidyUpPiecesTest, OutlinesAndSlotsLieWhereTheirTypesBelong) {
    struct Outline {
        int type;
        eng::Vec2 offset;
    } outlines[] = {{0, {-248, 186}}, {1, {-192, 292}}, {2, {-116, 180}}, {3, {93, 84}},
                    {4, {240, 89}},   {5, {240, 89}},   {-1, {240, 89}}};
    // Types 5 and -1 lie outside the tools' range and get the place of type 4 instead of failing.
    for (const Outline& o : outlines) {
        SCOPED_TRACE(o.type);
        EXPECT_EQ(TidyUpToolTip::getTidyUpToolPsWithType(o.type), kCentre + o.offset);
    }

    struct Slot {
        int slot;
        eng::Vec2 small, large;
    } slots[] = {{0, {-208, 30}, {-168, 70}},
                 {1, {17, 20}, {-37, 67}},
                 {2, {-112, -296}, {-112, -256}},
                 {3, {67, -360}, {67, -360}},
                 {4, {250, -325}, {250, -325}}};
    // The target depends on the type only by group: 0 to 2 use the first offset, 3 and 4 the
    // second. In slot 0 that gives (176, 606) against (216, 646), while slots 2 to 4 differ little
    // or not at all.
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.slot);
        for (int type : {0, 1, 2}) EXPECT_EQ(TidyUpTool::slotTarget(s.slot, type), kCentre + s.small);
        for (int type : {3, 4}) EXPECT_EQ(TidyUpTool::slotTarget(s.slot, type), kCentre + s.large);
    }
}

// Slots 0 and 1 come in from x = vw + w, the others from y = -h, and the
// tool slides to the target in 1.0 s, which becomes its home.
void expectStartPoints(float visibleWidth) {
    for (int slot = 0; slot < TidyUpTool::kSlots; ++slot) {
        // One type from each of the two target groups.
        for (int type : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "slot " << slot << ", type " << type);
            TidyUpTool* tool = TidyUpTool::createWithType(type);
            ASSERT_NE(tool, nullptr);
            const eng::Size size = tool->boundingBox().size;
            tool->randOrginPsWith(slot);
            const eng::Vec2 target = TidyUpTool::slotTarget(slot, type);
            const eng::Vec2 start = slot < 2 ? eng::Vec2(visibleWidth + size.width, target.y)
                                             : eng::Vec2(target.x, -size.height);
            // No time has run since randOrginPsWith, so the tool still stands at its start, while
            // its home is already the target and not the place it stands on.
            EXPECT_EQ(tool->getPosition(), start);
            EXPECT_EQ(tool->getHomePosition(), target);
        }
    }
}

TEST_F(TidyUpPiecesTest, ToolsStartOffTheScreenOfTheDesignFrame) { expectStartPoints(768); }

TEST_F(TidyUpPiecesOnATallFrame, ToolsStartFromTheVisibleWidthNotTheRightEdge) {
    // 720 x 1440 shows 576 x 1152 of the design, from x 96.
    ASSERT_EQ(minigame::visible().origin, eng::Vec2(96, 0));
    ASSERT_EQ(minigame::visible().centre(), kCentre);
    // The start counts 576 units from the design's origin, so x is 576 + w, and not 96 + 576 + w
    // as it would be from the visible right edge.
    expectStartPoints(576);
}

TEST_F(TidyUpPiecesTest, AToolShowsItsPicturePulsesAndSlidesHome) {
    for (int type = 0; type < TidyUpTool::kTypes; ++type) {
        SCOPED_TRACE(type);
        TidyUpTool* tool = onStage(TidyUpTool::createWithType(type));
        ASSERT_NE(tool, nullptr);
        const std::string name = "cg_tut" + std::to_string(type) + ".png";
        EXPECT_EQ(tool->getTexture(), picture(name));
        EXPECT_EQ(tool->getContentSize(), picture(name)->getContentSize());
        EXPECT_EQ(tool->getType(), type);
        EXPECT_EQ(tool->getTidied(), 0.f);
        // The type's number serves as the slot too, so the tools between them come in from both
        // directions.
        tool->randOrginPsWith(type);
        // The slide takes 1.0 s and the pulse turns every 0.7 s. At 0.7 s the tool is large and
        // still on its way, at 1.4 s small and at home, at 2.1 s large again, which shows that the
        // pulse outlasts the slide.
        runFor(0.7);
        EXPECT_NEAR(tool->getScale(), 1.02f, 2e-3);
        EXPECT_NE(tool->getPosition(), tool->getHomePosition());
        runFor(0.7);
        EXPECT_NEAR(tool->getScale(), 0.98f, 2e-3);
        EXPECT_EQ(tool->getPosition(), tool->getHomePosition());
        runFor(0.7);
        EXPECT_NEAR(tool->getScale(), 1.02f, 2e-3);
    }
    breakFile("cg_tut2.png");
    // The loop above has loaded this picture, and the cache would go on serving it despite the
    // broken file.
    eng::TextureCache::getInstance().removeAllTextures();
    EXPECT_EQ(TidyUpTool::createWithType(2), nullptr);
    EXPECT_TRUE(logged("no picture cg_tut2.png"));
}

TEST_F(TidyUpPiecesTest, OnlyTheScissorsAndTheCombCarryHair) {
    struct Case {
        int type;
        const char* hair;
        float scale, rotation;
    } cases[] = {{0, nullptr, 0, 0},
                 {1, "cg_hairDirt_scissors.png", 0.3f, -135.f},
                 {2, "cg_hairDirt_comb.png", 0.25f, 70.f},
                 {3, nullptr, 0, 0},
                 {4, nullptr, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TidyUpTool* tool = TidyUpTool::createWithType(c.type);
        tool->showHairDirt();
        // A null name means that the call must leave the tool without children.
        if (!c.hair) {
            EXPECT_TRUE(tool->getChildren().empty());
            continue;
        }
        ASSERT_EQ(tool->getChildren().size(), 1u);
        auto* hair = dynamic_cast<eng::Sprite*>(tool->getChildren()[0]);
        ASSERT_NE(hair, nullptr);
        EXPECT_EQ(hair->getTexture(), picture(c.hair));
        EXPECT_EQ(hair->getScale(), c.scale);
        EXPECT_EQ(hair->getRotation(), c.rotation);
        const eng::Size size = tool->boundingBox().size;
        EXPECT_EQ(hair->getPosition(), eng::Vec2(size.width / 2, size.height / 2));
    }
}

TEST_F(TidyUpPiecesTest, AnOutlineShowsItsPictureAtItsPlaceWithASpinningTip) {
    TidyUpToolTip* outline = onStage(TidyUpToolTip::createWithType(3));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getTexture(), picture("cg_tutt3.png"));
    EXPECT_EQ(outline->getPosition(), kCentre + eng::Vec2(93, 84));
    ASSERT_EQ(outline->getChildren().size(), 1u);
    auto* tip = dynamic_cast<eng::Sprite*>(outline->getChildren()[0]);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTexture(), picture("comm_tip.png"));
    EXPECT_EQ(tip->getOpacity(), 0);
    const eng::Size size = outline->boundingBox().size;
    EXPECT_EQ(tip->getPosition(), eng::Vec2(size.width / 2, size.height / 2));
    // The checks fall at 0.5, 2.0 and 3.0 s from the start: faded in, nearly a full turn made,
    // then back at a small scale.
    runFor(0.5);
    EXPECT_GT(tip->getOpacity(), 200);
    runFor(1.5);
    EXPECT_GT(tip->getRotation(), 300.f);
    runFor(1.0);
    EXPECT_LT(tip->getScale(), 1.5f) << "the loop begins again";
}

TEST_F(TidyUpPiecesTest, ABulbShowsThePictureOfItsStatus) {
    MirrorBulb* bulb = MirrorBulb::createWithStatus(kMirrorBulbBroken);
    ASSERT_NE(bulb, nullptr);
    EXPECT_EQ(bulb->getSpotPosition(), eng::Vec2());
    for (MirrorBulbStatus s : {kMirrorBulbBroken, kMirrorBulbNew, kMirrorBulbLit}) {
        SCOPED_TRACE(s);
        // The first pass sets the status the bulb already has, which must leave it showing the
        // same picture.
        bulb->setMirrorBulbStatus(s);
        EXPECT_EQ(bulb->getMirrorBulbStatus(), s);
        const std::string name = "cg_mirror_bulb" + std::to_string(static_cast<int>(s)) + ".png";
        EXPECT_EQ(bulb->getTexture(), picture(name));
        // The rectangle must take in the whole of the new picture, or a change of status could
        // show a part cut to the previous one's size.
        EXPECT_EQ(bulb->getTextureRect(), eng::Rect(eng::Vec2(), picture(name)->getContentSize()));
        EXPECT_EQ(MirrorBulb::createWithStatus(s)->getTexture(), picture(name));
    }
    // A bulb without its picture is not made.
    breakFile("cg_mirror_bulb1.png");
    eng::TextureCache::getInstance().removeAllTextures();
    EXPECT_EQ(MirrorBulb::createWithStatus(kMirrorBulbNew), nullptr);
}

TEST_F(TidyUpPiecesTest, ALitBulbFadesInOverAnUnlitCopyThatThenGoes) {
    MirrorBulb* bulb = onStage(MirrorBulb::createWithStatus(kMirrorBulbNew));
    bulb->setPosition(200, 200);
    // The status is set to lit before the action starts, so the unlit look during the fade comes
    // from the copy, which sits behind the bulb at z -1 with picture 1.
    bulb->setMirrorBulbStatus(kMirrorBulbLit);
    bulb->shoneAction();
    ASSERT_EQ(bulb->getChildren().size(), 1u);
    auto* copy = dynamic_cast<eng::Sprite*>(bulb->getChildren()[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getZOrder(), -1);
    EXPECT_EQ(copy->getTexture(), picture("cg_mirror_bulb1.png"));
    EXPECT_EQ(copy->getPosition(), eng::Vec2(28, 28));
    EXPECT_EQ(bulb->getOpacity(), 0);
    // Halfway through a fade of about a second the opacity is near 127, and the bounds leave room
    // for the frame steps. At 1.05 s it is complete and the copy is gone.
    runFor(0.5);
    EXPECT_GT(bulb->getOpacity(), 100);
    EXPECT_LT(bulb->getOpacity(), 155);
    runFor(0.55);
    EXPECT_EQ(bulb->getOpacity(), 255);
    EXPECT_TRUE(bulb->getChildren().empty());
    EXPECT_EQ(bulb->getMirrorBulbStatus(), kMirrorBulbLit);
    EXPECT_EQ(bulb->getTexture(), picture("cg_mirror_bulb2.png"));
}

TEST_F(TidyUpPiecesTest, MirrorDirtHoldsItsPictureOnceAndKnowsItsArea) {
    // Opaque on the left half, clear on the right.
    writePicture("dirt_probe.png", 64, 48, [](int x, int) {
        return x < 32 ? eng::Color4B(200, 100, 50, 255) : eng::Color4B(0, 0, 0, 0);
    });
    MirrorDirt* dirt = MirrorDirt::create("dirt_probe.png");
    ASSERT_NE(dirt, nullptr);
    EXPECT_EQ(dirt->getPixelsWide(), 64);
    EXPECT_EQ(dirt->getPixelsHigh(), 48);
    EXPECT_EQ(dirt->getDirtWidth(), 64.f);
    EXPECT_EQ(dirt->getDirtHeight(), 48.f);
    EXPECT_EQ(fixtures::rtPixel(*dirt, 10, 10).a, 255);
    EXPECT_EQ(fixtures::rtPixel(*dirt, 10, 10).r, 200);
    EXPECT_EQ(fixtures::rtPixel(*dirt, 50, 40).a, 0);
    EXPECT_TRUE(dirt->getChildren().empty()) << "the picture is not kept";
    dirt->setPosition(100, 50);
    dirt->setScale(2.f);
    // The rectangle is centred on the position: 100 - 64 / 2 = 68 and 50 - 48 / 2 = 26. With the
    // scale applied it would be 128 x 96.
    EXPECT_EQ(dirt->getMirrorDirtRect(), eng::Rect(68, 26, 64, 48)) << "its own scale is not applied";

    breakFile("cg_mirror_dirt.png");
    // Lines logged while the first dirt was made must not count as the failure's message.
    log.lines.clear();
    EXPECT_EQ(MirrorDirt::create("cg_mirror_dirt.png"), nullptr);
    EXPECT_TRUE(logged("MirrorDirt: no dirt from cg_mirror_dirt.png"));
}

TEST_F(TidyUpPiecesTest, DirtAndBulbsSayWhenTheyAreReleased) {
    {
        eng::RefGuard dirt(MirrorDirt::create("cg_mirror_dirt.png"));
        eng::RefGuard bulb(MirrorBulb::createWithStatus(kMirrorBulbLit));
        // Draining the pool drops its references, so the guards hold the last ones and the end of
        // this block releases both nodes. The log is emptied after that, so that only the release
        // itself is counted.
        eng::AutoreleasePool::current().drain();
        log.lines.clear();
    }
    EXPECT_EQ(log.count("relese MirrorDirt"), 1);
    EXPECT_EQ(log.count("relese MirrorBulb"), 1);
}

}  // namespace
