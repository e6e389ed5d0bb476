/*
 * Plays the ring and charm sub-steps of the manicure by calling the step's panel callbacks
 * directly, then reads back what ended up on the hand or the bracelet. Filling a tip takes it out
 * of tips(), adds an item and earns a heart, while changing a placed item does none of these, so
 * the tests compare tips, items and stored hearts. Items and tips change at once, but hearts,
 * slides and sounds tied to them need runFor() before they can be checked. Tests that loop over
 * cases with a new manicure call startOver() between them.
 */
#include <functional>
#include <string>
#include <vector>

#include "NailFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "frame/DressupModel.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"

namespace {

class NailJewelleryTest : public NailTest {
protected:
    // The manicure with sub-step n (5 rings, 6 charms) just built.
    NailSalonProbe* manicureAt(int n) {
        NailSalonProbe* step = start<NailSalonProbe>();
        // startNextStep() moves the counter on before it builds, so it is set one short: 4 gives
        // the rings, 5 the charms. The earlier sub-steps are never played.
        step->stepIndex = n - 1;
        step->startNextStep(false);
        // Short enough that the bracelet of sub-step 6 is still sliding when the caller gets the
        // step.
        runFor(0.3);
        return step;
    }
    // Looks at direct children only and keeps their order. Rings must be asked of the hand and
    // charms of the bracelet.
    static std::vector<StagepropSprite*> items(const eng::Node* on) {
        std::vector<StagepropSprite*> out;
        for (eng::Node* c : on->getChildren())
            if (auto* i = dynamic_cast<StagepropSprite*>(c)) out.push_back(i);
        return out;
    }
    static eng::Rect worldBox(const eng::Node* n) {
        // boundingBox() is already in the parent's space, so the parent's transform is applied;
        // the node's own would count its position twice. The node must have a parent.
        return n->getParent()->nodeToWorldTransform().apply(n->boundingBox());
    }
    static int sparkles(const eng::Node* item) {
        int n = 0;
        for (eng::Node* c : item->getChildren()) n += c->getTag() == NailSalon::kItemSparkle;
        return n;
    }
};

TEST_F(NailJewelleryTest, EachItemGoesToTheHookOfItsTipType) {
    NailSalonProbe* step = start<NailSalonProbe>();
    struct Case {
        int counter;
        int index;
        int type;
    } cases[] = {
        {5, -1, 1}, {5, 0, 1},  {5, 40, 1},  {6, -1, 1},  {6, 0, 1},  {6, 1, 1},   {6, 2, 2},  {6, 3, 2},
        {6, 4, 3},  {6, 5, 3},  {6, 6, 1},   {6, 18, 1},  {6, 19, 2}, {6, 31, 2},  {6, 32, 3}, {6, 100, 3},
        {4, 0, -1}, {7, 0, -1},
    };
    for (const Case& c : cases) {
        // The type depends on the counter as well as the index, so setting the counter is enough
        // and no sub-step is built. Rings are type 1 whatever the index; charms change type at 2,
        // 4, 6, 19 and 32; other sub-steps give -1.
        step->stepIndex = c.counter;
        EXPECT_EQ(step->getTipTypeBySelectedIdx(c.index), c.type) << c.counter << ":" << c.index;
    }
    step->stepIndex = 1;
}

TEST_F(NailJewelleryTest, TheRingsSubStepPutsTwoTipsAndItsPanelOnTheHand) {
    NailSalonProbe* step = manicureAt(5);
    EXPECT_EQ(step->tips().size(), 2u);
    EXPECT_EQ(step->targetsLeft, 2);
    ASSERT_NE(step->stagePanel, nullptr);
    EXPECT_EQ(step->stagePanel->getZOrder(), NailSalon::kStagePanelZ);
    EXPECT_EQ(step->stagePanel->getStage(), kStageNailRings);
    EXPECT_EQ(step->patternPanel, nullptr);
    EXPECT_GT(heard("Game1:game1_007"), 0);
    // The panel slides in when the cover has faded.
    step->transitionInActionOver();
    // Long enough for the slide to end with the panel at the origin.
    runFor(0.3);
    EXPECT_EQ(step->stagePanel->getPosition(), eng::Vec2());
    // The layer claims no touch of its own.
    EXPECT_FALSE(step->claimTouch(worldOf(step->tips()[0])));
}

// A tap fills the first free tip of the item's type, else retextures the
// first placed item of that type with another index, else the first with
// the same index; only a filled tip earns a heart.
TEST_F(NailJewelleryTest, TapsAndDropsFillTipsOrChangePlacedItems) {
    struct Case {
        const char* name;
        int counter;
        std::function<void(NailSalonProbe*)> before;
        std::function<void(NailSalonProbe*)> act;
        // Hearts earned by `before` and `act` together, so a case that fills two tips first and
        // then only changes a ring expects 2.
        int hearts;
        std::function<void(NailSalonProbe*)> check;
    };
    const auto ring = kStagepropNailRing;
    const auto charm = kStagepropBraceletCharm;
    const Case cases[] = {
        {"a ring on the first free tip", 5, [](NailSalonProbe*) {},
         [&](NailSalonProbe* s) { s->stageproSelected(ring, 2); }, 1,
         [&](NailSalonProbe* s) {
             ASSERT_EQ(items(s->hand).size(), 1u);
             StagepropSprite* r = items(s->hand)[0];
             EXPECT_EQ(r->getPosition(), eng::Vec2(50, 510));
             EXPECT_EQ(r->getZOrder(), NailSalon::kItemZ);
             EXPECT_EQ(r->tipType, 1);
             EXPECT_EQ(r->index, 2);
             EXPECT_EQ(sparkles(r), 1);
             EXPECT_EQ(s->tips().size(), 1u);
             EXPECT_GT(heard("Common:common_012"), 0);
         }},
        {"no free tip: the first ring with another index changes", 5,
         [&](NailSalonProbe* s) {
             // Both tips get filled, with rings 2 and 3. Tapping 3 again then skips the ring that
             // is already 3 and turns the 2 into a 3.
             s->stageproSelected(ring, 2);
             s->stageproSelected(ring, 3);
         },
         [&](NailSalonProbe* s) { s->stageproSelected(ring, 3); }, 2,
         [&](NailSalonProbe* s) {
             const std::vector<StagepropSprite*> r = items(s->hand);
             ASSERT_EQ(r.size(), 2u);
             EXPECT_EQ(r[0]->index, 3);
             EXPECT_EQ(r[1]->index, 3);
         }},
        {"only the same index placed: it is retextured alike", 5,
         [&](NailSalonProbe* s) {
             s->stageproSelected(ring, 4);
             s->stageproSelected(ring, 4);
         },
         [&](NailSalonProbe* s) { s->stageproSelected(ring, 4); }, 2,
         [&](NailSalonProbe* s) { EXPECT_EQ(items(s->hand).size(), 2u); }},
        {"a drop on no tip and no ring", 5, [](NailSalonProbe*) {},
         [&](NailSalonProbe* s) { s->stageproDraged(ring, 1, eng::Rect(-500, -500, 10, 10)); }, 0,
         [&](NailSalonProbe* s) {
             // The drop lies far outside the hand, and unlike a tap it does not fall back to the
             // first free tip.
             EXPECT_TRUE(items(s->hand).empty());
             EXPECT_EQ(s->tips().size(), 2u);
         }},
        {"a drop on the second tip", 5, [](NailSalonProbe*) {},
         [&](NailSalonProbe* s) { s->stageproDraged(ring, 1, worldBox(s->tips()[1])); }, 1,
         [&](NailSalonProbe* s) {
             ASSERT_EQ(items(s->hand).size(), 1u);
             // The drop's place decides: the first tip, at (50, 510), stays free.
             EXPECT_EQ(items(s->hand)[0]->getPosition(), eng::Vec2(222, 800));
         }},
        {"a charm on the hook of its type, on the bracelet", 6, [](NailSalonProbe*) {},
         [&](NailSalonProbe* s) { s->stageproSelected(charm, 20); }, 1,
         [&](NailSalonProbe* s) {
             ASSERT_EQ(items(s->bracelet).size(), 1u);
             StagepropSprite* c = items(s->bracelet)[0];
             EXPECT_EQ(c->tipType, 2);
             EXPECT_EQ(c->getZOrder(), NailSalon::kItemZ + 1);
             // The hook is given in the hand's space and the charm sits in the bracelet's, so the
             // two are compared in world space, with a little room for rounding.
             const eng::Vec2 hook = s->hand->convertToWorldSpace({273, 196});
             EXPECT_LT(s->bracelet->convertToWorldSpace(c->getPosition()).distance(hook), 0.01f);
             EXPECT_EQ(s->tips().size(), 2u);
         }},
        {"a charm dropped over a placed charm of its type changes it", 6,
         [&](NailSalonProbe* s) { s->stageproSelected(charm, 0); },
         [&](NailSalonProbe* s) { s->stageproDraged(charm, 7, worldBox(items(s->bracelet)[0])); }, 1,
         [&](NailSalonProbe* s) {
             // Charms 0 and 7 are both type 1, so the drop changes the placed one. The heart comes
             // from placing charm 0.
             ASSERT_EQ(items(s->bracelet).size(), 1u);
             EXPECT_EQ(items(s->bracelet)[0]->index, 7);
             EXPECT_EQ(s->tips().size(), 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the case starts, so that only the difference counts.
        const int hearts = storedHearts();
        NailSalonProbe* step = manicureAt(c.counter);
        c.before(step);
        c.act(step);
        c.check(step);
        // Gives the hearts time to be stored; the checks above run before any time has passed.
        runFor(1.1);
        EXPECT_EQ(storedHearts() - hearts, c.hearts);
        startOver();
    }
}

TEST_F(NailJewelleryTest, ADragShowsOnlyTheHooksOfItsTypeUntilItIsDropped) {
    NailSalonProbe* step = manicureAt(6);
    ASSERT_EQ(step->tips().size(), 3u);
    step->stageproDragStart(kStagepropBraceletCharm, 4);  // the third hook
    // Charm 4 is type 3. The other hooks are hidden, not removed, so tips() still lists all three.
    std::vector<bool> shown;
    for (eng::Sprite* t : step->tips()) shown.push_back(t->isVisible());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
    step->stageproDraged(kStagepropBraceletCharm, 4, eng::Rect(-500, -500, 1, 1));
    for (eng::Sprite* t : step->tips()) EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(storedHearts(), 0);
}

// The rings' praise plays for a heart that lands while one tip is left.
TEST_F(NailJewelleryTest, TheSecondRingIsPraisedOnlyAfterTheFirstRingsFlow) {
    struct Case {
        double apart;
        int praise;
    } cases[] = {{0.5, 0}, {2.0, 1}};
    // With 0.5 seconds between them, the second ring takes the last tip before the first heart
    // lands, so there is no praise. After 2 seconds that heart has landed with one tip still free.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        NailSalonProbe* step = manicureAt(5);
        // Drops the sounds played while the sub-step was built.
        clearAudio();
        step->stageproSelected(kStagepropNailRing, 0);
        runFor(c.apart);
        step->stageproSelected(kStagepropNailRing, 1);
        runFor(3.0);
        EXPECT_EQ(heard("Choose:choose_002"), c.praise);
        EXPECT_TRUE(step->nextStepButton->isVisible());
        startOver();
    }
}

TEST_F(NailJewelleryTest, OneSparkleAtATimeOnAnItem) {
    NailSalonProbe* step = manicureAt(5);
    step->stageproSelected(kStagepropNailRing, 0);
    StagepropSprite* r = items(step->hand)[0];
    // Placing the ring has already started a sparkle; while that one is active, another call must
    // not add a second.
    step->playStageproChangeEffect(r);
    EXPECT_EQ(sparkles(r), 1);
    // Finished but still fading, it gives way to a new one.
    dynamic_cast<eng::ParticleSystem*>(r->getChildByTag(NailSalon::kItemSparkle))->stopSystem();
    step->playStageproChangeEffect(r);
    EXPECT_EQ(sparkles(r), 1);
    // The count is 1 whether the old sparkle stayed or was replaced; only its being active shows
    // that it is new.
    EXPECT_TRUE(dynamic_cast<eng::ParticleSystem*>(r->getChildByTag(NailSalon::kItemSparkle))->isActive());
}

TEST_F(NailJewelleryTest, TheBraceletSlidesUpOntoTheWrist) {
    NailSalonProbe* step = manicureAt(6);
    ASSERT_NE(step->bracelet, nullptr);
    // The slide counts as a tool move: the flag stays set until the bracelet has arrived.
    EXPECT_TRUE(step->isToolMoving);
    runFor(0.5);
    EXPECT_EQ(step->bracelet->getParent(), step->hand);
    EXPECT_EQ(step->bracelet->getZOrder(), NailSalon::kBraceletZ);
    const float bh = step->bracelet->boundingBox().size.height;
    // The rest follows from the sizes on screen: a bracelet 100 high would stop at y 210, 20 to
    // the right of the hand's half width.
    EXPECT_EQ(step->bracelet->getPosition(), eng::Vec2(step->hand->boundingBox().size.width / 2 + 20, 2 * bh + 10));
    EXPECT_FALSE(step->isToolMoving);
    EXPECT_EQ(step->stagePanel->getStage(), kStageBraceletCharms);
}

}  // namespace
