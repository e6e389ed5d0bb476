/*
 * Tests two layers that follow one another, the foot bath and the scrub, by driving them with
 * touches and reading their state. The bath leads from goldfish dropped on tips through two timed
 * waits and a rub to the bubbles and a last rub; the scrub soaps, foams, showers and rubs with the
 * pumice, then hands over to the toenails. Helpers collect nodes from the layer's tree, so their
 * results are gathered before a drag moves or removes those nodes. Time runs at 60 frames a
 * second, and the waits leave room for a heart's flight before its effect is checked.
 */
#include <functional>
#include <string>
#include <vector>

#include "NailFixture.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Value.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "games/beauty/Pedicure.h"
#include "games/beauty/Pedicure1.h"
#include "games/common/HandOver.h"
#include "games/common/ShapePaint.h"

namespace {

// Opens the layer's armature list, so that a test can check that no file was recorded when none
// could be loaded.
class PedicureProbe : public Pedicure {
public:
    using Pedicure::armatures;
};

class Pedicure1Probe : public Pedicure1 {
public:
    // A failed poll leaves the timer scheduled and a pass stops it, so this tells the two apart
    // before any heart has landed.
    bool polling() const { return isScheduled(eng::scheduleSelector(&StepLayer::checkFinishTimer)); }
};

class PedicureTest : public NailTest {
protected:
    PedicureProbe* startBath() {
        PedicureProbe* step = start<PedicureProbe>();
        runFor(1.0);  // the bowl has slid in
        return step;
    }
    // A landed goldfish becomes a child of the tip holder and drops out of this list, so tests
    // that need all four call this before the first landing.
    std::vector<eng::Armature*> fishInBowl(Pedicure* step) const {
        std::vector<eng::Armature*> out;
        for (eng::Node* c : step->tool->getChildren())
            if (auto* a = dynamic_cast<eng::Armature*>(c)) out.push_back(a);
        return out;
    }
    // The Bool user object tells a tip from other sprites in the holder. A tip leaves the holder
    // when a goldfish lands on it, so the list shrinks from four to none.
    std::vector<eng::Sprite*> tips(Pedicure* step) const {
        std::vector<eng::Sprite*> out;
        for (eng::Node* c : step->tipHolder->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c); s && dynamic_cast<eng::Bool*>(s->getUserObject()))
                out.push_back(s);
        return out;
    }
    // Drags a goldfish from where it swims to a world point.
    static void dropFish(eng::Armature* fish, const eng::Vec2& to) { drag({worldOf(fish), to}, 0.3); }
    // All four goldfish onto their own tips.
    void fillTheTips(Pedicure* step) {
        const std::vector<eng::Armature*> fish = fishInBowl(step);
        const std::vector<eng::Sprite*> marks = tips(step);
        // All positions are taken before the first drop, because a landing removes its tip from
        // the holder and the pointer in marks may no longer be valid.
        std::vector<eng::Vec2> at;
        for (eng::Sprite* t : marks) at.push_back(worldOf(t));
        for (std::size_t i = 0; i < fish.size(); ++i) {
            dropFish(fish[i], at[i]);
            frames(2);
        }
    }
    // Back and forth over the water, by the tool's working point.
    static void rubTheWater(StepLayer* step) {
        std::vector<eng::Vec2> path;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 4; ++i) {
                // Alternate rows run the other way, so the path winds without jumps: (150,300) to
                // (620,300), up to (620,400), back to (150,400), and so on to (150,600), where the
                // second pass starts again at the bottom.
                const float y = 300 + i * 100;
                path.push_back({i % 2 ? 620.f : 150.f, y});
                path.push_back({i % 2 ? 150.f : 620.f, y});
            }
        work(step, path, 3000);
    }
    // Unlike worldOf(), this is the position within the bubble's parent. The test taps it as it
    // stands, which relies on that parent not being shifted against the world.
    static eng::Vec2 positionOf(const eng::Node* bubble) { return bubble->getPosition(); }
};

