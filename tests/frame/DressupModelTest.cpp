/*
 * Runs DressupModel against pictures written for each test and checks the items a stage puts on,
 * what a change does to an item, its top layers, the sparkle, the sounds and the praise count, and
 * how a drop rectangle meets an item. A test writes its pictures first and creates the model
 * afterwards, because the items take their textures at creation. The model hangs on the fixture's
 * step layer, and the helpers read its child list, where items, top layers and sparkles are mixed.
 * Play counts build up over a whole test, so tests that repeat a change silence the keyed sounds
 * in between.
 */
#include "StagepropFixture.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/textures/Texture.h"
#include "frame/DressupModel.h"
#include "frame/StagepropSprite.h"

namespace {

using Worn = std::vector<std::pair<int, int>>;  // (kind, index) in child order

class DressupModelTest : public StagepropFixture {
protected:
    void SetUp() override {
        StagepropFixture::SetUp();
        // The size matters to the drop test: a 360 x 800 model scaled by 0.5 reaches 90 to the
        // left and 200 below its position.
        for (const char* m : {"spo_model0.png", "spo_model1.png", "spo_model2.png", "spo_model6.png"})
            writePicture(m, 360, 800);
        writePicture("hd_model.png", 520, 900);
        writeSparkle();
    }

    // A model on the step layer.
    DressupModel* model(StageType stage) {
        // The step layer's child list keeps the model alive after this call. A null result is
        // passed on without being added, so the caller has to check it.
        DressupModel* m = DressupModel::createWithStageType(stage);
        if (m) step->addChild(m);
        return m;
    }

