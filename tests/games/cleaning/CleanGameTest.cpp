/*
 * Follows the CleanGame step from building the mirror to handing it on. The step makes a mirror
 * with dirt and bulbs, and up to five tools with outlines; a tool dropped on the outline of its
 * own type snaps there and sends off a heart, and otherwise glides home. When the last heart's
 * flow ends, the mirror goes to CleanGame1 as the layer's user object. The tests drive this with
 * touches and read positions, sounds, stored hearts and release logs, and the last ones spoil
 * picture files to see what the step does with fewer pieces.
 */
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "games/StepFixture.h"
#include "games/cleaning/CleanGame.h"
#include "games/cleaning/CleanGame1.h"
#include "games/cleaning/MirrorBulb.h"
#include "games/cleaning/MirrorDirt.h"
#include "games/cleaning/TidyUpTool.h"
#include "games/cleaning/TidyUpToolTip.h"
#include "games/common/HandOver.h"

namespace {

const eng::Vec2 kCentre(384, 576);

// Looks at direct children only and keeps their order. A null node gives an empty list, and a
// child of a class derived from T counts too.
template <class T>
std::vector<T*> childrenOf(const eng::Node* node) {
    std::vector<T*> out;
    if (!node) return out;
    for (eng::Node* child : node->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
    return out;
}

class CleanGameTest : public StepTest {
protected:
    // The step with its tools at home.
    CleanGame* play() {
        CleanGame* step = start<CleanGame>();
        runFor(1.0);
        return step;
    }
    // Null when no tool of the type is there; carry() reads through the pointer, so pass it on
    // only for types known to exist.
    static TidyUpTool* toolOfType(const CleanGame* step, int type) {
        for (TidyUpTool* tool : childrenOf<TidyUpTool>(step))
            if (tool->getType() == type) return tool;
        return nullptr;
    }
    static eng::Vec2 outline(int type) { return TidyUpToolTip::getTidyUpToolPsWithType(type); }
    // Picks the tool up where it lies and lets it go at the point.
    static void carry(const TidyUpTool* tool, const eng::Vec2& to, double seconds = 0.2) {
        drag({tool->getPosition(), to}, seconds);
    }
    static int heartsFlying(const CleanGame* step) {
        int n = 0;
        for (eng::Node* child : step->getChildren()) n += child->getZOrder() == MiniGameBase::kHeartZ;
        return n;
    }
};

TEST_F(CleanGameTest, TheMirrorHasThreeOrFourBrokenBulbsOnRandomSpots) {
    std::set<int> counts;
    std::set<int> brokenSpots;
    // Forty seeds, because one run shows one draw: over all of them both counts and all ten spots
    // have to turn up.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Both generators get the seed, so a failure can be repeated from the number in the trace.
        eng::Random::srand(seed);
        eng::Random::seedArc4(seed);
        auto* step = new CleanGame();
        ASSERT_TRUE(step->init());
        eng::Sprite* mirror = step->getMirror();
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->getParent(), step);
        EXPECT_EQ(mirror->getZOrder(), 1);
        EXPECT_EQ(mirror->getPosition(), kCentre + eng::Vec2(136, 278));
        EXPECT_EQ(mirror->getScale(), 0.65f);

        const std::vector<MirrorDirt*> dirt = childrenOf<MirrorDirt>(mirror);
        ASSERT_EQ(dirt.size(), 1u);
        const eng::Size size = mirror->getContentSize();
        EXPECT_EQ(dirt[0]->getPosition(), eng::Vec2(size.width / 2, size.height / 2));

        std::set<int> spots;
        int broken = 0;
        for (MirrorBulb* bulb : childrenOf<MirrorBulb>(mirror)) {
            EXPECT_EQ(bulb->getZOrder(), 8);
            int spot = -1;
            // Finds the spot by exact position; a bulb placed elsewhere keeps -1 and fails the
            // check below.
            for (int j = 0; j < CleanGame::kBulbSpots; ++j)
                if (CleanGame::getBulbPsInMirrorWithIdx(j) == bulb->getPosition()) spot = j;
            EXPECT_GE(spot, 0);
            spots.insert(spot);
            EXPECT_NE(bulb->getMirrorBulbStatus(), kMirrorBulbNew);
            if (bulb->getMirrorBulbStatus() == kMirrorBulbBroken) {
                ++broken;
                brokenSpots.insert(spot);
            }
        }
        EXPECT_EQ(spots.size(), 10u) << "one bulb a spot";
        EXPECT_TRUE(broken == 3 || broken == 4) << broken;
        counts.insert(broken);
        // This step was never put into a scene, so the test cleans it up and gives back the
        // reference from new itself.
        step->cleanup();
        step->release();
    }
    EXPECT_EQ(counts, (std::set<int>{3, 4}));
    EXPECT_EQ(brokenSpots.size(), 10u) << "every spot is broken under some seed";
    EXPECT_EQ(CleanGame::getBulbPsInMirrorWithIdx(10), eng::Vec2());
    EXPECT_EQ(CleanGame::getBulbPsInMirrorWithIdx(-1), eng::Vec2());
}