// Each goldfish lands on the first tip under it, mirrored on tips 0 and 2;
// a miss slides it back and holds touches until it is there.
TEST_F(PedicureTest, AGoldfishLandsOnTheFirstTipUnderItOrSlidesBack) {
    PedicureProbe* step = startBath();
    std::vector<eng::Armature*> fish = fishInBowl(step);
    std::vector<eng::Sprite*> marks = tips(step);
    ASSERT_EQ(fish.size(), 4u);
    ASSERT_EQ(marks.size(), 4u);
    EXPECT_EQ(step->targetsLeft, 4);
    // Two records of the same tips: world points to drag to, and positions in the holder to
    // compare with, since a landed goldfish becomes a child of that holder.
    std::vector<eng::Vec2> at, place;
    for (eng::Sprite* t : marks) {
        at.push_back(worldOf(t));
        place.push_back(t->getPosition());
    }

    // Between tips: back where it was taken in 0.25 s, touches refused meanwhile.
    const eng::Vec2 home = fish[1]->getPosition();
    dropFish(fish[1], (at[0] + at[1]) / 2 + eng::Vec2(0, -80));
    EXPECT_TRUE(step->isToolMoving);
    // Tried while goldfish 1 is still sliding back: the drag is refused, so goldfish 0 stays a
    // child of the bowl although it was let go right over a tip.
    dropFish(fish[0], at[0]);
    EXPECT_EQ(fish[0]->getParent(), step->tool);
    runFor(0.25);
    EXPECT_EQ(fish[1]->getPosition(), home);
    EXPECT_FALSE(step->isToolMoving);
    EXPECT_EQ(storedHearts(), 0);

    // The tip decides the mirroring, not the goldfish: the first two rows swap goldfish 0 and 1,
    // and the one on tip 0 is still the mirrored one.
    struct Case {
        const char* name;
        int fish, tip;
        bool mirrored;
    } cases[] = {
        {"goldfish 1 on tip 0, mirrored", 1, 0, true},
        {"goldfish 0 on tip 1", 0, 1, false},
        {"goldfish 2 on its own tip, mirrored", 2, 2, true},
        {"goldfish 3 on its own tip", 3, 3, false},
    };
    int hearts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Onto a holder that already holds goldfish and a running sparkle.
        dropFish(fish[static_cast<std::size_t>(c.fish)], at[static_cast<std::size_t>(c.tip)]);
        eng::Armature* f = fish[static_cast<std::size_t>(c.fish)];
        EXPECT_EQ(f->getParent(), step->tipHolder);
        EXPECT_EQ(f->getPosition(), place[static_cast<std::size_t>(c.tip)]);
        EXPECT_EQ(f->getScaleX(), c.mirrored ? -1.f : 1.f);
        // hearts still holds the count before this landing, so 3, 2, 1 and 0 tips remain in turn;
        // it is raised below, before the stored total is compared.
        EXPECT_EQ(tips(step).size(), 3u - static_cast<std::size_t>(hearts));
        EXPECT_EQ(step->draggedFish, nullptr);
        ASSERT_NE(step->getCurParticle(), nullptr);
        EXPECT_EQ(step->getCurParticle()->getParent(), step->tipHolder);
        ++hearts;
        runFor(1.1);
        EXPECT_EQ(storedHearts(), hearts);
    }
    runFor(1.1);
    EXPECT_EQ(step->stepIndex, 2);
    EXPECT_TRUE(coverShown(step));
}

TEST_F(PedicureTest, AGoldfishOverTwoTipsTakesTheEarlierOne) {
    PedicureProbe* step = startBath();
    std::vector<eng::Sprite*> marks = tips(step);
    // Tip 3 moved onto tip 1: a goldfish there lies over both.
    marks[3]->setPosition(marks[1]->getPosition() + eng::Vec2(6, 0));
    eng::Armature* fish = fishInBowl(step)[3];
    const eng::Vec2 earlier = marks[1]->getPosition();
    // The landing takes tip 1 out of its holder, which could free it before its parent is read
    // below.
    eng::RefGuard keep(marks[1]);
    // Tip 3 lies 6 units to the right of tip 1, so an offset of 3 drops the goldfish midway.
    // Neither tip is nearer, and the order alone must decide.
    dropFish(fish, worldOf(marks[1]) + eng::Vec2(3, 0));
    EXPECT_EQ(fish->getPosition(), earlier);
    EXPECT_EQ(marks[1]->getParent(), nullptr);
    EXPECT_EQ(tips(step).size(), 3u);
    EXPECT_EQ(marks[3]->getParent(), step->tipHolder);
}

