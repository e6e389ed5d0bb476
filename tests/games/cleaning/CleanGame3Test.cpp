/*
 * Plays the mirror repair: broken bulbs go into a barrel, new ones go from a tray onto the marked
 * places, then the mirror is sprayed and wiped. The layer's tool is in turn the barrel, the tray
 * and the cleaning tools, and stepIndex runs from 1 to 4 with it. A removed bulb leaves a hidden
 * place on the mirror, which is shown with the tray and used up by the new bulb set on it. Bulbs
 * and places lie in their parents' coordinates, so the tests convert them to world points before
 * touching.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CleaningFixture.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/textures/TextureCache.h"
#include "games/cleaning/CleanGame3.h"
#include "games/cleaning/CleanGame4.h"

namespace {

class CleanGame3Test : public CleaningTest {
protected:
    void SetUp() override {
        CleaningTest::SetUp();
        // Small place markers, so that no two spots' markers meet.
        writePicture("comm_tip.png", 10, 10);
    }
    // The step as CleanGame2 hands it over, the barrel come up. The mirror
    // is the layer's alone.
    CleanGame3* play(int broken) {
        eng::Sprite* mirror = CleanGame::createMirror(broken);
        // Holds the mirror until showMirror has put it in the layer; the guard ends with this
        // method, and the layer then owns it alone.
        eng::RefGuard keep(mirror);
        CleanGame3* step = run(new CleanGame3());
        step->showMirror(mirror);
        runFor(1.1);
        return step;
    }
    static eng::Vec2 worldOf(const eng::Node* node) {
        // A position counts in the parent's space, and the mirror may be scaled; the same
        // conversion serves bulbs on the mirror and in the tray.
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static eng::Vec2 barrel(const CleanGame3* step) { return step->tool->getPosition(); }
    // Each broken bulb dragged into the barrel.
    void emptyIntoBarrel(const CleanGame3* step) {
        // The list is taken once, before the first drag, since each drop takes a bulb off the
        // mirror.
        for (MirrorBulb* bulb : bulbsOf(step->mirror, kMirrorBulbBroken)) drag({worldOf(bulb), barrel(step)}, 0.2);
    }
    static std::vector<eng::Node*> places(const CleanGame3* step) {
        std::vector<eng::Node*> out;
        for (eng::Node* child : step->mirror->getChildren())
            if (CleanGame3::isBulbPlace(child)) out.push_back(child);
        return out;
    }
    // Reads the current tool's children, so it gives the tray's bulbs from sub-step 2 on, and a
    // bulb set on the mirror drops out of the list.
    static std::vector<MirrorBulb*> tray(const CleanGame3* step) { return childrenOf<MirrorBulb>(step->tool); }
    // Into the tray: the broken bulbs out, the hearts' flows over.
    CleanGame3* atTheTray(int broken) {
        CleanGame3* step = play(broken);
        emptyIntoBarrel(step);
        runFor(3.0);
        return step;
    }
};

TEST_F(CleanGame3Test, TheMirrorIsFittedToTheScreenAndItsBrokenBulbsPulse) {
    // A mirror up to 758 wide keeps its size and a wider one is shrunk to 758: at 900 the scale is
    // 758 / 900, about 0.842.
    struct Case {
        int width;
        float scale;
    } cases[] = {{700, 1.f}, {758, 1.f}, {900, 758.f / 900.f}};
    for (const Case& c : cases) {
        for (int broken : {3, 4}) {
            SCOPED_TRACE(testing::Message() << c.width << " wide, " << broken << " broken");
            writePicture("cg_mirror.png", c.width, 540, eng::Color4B(190, 225, 240, 255));
            // The picture was just rewritten under the same name; without emptying the cache the
            // layer could go on using the one from the round before.
            eng::TextureCache::getInstance().removeAllTextures();
            CleanGame3* step = play(broken);
            eng::Sprite* mirror = step->mirror;
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(mirror->getParent(), step);
            EXPECT_EQ(step->getUserObject(), nullptr);
            EXPECT_EQ(mirror->getZOrder(), 70);
            EXPECT_FLOAT_EQ(mirror->getScale(), c.scale);
            EXPECT_EQ(mirror->getPosition(), eng::Vec2(384, 576 + 150));
            EXPECT_EQ(step->brokenBulbs, broken);
            for (MirrorBulb* bulb : bulbsOf(mirror, kMirrorBulbBroken)) {
                // The spot is the place a bulb glides back to, so it has to be noted before any
                // drag.
                EXPECT_EQ(bulb->getSpotPosition(), bulb->getPosition());
                EXPECT_GT(bulb->getScale(), 1.04f) << "pulsing";
            }
            for (MirrorBulb* bulb : bulbsOf(mirror, kMirrorBulbLit)) EXPECT_EQ(bulb->getScale(), 1.f);
        }
    }
}

TEST_F(CleanGame3Test, BrokenBulbsGoIntoTheBarrelAndLeaveTheirPlacesMarked) {
    CleanGame3* step = play(3);
    ASSERT_EQ(step->stepIndex, 1);
    const std::vector<MirrorBulb*> broken = bulbsOf(step->mirror, kMirrorBulbBroken);
    ASSERT_EQ(broken.size(), 3u);
    MirrorBulb* bulb = broken[0];
    const eng::Vec2 spot = bulb->getSpotPosition();

    // Outside the barrel: back to its spot in 0.5 s, no longer pulsing,
    // and no touch begins meanwhile.
    drag({worldOf(bulb), {200, 300}}, 0.2);
    EXPECT_TRUE(step->isToolMoving);
    // A bulb gliding home holds up input as a moving tool does, so a touch on another bulb picks
    // nothing up.
    touchDown(worldOf(broken[1]));
    EXPECT_EQ(step->getDraggedBulb(), nullptr);
    touchUp(worldOf(broken[1]));
    runFor(0.5);
    EXPECT_EQ(bulb->getPosition(), spot);
    EXPECT_FALSE(step->isToolMoving);
    // Two readings 0.4 s apart agree only if the pulse has stopped; the drag ended it and the
    // return must not start it again.
    const float scale = bulb->getScale();
    runFor(0.4);
    EXPECT_EQ(bulb->getScale(), scale);
    EXPECT_EQ(heartsFlying(step), 0);

    // Into the barrel: gone, a hidden place where it was, one heart.
    clearAudio();
    // Keeps the bulb alive after it leaves the mirror, so that its missing parent can be read.
    eng::RefGuard watch(bulb);
    drag({worldOf(bulb), barrel(step)}, 0.2);
    EXPECT_EQ(bulb->getParent(), nullptr);
    const std::vector<eng::Node*> marked = places(step);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0]->getPosition(), spot);
    // The place exists from now on but stays hidden until the tray comes.
    EXPECT_FALSE(marked[0]->isVisible());
    EXPECT_EQ(marked[0]->getZOrder(), 8);
    EXPECT_EQ(heartsFlying(step), 1);
    EXPECT_EQ(heard("Game2:game2_005"), 1);
    EXPECT_EQ(step->getCurParticle()->getPosition(), barrel(step));
    runFor(2.1);
    EXPECT_EQ(storedHearts(), 1);
    // One of three is done, so the count rises and the sub-step stays; the heart is stored after
    // its flight.
    EXPECT_EQ(step->bulbsDone, 1);
    EXPECT_EQ(step->stepIndex, 1);
}

TEST_F(CleanGame3Test, TheTrayHoldsARowOfNewBulbsCentredWithGapsOfFive) {
    for (int broken : {3, 4}) {
        SCOPED_TRACE(broken);
        CleanGame3* step = atTheTray(broken);
        ASSERT_EQ(step->stepIndex, 2);
        // The count starts again for the new bulbs.
        EXPECT_EQ(step->bulbsDone, 0);
        auto* trayed = dynamic_cast<eng::Sprite*>(step->tool);
        ASSERT_NE(trayed, nullptr);
        EXPECT_EQ(trayed->getTexture(), eng::TextureCache::getInstance().addImage("ct_tray1.png"));
        EXPECT_EQ(trayed->getZOrder(), 88);
        std::vector<MirrorBulb*> row = tray(step);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(broken));
        // The children's order need not run from left to right, and the gaps are measured between
        // neighbours.
        std::sort(row.begin(), row.end(),
                  [](const MirrorBulb* a, const MirrorBulb* b) { return a->getPositionX() < b->getPositionX(); });
        const eng::Size size = trayed->getContentSize();
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i]->getMirrorBulbStatus(), kMirrorBulbNew);
            EXPECT_EQ(row[i]->getPositionY(), size.height / 2 + 20);
            EXPECT_EQ(row[i]->getSpotPosition(), row[i]->getPosition());
            if (i > 0) {
                // Centres lie one bulb width plus 5 apart. Three bulbs stand at minus that
                // distance, 0 and plus it from the tray's middle, four at half and one and a half
                // times it on either side.
                EXPECT_FLOAT_EQ(row[i]->getPositionX() - row[i - 1]->getPositionX() -
                                    row[i]->boundingBox().size.width,
                                5.f);
            }
        }
        EXPECT_FLOAT_EQ((row.front()->getPositionX() + row.back()->getPositionX()) / 2, size.width / 2);
        // The places are shown now.
        const std::vector<eng::Node*> marked = places(step);
        EXPECT_EQ(marked.size(), static_cast<std::size_t>(broken));
        for (eng::Node* place : marked) EXPECT_TRUE(place->isVisible());
    }
}

TEST_F(CleanGame3Test, NewBulbsGoOnAnyPlaceOnceAndLightOnlyWhenTheTrayIsEmpty) {
    CleanGame3* step = atTheTray(3);
    ASSERT_EQ(step->stepIndex, 2);
    // Taken before any new bulb lights, so that the old lit ones can be told from the new at the
    // end.
    const std::vector<MirrorBulb*> litFromTheStart = bulbsOf(step->mirror, kMirrorBulbLit);
    std::vector<eng::Node*> marked = places(step);
    ASSERT_EQ(marked.size(), 3u);
    std::vector<MirrorBulb*> row = tray(step);

    // The first new bulb onto the last place, whichever bulb left it.
    const eng::Vec2 spot = marked.back()->getPosition();
    const eng::Vec2 placeAt = worldOf(marked.back());
    drag({worldOf(row[0]), placeAt}, 0.2);
    EXPECT_EQ(row[0]->getParent(), step->mirror);
    EXPECT_EQ(row[0]->getPosition(), spot);
    EXPECT_EQ(row[0]->getZOrder(), 8);
    // A used place leaves the list, so three become two and no second bulb can settle there.
    EXPECT_EQ(places(step).size(), 2u);
    EXPECT_EQ(heartsFlying(step), 1);

    // That place is taken: the next bulb glides back to its tray slot, as
    // one dropped away from every place does.
    for (const eng::Vec2& to : {placeAt, eng::Vec2(100, 1000)}) {
        const eng::Vec2 slot = row[1]->getSpotPosition();
        // Both drops fail, one on the taken place and one far from the mirror; the bulb stays the
        // tray's child and returns to the same slot.
        drag({worldOf(row[1]), to}, 0.2);
        EXPECT_EQ(row[1]->getParent(), step->tool);
        EXPECT_TRUE(step->isToolMoving);
        runFor(0.5);
        EXPECT_EQ(row[1]->getPosition(), slot);
    }
    // Still in the tray: nothing lights yet.
    drag({worldOf(row[1]), worldOf(places(step)[0])}, 0.2);
    runFor(2.1);
    // Two bulbs are on the mirror and one is still in the tray, so even after the heart's flight
    // neither may light.
    for (MirrorBulb* bulb : {row[0], row[1]}) EXPECT_EQ(bulb->getMirrorBulbStatus(), kMirrorBulbNew);
    EXPECT_EQ(step->stepIndex, 2);

    drag({worldOf(row[2]), worldOf(places(step)[0])}, 0.2);
    runFor(2.1);
    ASSERT_EQ(step->stepIndex, 3);
    for (MirrorBulb* bulb : row) {
        EXPECT_EQ(bulb->getMirrorBulbStatus(), kMirrorBulbLit);
        EXPECT_LT(bulb->getOpacity(), 255) << "fading in";
    }
    // Bulbs lit from the beginning take no part in the fade: they stay fully opaque and get no
    // child.
    for (MirrorBulb* bulb : litFromTheStart) {
        EXPECT_EQ(bulb->getOpacity(), 255);
        EXPECT_TRUE(bulb->getChildren().empty());
    }
    // Three hearts for the broken bulbs and three for the new ones.
    EXPECT_EQ(storedHearts(), 6);
    EXPECT_GT(heard("Game2:game2_023"), 0);
}

TEST_F(CleanGame3Test, TheMirrorIsSprayedThenWipedAndTheFloorFollows) {
    CleanGame3* step = atTheTray(4);
    // Both lists shrink by one with each drop, so index 0 names the next bulb and the next free
    // place every time.
    for (int i = 0; i < 4; ++i) drag({worldOf(tray(step)[0]), worldOf(places(step)[0])}, 0.2);
    runFor(3.6);
    ASSERT_EQ(step->stepIndex, 3);
    ASSERT_FALSE(step->isToolMoving);
    ASSERT_NE(step->mirrorDirt, nullptr);
    EXPECT_EQ(step->paintTexture->getParent(), step->mirror);
    EXPECT_EQ(step->paintTexture->getZOrder(), 6);
    EXPECT_EQ(step->paintTexture->getPosition(), step->mirrorDirt->getPosition());
    // Resting below the middle.
    EXPECT_EQ(step->tool->getPositionY(), 576 - 288);

    // The dirt's rectangle is in the mirror's space, while the sweep works in world points. One
    // conversion serves both phases because the mirror stays where it is.
    const eng::Rect dirt = step->mirror->nodeToWorldTransform().apply(step->mirrorDirt->getMirrorDirtRect());
    struct Phase {
        float threshold, band;
        bool praise;
    } phases[] = {{0.1f, 8, false}, {0.01f, 1, true}};
    // The first phase sprays and the second wipes. Each leaves a band just large enough to stay
    // above its threshold, then clears it.
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.threshold);
        // Measured in each phase, as the brush changes with the tool.
        const float s = step->brush->boundingBox().size.width;
        clearAudio();
        sweep(step, rowsLeaving(dirt, s, p.band), 1.0);
        runFor(2.0);
        // The band keeps the share above the threshold, so polling has to be still running after 2
        // s.
        EXPECT_TRUE(polling(step));
        sweep(step, rowsLeaving(dirt, s, 0), 0.5);
        runFor(1.05);
        EXPECT_FALSE(polling(step));
        EXPECT_EQ(heartsFlying(step), 1);
        // After wiping there is no further sub-step, so the checks for the move from spraying to
        // wiping are left out.
        if (p.praise) break;
        runFor(2.0);
        ASSERT_EQ(step->stepIndex, 4);
        // The sprayed water has gone into mirrorDirt, which is now opaque throughout and is what
        // the second phase wipes.
        EXPECT_EQ(step->paintTexture, nullptr);
        EXPECT_EQ(opaqueShare(step->mirrorDirt), 1.0) << "wet all over";
        runFor(1.1);
    }
    runFor(2.0);
    EXPECT_EQ(heard("Choose:choose_002"), 1);
    ASSERT_NE(layerAs<CleanGame4>(), nullptr);
    // Four broken bulbs, four new ones, the spraying and the wiping make ten hearts.
    EXPECT_EQ(storedHearts(), 10);
    // Objects still waiting in the pool are let go first; otherwise their release lines might be
    // missing from the counts.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(log.count("relese MirrorDirt"), 1);
    // The four broken bulbs from the barrel, and the ten on the mirror at the end, four of them
    // new.
    EXPECT_EQ(log.count("relese MirrorBulb"), 4 + 10);
}

TEST_F(CleanGame3Test, ASecondFingerLeavesTheCarriedBulbAlone) {
    CleanGame3* step = play(4);
    const std::vector<MirrorBulb*> broken = bulbsOf(step->mirror, kMirrorBulbBroken);
    const eng::Vec2 other = worldOf(broken[1]);
    touchDown(worldOf(broken[0]), 0);
    EXPECT_EQ(step->getDraggedBulb(), broken[0]);
    // Finger 1 lands on another bulb while finger 0 carries the first; it must neither take over
    // nor move the bulb under it.
    touchDown(other, 1);
    touchMove(other + eng::Vec2(40, 40), 1);
    EXPECT_EQ(step->getDraggedBulb(), broken[0]);
    EXPECT_EQ(worldOf(broken[1]), other);
    // Finger 1 lifts over the barrel, where a release by the carrying finger would drop the bulb.
    touchUp(barrel(step), 1);
    EXPECT_EQ(broken[0]->getParent(), step->mirror) << "not dropped by the other finger";
    touchMove(barrel(step), 0);
    touchUp(barrel(step), 0);
    // Finger 0 still has its bulb and drops it as usual: one place is left behind, and the other
    // bulb is still on the mirror.
    EXPECT_EQ(places(step).size(), 1u);
    EXPECT_EQ(broken[1]->getParent(), step->mirror);
}

}  // namespace