TEST_F(CleanGameTest, TheToolsSlideInToTheFiveSlotsOneEach) {
    CleanGame* step = start<CleanGame>();
    EXPECT_EQ(step->targetsLeft, 5);
    EXPECT_EQ(childrenOf<TidyUpToolTip>(step).size(), 5u);
    const std::vector<TidyUpTool*> tools = childrenOf<TidyUpTool>(step);
    ASSERT_EQ(tools.size(), 5u);
    runFor(1.0);
    std::set<int> slots, types;
    for (TidyUpTool* tool : tools) {
        types.insert(tool->getType());
        EXPECT_EQ(tool->getZOrder(), 4);
        EXPECT_EQ(tool->getPosition(), tool->getHomePosition());
        // A slot's target also depends on the tool's type, so the home is compared with the
        // targets for that type. Five different slots in the set mean that no two tools share one.
        for (int s = 0; s < TidyUpTool::kSlots; ++s)
            if (TidyUpTool::slotTarget(s, tool->getType()) == tool->getHomePosition()) slots.insert(s);
    }
    EXPECT_EQ(types.size(), 5u);
    EXPECT_EQ(slots.size(), 5u);
    runFor(0.2);
    EXPECT_EQ(heard("Game2:game2_013"), 1) << "the prompt, once the step settled";
}