    // Top layers and sparkles fail the cast and are skipped, so the result holds items alone.
    static Worn worn(const DressupModel* m) {
        Worn out;
        for (eng::Node* c : m->getChildren())
            if (auto* s = dynamic_cast<StagepropSprite*>(c)) out.emplace_back(s->kind, s->index);
        return out;
    }
    // The pointers are not retained and are good while the model keeps the items. A kind that is
    // not worn gives an empty list, on which the callers' at(0) throws.
    static std::vector<StagepropSprite*> wornOf(const DressupModel* m, int kind) {
        std::vector<StagepropSprite*> out;
        for (eng::Node* c : m->getChildren())
            if (auto* s = dynamic_cast<StagepropSprite*>(c); s && s->kind == kind) out.push_back(s);
        return out;
    }
    // Counts children instead of asking for one by tag, so that a second sparkle left beside the
    // first would show.
    static int sparkles(const DressupModel* m) {
        return static_cast<int>(std::count_if(m->getChildren().begin(), m->getChildren().end(),
                                              [](eng::Node* c) { return c->getTag() == DressupModel::kSparkleTag; }));
    }
    // Gives null when no child has the tag, since a dynamic_cast of null is null.
    static eng::ParticleSystem* sparkle(const DressupModel* m) {
        return dynamic_cast<eng::ParticleSystem*>(m->getChildByTag(DressupModel::kSparkleTag));
    }
    // The keyed sounds of the last change have run out.
    static void quiet() { NQAudio::sound.stopAllSounds(); }
};

TEST_F(DressupModelTest, EachStageStartsWithItsItemsAndItsPicture) {
    // Kinds 0 to 6 get a picture for index 0 here. The stages below also expect other kinds and
    // indices, because an item is worn whether or not its picture exists.
    for (int i = 0; i < 7; ++i) writePicture(item(i, 0), 20, 20);
    struct Case {
        StageType stage;
        const char* picture;
        Worn atCreation;
        Worn afterRefresh;  // what refreshDefaultClothing adds
    } cases[] = {
        {kStageHairCut, "spo_model0.png", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {}},
        {kStageDressup, "spo_model1.png", {{0, 1}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, {}},
        {kStageMakeup, "spo_model2.png", {}, {{17, 0}, {24, 0}, {25, 0}, {26, 0}, {8, 1}, {7, 0}, {18, 1}, {19, 2}}},
        {kStageHand, "spo_model6.png", {}, {{12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}}},
        {kStageHairDye, "hd_model.png", {}, {{21, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {31, 0}, {22, 0}, {23, 0}}},
        {kStageNailRings, nullptr, {}, {}},
        {kStageBraceletCharms, nullptr, {}, {}},
        {kStageEyePads, nullptr, {}, {}},
        {kStagePermDecorations, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        DressupModel* m = model(c.stage);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->getStage(), c.stage);
        EXPECT_EQ(m->getChangeCount(), 0);
        if (c.picture) {
            EXPECT_EQ(m->getTexture(), eng::TextureCache::getInstance().textureForKey(c.picture));
            EXPECT_EQ(m->getTextureRect(), eng::Rect(eng::Vec2(), m->getTexture()->getContentSize()));
        } else {
            // No picture in this folder: an empty model that still works.
            EXPECT_EQ(m->getTexture(), nullptr);
            EXPECT_TRUE(log.contains("no model picture"));
        }
        // The order of the children is the order of putting on, within each depth.
        Worn atStart = worn(m);
        // Both sides are sorted, so the comparison ignores depth but still notices an item that is
        // there twice.
        std::sort(atStart.begin(), atStart.end());
        Worn expected = c.atCreation;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(atStart, expected);

        m->refreshDefaultClothing();
        Worn after = worn(m);
        std::sort(after.begin(), after.end());
        Worn expectedAfter = c.atCreation;
        // A refresh adds to what creation put on and replaces nothing: the hair cut stage has six
        // items before and after, the hand stage goes from none to five.
        expectedAfter.insert(expectedAfter.end(), c.afterRefresh.begin(), c.afterRefresh.end());
        std::sort(expectedAfter.begin(), expectedAfter.end());
        EXPECT_EQ(after, expectedAfter);
        // Items that the model puts on itself carry no tip, in contrast to items a step may add
        // with a tip of its own.
        for (eng::Node* n : m->getChildren()) {
            if (auto* s = dynamic_cast<StagepropSprite*>(n)) {
                EXPECT_EQ(s->tipType, StagepropSprite::kNoTip);
            }
        }
        // Takes the model off the layer so that the next stage starts without it.
        m->removeFromParent();
    }
}

// The finales call refreshDefaultClothing once; a second call doubles the
// items and the changes act on the first of each kind in child order.
TEST_F(DressupModelTest, ASecondRefreshDoublesTheItemsAndChangesTakeTheFirst) {
    // Both indices need a picture, or the changes below would take the missing-picture path.
    writePicture(item(21, 0), 30, 30);
    writePicture(item(21, 1), 30, 30);
    DressupModel* m = model(kStageHairDye);
    m->refreshDefaultClothing();
    m->refreshDefaultClothing();
    std::vector<StagepropSprite*> hats = wornOf(m, kStagepropDyeHat);
    ASSERT_EQ(hats.size(), 2u);
    EXPECT_TRUE(m->changeStageprop(kStagepropDyeHat, 1));
    // Repeating the index already worn still counts as handled and returns true. It does not move
    // on to the second hat.
    EXPECT_TRUE(m->changeStageprop(kStagepropDyeHat, 1));
    // The rectangle runs from -10000 to 10000 on both axes and so meets both hats, which leaves
    // child order to decide.
    EXPECT_TRUE(m->changeStagepropWithCheck(kStagepropDyeHat, 1, eng::Rect(-1e4f, -1e4f, 2e4f, 2e4f)));
    EXPECT_EQ(wornOf(m, kStagepropDyeHat), hats);
    EXPECT_EQ(hats[0]->index, 1);
    EXPECT_EQ(hats[1]->index, 0);
    // One refresh of this stage adds eight items, two add 16, and a change swaps the index in
    // place without adding an item.
    EXPECT_EQ(worn(m).size(), 16u);
}

TEST_F(DressupModelTest, EveryThirdSuccessfulChangeIsPraisedAndFailuresDoNotCount) {
    // Indices 0 to 7 have pictures, so index 40 below is the one that fails.
    for (int i = 0; i < 8; ++i) writePicture(item(kStagepropEarring, i), 20, 30);
    DressupModel* m = model(kStageHairCut);
    // The count runs 1, 2, stays at 2 for the missing picture, and the third success brings the
    // praise and sets it back to 0. The next three successes repeat this, ending with two praises.
    struct Change {
        int index;
        bool pictureMissing;
        int countAfter;
        int praisesAfter;
    } changes[] = {
        {1, false, 1, 0}, {2, false, 2, 0}, {40, true, 2, 0},  // missing picture: no count, no reset
        {3, false, 0, 1}, {4, false, 1, 1}, {5, false, 2, 1},  {6, false, 0, 2},
    };
    int missing = 0, successes = 0;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.index);
        // A keyed sound that is still playing blocks its next play, so without this the play
        // counts would fall behind the changes.
        quiet();
        // True means that the model wears an item of this kind. It says nothing about the picture,
        // so index 40 returns true as well.
        EXPECT_TRUE(m->changeStageprop(kStagepropEarring, c.index));
        if (c.pictureMissing) ++missing;
        else ++successes;
        EXPECT_EQ(m->getChangeCount(), c.countAfter);
        EXPECT_EQ(praises(), c.praisesAfter);
        // The plays add up over the loop, so they are compared with running totals and not with 1.
        EXPECT_EQ(plays("sound/common_012.mp3"), successes);  // "Common:common_009"
        EXPECT_EQ(plays("sound/common_014.mp3"), missing);    // "Common:common_011"
    }
}

TEST_F(DressupModelTest, AMissingPictureEmptiesTheItemButStillPlacesIt) {
    writePicture(item(kStagepropHat, 0), 20, 20);
    DressupModel* m = model(kStageHairCut);
    StagepropSprite* hat = wornOf(m, kStagepropHat).at(0);
    // The hat must show something first, or the null texture after the change would prove nothing.
    ASSERT_NE(hat->getTexture(), nullptr);
    // The missing picture does not stop the change halfway: the hat takes the new index, place and
    // depth and loses its old texture, so it does not show the wrong hat.
    EXPECT_TRUE(m->changeStageprop(kStagepropHat, 9));  // hat 9 has no picture, but a top layer entry
    EXPECT_EQ(hat->index, 9);
    EXPECT_EQ(hat->getTexture(), nullptr);
    EXPECT_EQ(hat->getContentSize(), eng::Size());
    EXPECT_EQ(hat->getPosition(), eng::Vec2(154, 725));
    EXPECT_EQ(hat->getZOrder(), 7);
    // A failed change gives none of the rewards: no sparkle and no step towards praise, and the
    // other sound plays in place of the success sound.
    EXPECT_EQ(sparkles(m), 0);
    EXPECT_EQ(m->getChangeCount(), 0);
    EXPECT_EQ(plays("sound/common_014.mp3"), 1);
    EXPECT_EQ(plays("sound/common_012.mp3"), 0);
}

TEST_F(DressupModelTest, AKindTheModelDoesNotWearChangesNothing) {
    DressupModel* m = model(kStageHairCut);
    const std::size_t children = m->getChildrenCount();
    EXPECT_FALSE(m->changeStageprop(kStagepropDecoration, 1));
    // The rectangle covers the whole model, so the false result comes from the kind and not from a
    // missed drop.
    EXPECT_FALSE(m->changeStagepropWithCheck(kStagepropLipstick, 1, eng::Rect(-1e4f, -1e4f, 2e4f, 2e4f)));
    EXPECT_EQ(m->getChildrenCount(), children);
    EXPECT_EQ(m->getChangeCount(), 0);
    // Play counts cannot be negative, so a sum of 0 means that each of them is 0.
    EXPECT_EQ(plays("sound/common_012.mp3") + plays("sound/common_014.mp3") + praises(), 0);
}

// Items of the steps' own kinds are retextured where the step put them.
TEST_F(DressupModelTest, KindsTheModelNeverPlacesKeepTheirPlaceAndDepth) {
    for (int kind : {kStagepropNailRing, kStagepropBraceletCharm, kStagepropEyePad, kStagepropHairDecoration}) {
        SCOPED_TRACE(kind);
        writePicture(item(kind, 2), 170, 40);
        DressupModel* m = model(kStageHand);
        // Added by hand, as a step would do it, with a place, depth and tip that the change has to
        // leave alone. The index and the texture are what may differ afterwards.
        StagepropSprite* placed = StagepropSprite::createStagepropSprite(static_cast<StagepropType>(kind), 0);
        placed->setPosition(eng::Vec2(211, 412));
        placed->tipType = 2;
        m->addChild(placed, 12);
        EXPECT_TRUE(m->changeStageprop(static_cast<StagepropType>(kind), 2));
        EXPECT_EQ(placed->index, 2);
        EXPECT_EQ(placed->getPosition(), eng::Vec2(211, 412));
        EXPECT_EQ(placed->getZOrder(), 12);
        EXPECT_EQ(placed->tipType, 2);
        // The size follows the new picture, which shows that the texture was really replaced while
        // the place stayed.
        EXPECT_EQ(placed->getContentSize(), eng::Size(170, 40));
        m->removeFromParent();
    }
}

TEST_F(DressupModelTest, TopLayersComeAndGoWithTheirItems) {
    // Hats 3 and 9 have a top picture and hat 4 has none; clothes 3 and 5 have one and clothe 6
    // has none. Each change below therefore puts a layer on, swaps it or takes it off.
    for (int i : {3, 4, 9}) writePicture(item(kStagepropHat, i), 40, 20);
    for (int i : {3, 9}) writePicture("spo_1_" + std::to_string(i) + "_top.png", 40, 20);
    for (int i : {3, 5, 6}) writePicture(item(kStagepropClothe, i), 40, 20);
    for (int i : {3, 5}) writePicture("spo_4_" + std::to_string(i) + "_top.png", 40, 20);
    DressupModel* m = model(kStageHairCut);
    // Counts the children at one depth that are neither items nor sparkles. It finds a layer that
    // was left behind even when the model's getter no longer points to it.
    const auto topsAt = [&](int z) {
        return std::count_if(m->getChildren().begin(), m->getChildren().end(), [&](eng::Node* c) {
            return c->getZOrder() == z && !dynamic_cast<StagepropSprite*>(c) && !dynamic_cast<eng::ParticleSystem*>(c);
        });
    };

    ASSERT_TRUE(m->changeStageprop(kStagepropHat, 3));
    ASSERT_NE(m->getHatTopLayer(), nullptr);
    EXPECT_EQ(m->getHatTopLayer()->getParent(), m);
    EXPECT_EQ(m->getHatTopLayer()->getZOrder(), -1);
    ASSERT_TRUE(m->changeStageprop(kStagepropHat, 4));
    EXPECT_EQ(m->getHatTopLayer(), nullptr);
    // The getter being null is not enough: the old layer must also have left the child list.
    EXPECT_EQ(topsAt(-1), 0);
    ASSERT_TRUE(m->changeStageprop(kStagepropHat, 9));
    ASSERT_NE(m->getHatTopLayer(), nullptr);
    EXPECT_EQ(m->getHatTopLayer()->getPosition(), eng::Vec2(154, 725));
    EXPECT_EQ(topsAt(-1), 1);

    // Clothe 3's layer sits between the picture and the item; 5's behind the
    // picture, beside hat 9's; one clothe layer at a time.
    ASSERT_TRUE(m->changeStageprop(kStagepropClothe, 3));
    EXPECT_EQ(m->getClotheTopLayer()->getZOrder(), 2);
    EXPECT_EQ(wornOf(m, kStagepropClothe).at(0)->getZOrder(), 6);
    ASSERT_TRUE(m->changeStageprop(kStagepropClothe, 5));
    EXPECT_EQ(m->getClotheTopLayer()->getZOrder(), -1);
    EXPECT_EQ(topsAt(2), 0);
    // Hat 9's layer and clothe 5's layer now share depth -1, so taking off one must not take the
    // other.
    EXPECT_EQ(topsAt(-1), 2);
    ASSERT_TRUE(m->changeStageprop(kStagepropClothe, 6));
    EXPECT_EQ(m->getClotheTopLayer(), nullptr);
    // Clothe 6 has no top layer, so clothe 5's goes and hat 9's is the one that remains.
    EXPECT_EQ(topsAt(-1), 1);
    EXPECT_NE(m->getHatTopLayer(), nullptr);
}

// The drop rectangle is in world space; the model may stand anywhere, scaled.
TEST_F(DressupModelTest, ADropChangesTheItemItsRectangleMeetsTouchingIncluded) {
    // Both pictures are 40 x 60, so the earring has the same size whichever of them it shows.
    writePicture(item(kStagepropEarring, 0), 40, 60);
    writePicture(item(kStagepropEarring, 3), 40, 60);
    DressupModel* m = model(kStageHairCut);
    m->setPosition(eng::Vec2(300, 500));
    m->setScale(0.5f);
    StagepropSprite* earring = wornOf(m, kStagepropEarring).at(0);
    // Worn at (175, 602) in the model: its box (155..195, 572..632); the
    // model's lower-left corner is at (300, 500) - (90, 200) in the world.
    const eng::Rect world = m->nodeToWorldTransform().apply(earring->boundingBox());
    // The box becomes x 210 + 77.5 = 287.5 to 307.5 and y 300 + 286 = 586 to 616 in the world.
    ASSERT_FLOAT_EQ(world.getMinX(), 210 + 155 * 0.5f);
    ASSERT_FLOAT_EQ(world.getMaxY(), 300 + 632 * 0.5f);

    // A shared edge or corner counts as a hit, while a gap of 0.5 is a miss. The model-space
    // numbers end at x = 195, left of 287.5, so they miss unless the rectangle is wrongly taken as
    // local.
    struct Case {
        const char* what;
        eng::Rect drop;
        bool changes;
    } cases[] = {
        {"touching its right edge", eng::Rect(world.getMaxX(), world.getMidY(), 30, 30), true},
        {"touching its top-left corner", eng::Rect(world.getMinX() - 30, world.getMaxY(), 30, 30), true},
        {"just right of it", eng::Rect(world.getMaxX() + 0.5f, world.getMinY(), 30, 30), false},
        {"just below it", eng::Rect(world.getMinX(), world.getMinY() - 30.5f, 30, 30), false},
        {"in the model's own space numbers", eng::Rect(155, 572, 40, 60), false},
        {"overlapping", eng::Rect(world.getMidX(), world.getMidY(), 5, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts earring 0 back, because a hit in the case before would have left index 3 and hidden
        // the result of this one.
        earring->updateStagepropTexture(0);
        EXPECT_EQ(m->changeStagepropWithCheck(kStagepropEarring, 3, c.drop), c.changes);
        EXPECT_EQ(earring->index, c.changes ? 3 : 0);
    }
}

// Hat 0 has no place of its own: it stays at the model's corner and, when
// it shows nothing, only a drop covering that point meets it.
TEST_F(DressupModelTest, AnEmptyItemMeetsOnlyADropCoveringItsPoint) {
    writePicture(item(kStagepropHat, 5), 40, 20);
    DressupModel* m = model(kStageDressup);  // no picture for hat 0 here
    StagepropSprite* hat = wornOf(m, kStagepropHat).at(0);
    ASSERT_EQ(hat->getContentSize(), eng::Size());
    ASSERT_EQ(hat->getPosition(), eng::Vec2());
    const eng::Vec2 point = m->convertToWorldSpace(eng::Vec2());
    // Starting one unit to the right leaves the point outside. The next drop spans y - 10 to y, so
    // the point lies on its top-left corner and is met.
    EXPECT_FALSE(m->changeStagepropWithCheck(kStagepropHat, 5, eng::Rect(point.x + 1, point.y, 30, 30)));
    EXPECT_TRUE(m->changeStagepropWithCheck(kStagepropHat, 5, eng::Rect(point.x, point.y - 10, 30, 10)));
    EXPECT_EQ(hat->index, 5);
    // Hat 5 has a place of its own, so the change moves the item away from the model's corner.
    EXPECT_EQ(hat->getPosition(), eng::Vec2(154, 725));
}

TEST_F(DressupModelTest, OneSparkleAtATimeAndAFinishedOneIsReplaced) {
    for (int i = 0; i < 4; ++i) writePicture(item(kStagepropShoe, i), 60, 30);
    DressupModel* m = model(kStageHairCut);
    StagepropSprite* shoe = wornOf(m, kStagepropShoe).at(0);

    ASSERT_TRUE(m->changeStageprop(kStagepropShoe, 1));
    eng::ParticleSystem* first = sparkle(m);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getZOrder(), DressupModel::kSparkleTag);
    EXPECT_EQ(first->getPosition(), shoe->getPosition());
    // The spread is half of the shoe's 60 x 30 picture, so the particles cover the item from its
    // centre.
    EXPECT_EQ(first->getPosVar(), eng::Vec2(30, 15));
    EXPECT_TRUE(first->isAutoRemoveOnFinish());

    quiet();
    ticks(6);  // still emitting
    ASSERT_TRUE(m->changeStageprop(kStagepropShoe, 2));
    // A sparkle that is still emitting is kept as it is, so quick changes do not pile up emitters.
    // The success sound does play again.
    EXPECT_EQ(sparkle(m), first);
    EXPECT_EQ(sparkles(m), 1);
    EXPECT_EQ(plays("sound/common_012.mp3"), 2);

    // Emission over, last particles still alive: the new sparkle takes its place.
    runFor(0.6);
    ASSERT_EQ(sparkle(m), first);
    ASSERT_FALSE(first->isActive());
    // Replacing the sparkle drops the model's reference. The guard keeps the old one alive for the
    // parent check and keeps its address from being reused, which would spoil the pointer
    // comparison.
    eng::RefGuard keep(first);
    quiet();
    ASSERT_TRUE(m->changeStageprop(kStagepropShoe, 3));
    EXPECT_EQ(sparkles(m), 1);
    EXPECT_NE(sparkle(m), first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(sparkle(m)->getPosition(), eng::Vec2(173, 18));
}

TEST_F(DressupModelTest, DestructorsSayGoodbye) {
    {
        // The tick lets the autorelease pool drop its reference, which leaves the guard as the
        // last owner, so the model is destroyed at the closing brace. Its six hair cut items go
        // with it and log one line each.
        eng::RefGuard hold(DressupModel::createWithStageType(kStageHairCut));
        eng::Director::getInstance().tick(0.f);
    }
    EXPECT_TRUE(log.contains("DressupModel::~DressupModel"));
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "StagepropSprite release"), 6);
}

}  // namespace