// The clock and the froth each wait 6 s with their loop, earn nothing, and
// splash where the water is tapped.
TEST_F(PedicureTest, TheTwoWaitsEndAfterSixSecondsWithoutAHeart) {
    PedicureProbe* step = startBath();
    fillTheTips(step);
    for (int i = 0; i < 200 && step->stepIndex == 1; ++i) frames(1);
    ASSERT_EQ(step->stepIndex, 2);
    struct Case {
        const char* name;
        std::string loop;
    } cases[] = {{"the clock", "Game3:game3_002"}, {"the froth", "Game3:game3_003"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int counter = step->stepIndex;
        runFor(0.6);  // the cover has faded
        EXPECT_TRUE(NQAudio::sound.isSoundPlaying(c.loop));
        const eng::Rect water = step->water->boundingBox();
        // A tap on the water adds one splash node, so the two taps inside make the count grow by 2
        // and the one outside adds nothing.
        const std::size_t before = step->water->getChildrenCount();
        tap(water.origin + eng::Vec2(40, 40));
        tap(water.origin + eng::Vec2(80, 40));
        tap(water.origin - eng::Vec2(20, 20));  // outside
        EXPECT_EQ(step->water->getChildrenCount(), before + 2);
        // The frames already spent in this sub-step: 0.6 s at 60 a second is 36, and the three
        // taps count as one each. The loop goes on from 39, and its limit of 600 ends it if the
        // wait never does.
        int n = 36 + 3;
        while (step->stepIndex == counter && n < 600) {
            frames(1);
            ++n;
        }
        // 6 s from the sub-step's start, give or take the frame it began in.
        EXPECT_NEAR(n, 360, 2);
        EXPECT_EQ(step->stepIndex, counter + 1);
        EXPECT_FALSE(NQAudio::sound.isSoundPlaying(c.loop));
        EXPECT_EQ(storedHearts(), 4);
    }
}

TEST_F(PedicureTest, HomeDuringAWaitBuildsNothingMore) {
    PedicureProbe* step = startBath();
    fillTheTips(step);
    runFor(2.2);
    ASSERT_EQ(step->stepIndex, 2);
    // Scene and layer are both held, since the fade ends in the hub and the step's counter is read
    // some 6 s later.
    eng::RefGuard keep(scene);
    eng::Director::getInstance().backKeyPressed();
    ASSERT_TRUE(step->isLeaving);
    eng::RefGuard keepStep(step);
    runFor(0.3);
    // The clock's end comes during the fade to the hub.
    runFor(6.0);
    EXPECT_EQ(step->stepIndex, 2);
}

// The whole bath by touches, and the bubbles on the way: a tap between
// bubbles and on a popped one's place pops nothing.
TEST_F(PedicureTest, TheBathEarnsFifteenHeartsAndHandsOverToTheScrub) {
    eng::ArmatureDataManager& data = eng::ArmatureDataManager::getInstance();
    PedicureProbe* step = startBath();
    EXPECT_EQ(data.referenceCount("toolgoldfish1.ExportJson"), 2);
    fillTheTips(step);
    // 2.2 s cover the last goldfish's heart and the change to sub-step 2; 6.6 s for each wait are
    // its 6 s and a margin, which leads to sub-step 4.
    runFor(2.2 + 6.6 + 6.6);
    ASSERT_EQ(step->stepIndex, 4);
    runFor(0.5);
    rubTheWater(step);
    runFor(2.2);
    EXPECT_EQ(storedHearts(), 5);
    ASSERT_EQ(step->stepIndex, 5);
    runFor(0.6);
    ASSERT_NE(step->bubbles, nullptr);
    ASSERT_EQ(step->bubbles->getChildrenCount(), 9u);
    runFor(1.0);
    // Far from every bubble.
    tap({740, 60});
    EXPECT_EQ(step->bubbles->getChildrenCount(), 9u);
    eng::Node* first = step->bubbles->getChildren().front();
    const eng::Vec2 place = positionOf(first);
    tap(place);
    EXPECT_EQ(step->bubbles->getChildrenCount(), 8u);
    EXPECT_GT(heard("Game3:game3_004"), 0);
    // Popping removes the bubble, so the front one is looked up anew for each tap. The limit of
    // 20, well over the eight left, ends the loop if a tap misses.
    for (int n = 0; n < 20 && step->bubbles->getChildrenCount() > 0; ++n)
        tap(positionOf(step->bubbles->getChildren().front()));
    EXPECT_EQ(step->bubbles->getChildrenCount(), 0u);
    tap(place);  // nothing there any more
    runFor(1.0);
    // Five hearts from before and one for each of the nine bubbles make 14. They are stored before
    // the sub-step changes, which is why the counter still reads 5 here.
    EXPECT_EQ(storedHearts(), 14);
    EXPECT_EQ(step->stepIndex, 5);
    runFor(1.1);
    ASSERT_EQ(step->stepIndex, 6);
    EXPECT_EQ(step->bubbles, nullptr);
    runFor(0.6);
    rubTheWater(step);
    runFor(2.2);
    EXPECT_EQ(storedHearts(), 15);
    EXPECT_NE(layerAs<Pedicure1>(), nullptr);
    EXPECT_EQ(layerAs<Pedicure1>()->getParent(), scene);
    // The bath's two holds on the first goldfish file end when the layer is destroyed, so the
    // scenes and the pool are emptied before the counts are read.
    eng::Director::getInstance().reset();
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(data.referenceCount("toolgoldfish1.ExportJson"), 0);
    EXPECT_EQ(data.referenceCount("toolgoldfish2.ExportJson"), 0);
}

TEST_F(PedicureTest, WithoutGoldfishTheClockComesNext) {
    // The files must be broken before the layer is built, as it loads its goldfish then. With no
    // targets it moves on within two frames instead of waiting for a heart.
    breakFile("toolgoldfish1.ExportJson");
    breakFile("toolgoldfish2.ExportJson");
    PedicureProbe* step = start<PedicureProbe>();
    EXPECT_EQ(step->targetsLeft, 0);
    EXPECT_TRUE(step->armatures.files().empty());
    frames(2);
    EXPECT_EQ(step->stepIndex, 2);
}

// ---- The scrub ----------------------------------------------------------------

class Pedicure1Test : public NailTest {
protected:
    Pedicure1Probe* startScrub() {
        Pedicure1Probe* step = start<Pedicure1Probe>();
        runFor(1.0);
        return step;
    }
    // Sub-step n just built, its tool in place.
    Pedicure1Probe* scrubAt(int n) {
        Pedicure1Probe* step = startScrub();
        // Passes through the sub-steps one by one rather than setting the counter: for n = 3 it
        // advances twice, from 1 to 2 to 3, and for n = 1 not at all.
        for (int i = 1; i < n; ++i) step->startNextStep(false);
        runFor(1.1);
        return step;
    }
    static void rows(StepLayer* step, const eng::Rect& r, float gap) { work(step, NailTest::rows(r, gap, 40)); }
};

// The foam polls pass just over their thresholds, once, with one heart.
TEST_F(Pedicure1Test, TheFoamPassesAtItsThresholdOnce) {
    // Shapes of 100 x 100 give 10,000 pixels, so a threshold is a plain pixel count. They are
    // written before the layer is built, so that it loads these.
    writePicture("ct_fs.png", 100, 100);
    writePicture("pe_lrfroth.png", 100, 100);
    struct Case {
        const char* name;
        int counter;
        int threshold;  // pixels of 10,000 left unpainted that still pass
    } cases[] = {{"soap", 1, 1000}, {"foam", 2, 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pedicure1Probe* step = scrubAt(c.counter);
        ASSERT_NE(step->strokeTexture, nullptr);
        // Everything but the lowest rows painted straight into the strokes.
        auto paint = [&](int unpainted) {
            eng::Sprite* fill = eng::Sprite::createWithTexture(fixtures::makeTexture(
                100, 100, [unpainted](int x, int y) {
                    // Clears pixels row by row from y = 99 downwards: with 1001 unpainted, rows 99
                    // to 90 are clear, and in row 89 just the pixel at x = 0, as 10 * 100 + 0 is
                    // below 1001.
                    return (99 - y) * 100 + x < unpainted ? eng::Color4B(0, 0, 0, 0) : eng::Color4B(255, 255, 255, 255);
                }));
            fill->setPosition(50, 50);
            step->strokeTexture->beginWithClear(0, 0, 0, 0);
            step->strokeTexture->visitNode(fill);
            step->strokeTexture->end();
        };
        paint(c.threshold + 1);
        // Painting into the strokes does not change the painted picture by itself; it is rebuilt
        // from them through the shape before the next poll.
        ShapePaint::recompose(step->strokeTexture, step->shapeSprite, step->paintTexture);
        runFor(1.05);
        EXPECT_TRUE(step->polling());
        paint(c.threshold);
        ShapePaint::recompose(step->strokeTexture, step->shapeSprite, step->paintTexture);
        runFor(1.05);
        EXPECT_FALSE(step->polling());
        runFor(1.05);
        // The stored total carries over from the soap's case to the foam's, so one heart for each
        // reads as 1, then 2.
        EXPECT_EQ(storedHearts(), c.counter);
        paint(0);
        runFor(1.05);
        EXPECT_EQ(storedHearts(), c.counter);
        startOver();
    }
}

// A wipe lowers a patch by a tenth of the move while either end lies on it.
TEST_F(Pedicure1Test, TheShowerAndThePumiceWipeByATenthOfTheMove) {
    Pedicure1Probe* step = scrubAt(3);
    ASSERT_EQ(step->stepIndex, 3);
    eng::Sprite* left = step->leftFroth;
    eng::Sprite* right = step->rightFroth;
    const eng::Vec2 l = worldOf(left), r = worldOf(right);
    const eng::Vec2 off = l + eng::Vec2(0, 300);
    // Opacities carry on from row to row: 255 - 1 = 254, then 254 - 3 = 251. The last row
    // subtracts before truncating: if the patches were 245 units apart, 251 - 24.5 would give 226
    // and 255 - 24.5 would give 230.
    struct Case {
        const char* name;
        eng::Vec2 p, q;
        int left, right;
    } cases[] = {
        {"9 units", l, l + eng::Vec2(9, 0), 255, 255},
        {"10 units", l, l + eng::Vec2(10, 0), 254, 255},
        {"30 units", l, l + eng::Vec2(30, 0), 251, 255},
        {"beside both", off, off + eng::Vec2(30, 0), 251, 255},
        {"from one to the other", l, r, static_cast<int>(251 - l.distance(r) / 10),
         static_cast<int>(255 - l.distance(r) / 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        step->gradation(c.p, c.q, left);
        step->gradation(c.p, c.q, right);
        EXPECT_EQ(left->getOpacity(), c.left);
        EXPECT_EQ(right->getOpacity(), c.right);
    }
    // A patch at 2 reaches 0, not a wrapped byte, with a move of 30: one
    // heart; at 0 it stays.
    left->setOpacity(2);
    step->gradation(l, l + eng::Vec2(30, 0), left);
    EXPECT_EQ(left->getOpacity(), 0);
    step->gradation(l, l + eng::Vec2(30, 0), left);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 1);
}

TEST_F(Pedicure1Test, TheShowerRunsOverAFrothUntilTheTouchEndsOrAHeartLands) {
    Pedicure1Probe* step = scrubAt(3);
    const std::string water = "Game3:game3_007";
    // Just beside the froth's box, then a 5-unit move onto it: the water
    // starts, nothing is wiped; the touch's end stops it.
    const eng::Vec2 beside = worldOf(step->leftFroth) + eng::Vec2(step->leftFroth->boundingBox().size.width / 2 + 3, 0);
    eng::Vec2 at = worldOf(step->tool);
    touchDown(at);
    // The tool follows the finger, so moving the finger by the gap between the working point and
    // the target brings the working point exactly there, wherever the tool was taken.
    at += beside - step->brushWorldPosition();
    touchMove(at);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(water));
    // From 3 units outside the froth's right edge, 5 units to the left end 2 units inside. That is
    // enough to start the water but short of the 10 units a wipe needs.
    touchMove(at += eng::Vec2(-5, 0));
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying(water));
    EXPECT_EQ(step->leftFroth->getOpacity(), 255);
    touchUp(at);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(water));
    runFor(0.3);
    // Held over the froth until its heart lands.
    at = worldOf(step->tool);
    touchDown(at);
    at += beside - step->brushWorldPosition();
    touchMove(at);
    // The finger swings 40 units in and back out, so one end of each move lies on the froth and
    // each takes 4: 255 is used up after 64 moves, within the limit of 90.
    for (int i = 0; i < 90 && step->leftFroth->getOpacity() > 0; ++i) {
        touchMove(at += eng::Vec2(i % 2 ? 40.f : -40.f, 0));
        frames(1);
    }
    EXPECT_EQ(step->leftFroth->getOpacity(), 0);
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying(water));
    // The finger stays down during this wait, so it is the heart's landing that stops the water,
    // not the end of the touch.
    runFor(2.05);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(water));
    EXPECT_EQ(step->targetsLeft, 1);
    touchUp(at);
}