TEST_F(CleanGameTest, AToolDroppedOnItsOutlineSnapsAndOtherwiseGlidesHome) {
    // Two conditions can make a snap: the tool's position in the outline's box, or the tool's box
    // over the outline's position. In case four the 200 wide outline reaches 100 and the tool is
    // 60 off, while its own box covers 40 to 80 and misses the centre. In case five the outline
    // reaches 50 and the tool is 70 off, but its box covers -30 to 170.
    struct Case {
        const char* name;
        // Pictures of tool 0 and its outline of the test's own (the later
        // cases), else the placeholders.
        eng::Size tool, outline;
        eng::Vec2 drop;
        bool snaps;
    } cases[] = {
        {"on its outline", {}, {}, outline(0), true},
        {"on another type's outline", {}, {}, outline(1), false},
        {"away from every outline", {}, {}, kCentre + eng::Vec2(0, -100), false},
        {"its position in its outline's box", {40, 40}, {200, 200}, outline(0) + eng::Vec2(60, 0), true},
        {"only its box over its outline's position", {200, 100}, {100, 100}, outline(0) + eng::Vec2(70, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tool.width > 0) {
            writePicture("cg_tut0.png", static_cast<int>(c.tool.width), static_cast<int>(c.tool.height));
            writePicture("cg_tutt0.png", static_cast<int>(c.outline.width), static_cast<int>(c.outline.height));
            // The new pictures reach the step only once the cached textures of the same names are
            // gone.
            eng::TextureCache::getInstance().removeAllTextures();
        }
        CleanGame* step = play();
        TidyUpTool* tool = toolOfType(step, 0);
        ASSERT_NE(tool, nullptr);
        const eng::Vec2 home = tool->getHomePosition();
        clearAudio();
        drag({home, c.drop}, 0.2);
        EXPECT_EQ(step->getDraggedTool(), nullptr);
        EXPECT_EQ(tool->getScale(), 1.f);
        EXPECT_EQ(heard("Common:common_005"), 1);
        if (c.snaps) {
            EXPECT_EQ(tool->getTidied(), 1.f);
            EXPECT_EQ(heard("Game2:game2_001"), 1);
            EXPECT_EQ(step->getCurParticle()->getPosition(), outline(0));
            EXPECT_TRUE(step->getCurParticle()->isActive());
            EXPECT_EQ(childrenOf<TidyUpToolTip>(step).size(), 4u) << "the outline went";
            EXPECT_EQ(heartsFlying(step), 1);
            runFor(0.25);
            EXPECT_EQ(tool->getPosition(), outline(0));
            EXPECT_EQ(tool->getZOrder(), 4);
            // Tidied, it can no longer be picked up.
            drag({outline(0), home}, 0.2);
            EXPECT_EQ(tool->getPosition(), outline(0));
            runFor(2.0);
            EXPECT_EQ(storedHearts(), 1);
            EXPECT_EQ(step->targetsLeft, 4);
            // Stored hearts outlast the step, so the one won here is taken back and the next
            // snapping case can expect 1 again.
            HeartDataHander::subtractHeartNums(1);
        } else {
            EXPECT_EQ(tool->getTidied(), 0.f);
            EXPECT_EQ(heard("Game2:game2_001"), 0);
            // While it glides the tool keeps the z order of a held one; it has 4 again once it is
            // home.
            EXPECT_EQ(tool->getZOrder(), CleanGame::kHeldToolZ);
            runFor(0.45);
            EXPECT_NE(tool->getPosition(), home);
            runFor(0.05);
            EXPECT_EQ(tool->getPosition(), home);
            EXPECT_EQ(tool->getZOrder(), 4);
            runFor(1.0);
            EXPECT_EQ(tool->getScale(), 1.f) << "the pulse does not come back";
            EXPECT_EQ(heartsFlying(step), 0);
        }
    }
}

TEST_F(CleanGameTest, TouchesTakeTheTopmostUntidiedToolOneFingerAtATime) {
    struct Case {
        const char* name;
        // Played once the tools are at home, or halfway in.
        bool settled;
        std::function<void(CleanGame*)> play;
    } cases[] = {
        {"a tool grabbed while it slides in glides to its slot's target", false,
         [](CleanGame* step) {
             TidyUpTool* tool = toolOfType(step, 1);
             const eng::Vec2 midway = tool->getPosition();
             ASSERT_NE(midway, tool->getHomePosition());
             drag({midway, kCentre + eng::Vec2(0, -100)}, 0.2);
             runFor(0.5);
             EXPECT_EQ(tool->getPosition(), tool->getHomePosition());
             bool isASlot = false;
             // Home must still be one of the slots' targets, not the point in mid-slide where the
             // tool was grabbed.
             for (int s = 0; s < TidyUpTool::kSlots; ++s)
                 isASlot = isASlot || TidyUpTool::slotTarget(s, 1) == tool->getHomePosition();
             EXPECT_TRUE(isASlot);
         }},
        {"a tidied tool over another lets the touch through", true,
         [](CleanGame* step) {
             TidyUpTool* a = toolOfType(step, 3);
             TidyUpTool* b = toolOfType(step, 4);
             carry(a, outline(3));
             runFor(0.3);
             // Stops running actions first, as one of them could move the tool away from the place
             // it is put.
             b->stopAllActions();
             b->setPosition(outline(3));
             // The tidied tool is the topmost at that point.
             EXPECT_GT(std::find(step->getChildren().begin(), step->getChildren().end(), a),
                       std::find(step->getChildren().begin(), step->getChildren().end(), b));
             // The tidied tool lies on top here, so taking the lower one shows that the search
             // went on past it.
             touchDown(outline(3));
             EXPECT_EQ(step->getDraggedTool(), b);
             touchUp(outline(3));
         }},
        {"a move without delta leaves the tool", true,
         [](CleanGame* step) {
             TidyUpTool* tool = toolOfType(step, 2);
             const eng::Vec2 at = tool->getPosition();
             touchDown(at);
             // The tool is shifted by hand so that any placing of it would show: with the touch
             // unmoved, the shift has to remain.
             tool->setPosition(at + eng::Vec2(5, 5));
             touchMove(at);
             EXPECT_EQ(tool->getPosition(), at + eng::Vec2(5, 5));
             // A real move puts the tool at the touch and drops the shift: 30 to the right, not
             // 35.
             touchMove(at + eng::Vec2(30, 0));
             EXPECT_EQ(tool->getPosition(), at + eng::Vec2(30, 0));
             touchUp(at + eng::Vec2(30, 0));
         }},
        {"a second finger changes nothing", true,
         [](CleanGame* step) {
             TidyUpTool* a = toolOfType(step, 0);
             TidyUpTool* b = toolOfType(step, 1);
             const eng::Vec2 bAt = b->getPosition();
             touchDown(a->getPosition(), 0);
             touchDown(kCentre, 1);  // empty space: the held tool stays held
             EXPECT_EQ(step->getDraggedTool(), a);
             touchUp(kCentre, 1);
             touchDown(bAt, 1);  // another tool: not taken over
             touchMove(bAt + eng::Vec2(0, 200), 1);
             EXPECT_EQ(step->getDraggedTool(), a);
             EXPECT_EQ(b->getPosition(), bAt);
             touchUp(bAt + eng::Vec2(0, 200), 1);
             EXPECT_EQ(a->getZOrder(), CleanGame::kHeldToolZ) << "not dropped by the other finger";
             touchMove(outline(0), 0);
             touchUp(outline(0), 0);
             EXPECT_EQ(a->getTidied(), 1.f);
             EXPECT_EQ(b->getTidied(), 0.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CleanGame* step = start<CleanGame>();
        runFor(c.settled ? 1.0 : 0.5);
        c.play(step);
    }
}

TEST_F(CleanGameTest, FiveQuickSnapsHandTheMirrorOverOnceWhenTheFifthHeartsFlowEnds) {
    CleanGame* step = play();
    eng::Sprite* mirror = step->getMirror();
    ASSERT_NE(mirror, nullptr);
    for (int type = 0; type < TidyUpTool::kTypes; ++type) carry(toolOfType(step, type), outline(type), 0.1);
    // The one particle system moved on to the last outline.
    EXPECT_EQ(step->getCurParticle()->getPosition(), outline(4));
    EXPECT_EQ(heartsFlying(step), 5);
    // The last heart takes about two seconds. After 1.9 s all five are stored yet the step is
    // still there, and 0.15 s later the next has replaced it, so the hand-over waits for the
    // flow's end and not for the count.
    runFor(1.9);
    EXPECT_EQ(storedHearts(), 5);
    EXPECT_EQ(layerInScene(), step);
    runFor(0.15);
    CleanGame1* next = layerAs<CleanGame1>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getUserObject(), mirror);
    // The old layer has left the scene, yet the mirror lives on, held by the new one.
    EXPECT_EQ(scene->getChildren().size(), 1u);
    EXPECT_FALSE(logged("could not be built"));
    EXPECT_EQ(log.count("relese Mirror"), 0);

    // Home: the mirror goes with the last layer that holds it.
    runFor(0.2);
    next->gobackMain();
    runFor(1.0);
    // Objects waiting in the autorelease pool are released at a drain, so the release logs are
    // complete only after it.
    eng::AutoreleasePool::current().drain();
    EXPECT_TRUE(leftForTheHub());
    EXPECT_EQ(log.count("relese MirrorDirt"), 1);
    EXPECT_EQ(log.count("relese MirrorBulb"), 10);
}

// A next layer whose init fails after the frame's init.
class BrokenNext : public MiniGameBase {
public:
    bool init() override {
        initWithIsFirstStep(false);
        return false;
    }
};

// The same step except for the layer it hands over to; the mirror is passed on through the
// callback as user object.
class CleanGameToBroken : public CleanGame {
protected:
    MiniGameBase* handOver() override {
        eng::Ref* mirror = getUserObject();
        return HandOver::to<BrokenNext>(this, [mirror](BrokenNext* next) { next->setUserObject(mirror); });
    }
};

TEST_F(CleanGameTest, ANextStepThatCannotBeBuiltSendsThePlayerHome) {
    CleanGame* step = run(new CleanGameToBroken());
    runFor(1.0);
    for (int type = 0; type < TidyUpTool::kTypes; ++type) carry(toolOfType(step, type), outline(type), 0.1);
    runFor(2.1);
    EXPECT_TRUE(logged("next step (anonymous namespace)::BrokenNext could not be built"));
    EXPECT_EQ(storedHearts(), 5);
    runFor(1.0);
    eng::AutoreleasePool::current().drain();
    EXPECT_TRUE(leftForTheHub());
    // No layer took the mirror over, yet its dirt and ten bulbs are released once each, so nothing
    // keeps them alive.
    EXPECT_EQ(log.count("relese MirrorDirt"), 1);
    EXPECT_EQ(log.count("relese MirrorBulb"), 10);
}

TEST_F(CleanGameTest, AToolThatCannotBeMadeIsLeftOutWithItsOutline) {
    // One tool loses its own picture and another its outline's. Either loss takes out the pair, so
    // types 3 and 1 go and 0, 2 and 4 stay.
    breakFile("cg_tut3.png");
    breakFile("cg_tutt1.png");
    CleanGame* step = play();
    EXPECT_EQ(step->targetsLeft, 3);
    std::set<int> tools, outlines;
    for (TidyUpTool* t : childrenOf<TidyUpTool>(step)) tools.insert(t->getType());
    for (TidyUpToolTip* t : childrenOf<TidyUpToolTip>(step)) outlines.insert(t->getType());
    EXPECT_EQ(tools, (std::set<int>{0, 2, 4}));
    EXPECT_EQ(outlines, tools);
    // The three tidied are the whole task.
    for (int type : {0, 2, 4}) carry(toolOfType(step, type), outline(type), 0.1);
    runFor(2.1);
    EXPECT_NE(layerAs<CleanGame1>(), nullptr);
    EXPECT_EQ(storedHearts(), 3);
}

TEST_F(CleanGameTest, WithoutAnyToolTheStepHandsOverOnceSettled) {
    // The outlines' pictures stay intact, so this also shows that an outline without its tool is
    // no target.
    for (int type = 0; type < TidyUpTool::kTypes; ++type) breakFile("cg_tut" + std::to_string(type) + ".png");
    CleanGame* step = start<CleanGame>();
    EXPECT_EQ(step->targetsLeft, 0);
    // With no heart to wait for, the hand-over comes between 0.5 and 0.65 s after the start.
    runFor(0.5);
    EXPECT_EQ(layerInScene(), step);
    runFor(0.15);
    ASSERT_NE(layerAs<CleanGame1>(), nullptr);
    EXPECT_NE(layerAs<CleanGame1>()->getUserObject(), nullptr);
}

TEST_F(CleanGameTest, AMirrorPieceThatCannotBeMadeIsLeftOut) {
    // The files are spoiled before the start, because the mirror gets its dirt and bulbs in init.
    breakFile("cg_mirror_dirt.png");
    breakFile("cg_mirror_bulb0.png");
    CleanGame* step = start<CleanGame>();
    eng::Sprite* mirror = step->getMirror();
    ASSERT_NE(mirror, nullptr);
    EXPECT_TRUE(childrenOf<MirrorDirt>(mirror).empty());
    const std::vector<MirrorBulb*> bulbs = childrenOf<MirrorBulb>(mirror);
    // The broken ones could not be made: 6 or 7 lit bulbs, each on a spot.
    EXPECT_TRUE(bulbs.size() == 6u || bulbs.size() == 7u) << bulbs.size();
    for (MirrorBulb* bulb : bulbs) EXPECT_EQ(bulb->getMirrorBulbStatus(), kMirrorBulbLit);
    EXPECT_TRUE(logged("a spot stays empty"));
    EXPECT_TRUE(logged("the mirror has no dirt"));
}

}  // namespace