TEST_F(Pedicure1Test, ThePumiceWorksAtTheStonesCentre) {
    Pedicure1Probe* step = scrubAt(4);
    ASSERT_EQ(step->stepIndex, 4);
    eng::Rect stone = step->tool->boundingBox();
    EXPECT_TRUE(stone.containsPoint(step->brushWorldPosition()));
    EXPECT_EQ(step->brushWorldPosition(), worldOf(step->tool));
}

// The whole scrub by drags: six hearts, then the toenails in its place.
TEST_F(Pedicure1Test, TheScrubEarnsSixHeartsAndHandsOverToTheToenails) {
    Pedicure1Probe* step = startScrub();
    // Kept past the hand-over, to see it go.
    eng::RefGuard keep(step);
    const eng::Rect foam = step->paintTexture->textureRectInParent();
    work(step, NailTest::rows(foam, 20, 30));
    for (int i = 0; i < 300 && step->stepIndex == 1; ++i) frames(1);
    runFor(1.1);
    ASSERT_EQ(step->stepIndex, 2);
    work(step, NailTest::rows(step->paintTexture->textureRectInParent(), 50, 40));
    for (int i = 0; i < 300 && step->stepIndex == 2; ++i) frames(1);
    runFor(1.1);
    ASSERT_EQ(step->stepIndex, 3);
    auto circles = [](eng::Vec2 at) {
        std::vector<eng::Vec2> out;
        // 22 turns of 24 chords, each about 6.5 units long at a radius of 25, add up to some 3,446
        // units. A tenth of that, 344, is more than the 255 a patch has to lose.
        for (int i = 0; i <= 22 * 24; ++i) {
            const float a = 2 * 3.14159265f * i / 24;
            out.push_back(at + eng::Vec2(25 * std::cos(a), 25 * std::sin(a)));
        }
        return out;
    };
    for (int sub = 3; sub <= 4; ++sub) {
        SCOPED_TRACE(sub);
        eng::Sprite* a = sub == 3 ? step->leftFroth : step->leftDeadSkin;
        eng::Sprite* b = sub == 3 ? step->rightFroth : step->rightDeadSkin;
        std::vector<eng::Vec2> path = circles(worldOf(a));
        const std::vector<eng::Vec2> more = circles(worldOf(b));
        path.insert(path.end(), more.begin(), more.end());
        work(step, path, 3000);
        for (int i = 0; i < 300 && step->stepIndex == sub; ++i) frames(1);
        runFor(1.1);
    }
    // One heart each for the soap and the foam, two for the froths and two for the patches of dead
    // skin.
    EXPECT_EQ(storedHearts(), 6);
    EXPECT_NE(layerAs<Pedicure2>(), nullptr);
}

// A next layer whose init fails.
class BrokenToenails : public MiniGameBase {
public:
    bool init() override { return false; }
};

TEST_F(Pedicure1Test, ANextStepThatCannotBeBuiltSendsThePlayerHome) {
    Pedicure1Probe* step = startScrub();
    eng::RefGuard keep(scene);
    // When the new layer's init fails, the old step stays in charge: the hand-over returns null
    // and it is step that leaves for the hub.
    EXPECT_EQ(HandOver::to<BrokenToenails>(step), nullptr);
    EXPECT_TRUE(logged("BrokenToenails could not be built"));
    EXPECT_TRUE(step->isLeaving);
    runFor(0.6);
    EXPECT_TRUE(leftForTheHub());
}

}  // namespace
