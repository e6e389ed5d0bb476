/*
 * Plays the Cleaning1 layer with simulated touches and simulated time, then checks the sprites,
 * sounds, stored hearts and sub-step number it leaves. at() jumps to a sub-step by calling
 * startNextStep() directly, so one sub-step can be tested alone, while play() earns each of them
 * by touch up to the change to Cleaning2. The waits between touches matter, because hearts are
 * stored and the sub-step moves on only some time after the touch that earned them. Stored hearts
 * outlive a layer, so tests that compare them over several cases set them back to zero.
 */
#include <functional>
#include <string>
#include <vector>

#include "FaceSpaFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "games/cleaning/Cleaning1.h"
#include "games/cleaning/Cleaning2.h"

namespace {

// Counts its living objects, so the hand-over test can tell that the layer was destroyed and not
// merely taken off the scene. The count is static because it is read after the last object is
// gone.
class CountedCleaning1 : public Cleaning1 {
public:
    static inline int alive = 0;
    CountedCleaning1() { ++alive; }
    ~CountedCleaning1() override { --alive; }
};

// Brings a layer to a wanted sub-step and turns places on the model into touch points. C++
// evaluates a default argument at each call, so each at() without a user object gets an array of
// its own and no two cases share one.
class Cleaning1Test : public FaceSpaTest {
protected:
    static constexpr const char* kWater = "Game6:game6_005";

    // Six spots far enough apart that a tap on one pops only that one,
    // but for the first two, whose hit rectangles overlap a little.
    static eng::Array* sixSpots() { return spots({0, 1, 10, 14, 17, 21}); }

    // The layer with the spots, moved on to a sub-step without playing the
    // ones before, its tool (if any) at rest.
    Cleaning1* at(int subStep, eng::Ref* userObject = sixSpots()) {
        eng::RefGuard keep(userObject);  // past the first frame's drain
        Cleaning1* step = start<Cleaning1>();
        step->setUserObject(userObject);
        // The first sub-step's set-up has to be over before the loop moves on. Each later one gets
        // 1.1 s, which leaves its tool at rest on return.
        runFor(1.55);
        // The flag is true for the changes 1 to 2 and 4 to 5 and false for the others: at(3) calls
        // startNextStep(true) in sub-step 1, startNextStep(false) in sub-step 2 and then stops.
        // at(1) skips the loop.
        while (step->stepIndex < subStep) {
            step->startNextStep(step->stepIndex == 1 || step->stepIndex == 4);
            runFor(1.1);
        }
        return step;
    }

    // Acne positions are in the model's own space but touches are in world space, so a tap on an
    // acne has to go through this conversion.
    static eng::Vec2 worldOf(const Cleaning1* step, const eng::Vec2& onModel) {
        return step->model->convertToWorldSpace(onModel);
    }
    static eng::Rect hitRect(const eng::Sprite* front) {
        // The hit rectangle reaches one full width left of and one full height below the drawn
        // box, and ends at the box's own right and top edges. A box at (100, 200) of size 40 x 30
        // gives x from 60 to 140 and y from 170 to 230.
        const eng::Rect b = front->boundingBox();
        return {b.origin.x - b.size.width, b.origin.y - b.size.height, b.size.width * 2.f, b.size.height * 2.f};
    }
    // Where the arrow stands when it points at acne i (from 0), measured
    // at rest: it pulses.
    static eng::Vec2 arrowFor(const Cleaning1* step, std::size_t i) {
        // Dividing by the current scale takes the pulse out of the width, so the result is the
        // same at any moment of it. A box 60 wide at scale 1.2 gives w = 50 and an x offset of 15
        // - 25 = -10 from the acne.
        const float w = step->hintArrow->boundingBox().size.width / step->hintArrow->getScale();
        return worldOf(step, step->acneFronts[i]->getPosition() + eng::Vec2(15.f - w * 0.5f, 57.f));
    }

    void play(Cleaning1* step) {
        // Expects the layer in sub-step 1. A failed ASSERT below ends only this function, and the
        // calling test goes on after it.
        runFor(1.55);
        dragBrush(step, rows(step->paintRect, 50.f));
        runFor(4.5);
        ASSERT_EQ(step->stepIndex, 2);
        dragBrush(step, rows(step->paintRect, 90.f));
        runFor(4.2);
        ASSERT_EQ(step->stepIndex, 3);
        // The ten points swing between 30 inside the left edge and 30 inside the right edge at mid
        // height. For hair from x 100 to 400 they are 130, 370, 130 and so on, which makes nine
        // strokes across it.
        const eng::Rect hair = step->hair->boundingBox();
        std::vector<eng::Vec2> rinse;
        for (int i = 0; i < 10; ++i)
            rinse.push_back({i % 2 == 0 ? hair.getMinX() + 30.f : hair.getMaxX() - 30.f, hair.getMidY()});
        dragBrush(step, rinse, 2100.f);
        runFor(3.1);
        ASSERT_EQ(step->stepIndex, 4);
        tap(step->towel->getPosition());
        runFor(3.2);
        ASSERT_EQ(step->stepIndex, 5);
        // A popped front is hidden but stays in the vector, so tapping does not disturb this loop.
        for (const eng::Sprite* front : step->acneFronts) {
            tap(worldOf(step, front->getPosition()));
            runFor(0.1);
        }
        // The last heart ends during this wait and Cleaning2 takes over, so a caller must not use
        // the layer afterwards unless it holds a reference.
        runFor(2.2);
    }
};

TEST_F(Cleaning1Test, TheTwoPaintPollsPassAtTheirThresholdsWithTheirOwnDelays) {
    // At 100 x 100 each picture has 10000 pixels, so the allowed differences of 1000 and 2000 are
    // 10% and 20% of it.
    writePicture("ct_shampoo.png", 100, 100);
    writePicture("c_shampooFroth_samll.png", 100, 100);
    struct Case {
        int subStep;
        int allowed;         // pixels of the 10000 that may differ
        bool stopsParticle;  // before the heart leaves
        float delay;
    } cases[] = {{1, 1000, true, 1.2f}, {2, 2000, false, 1.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subStep);
        Cleaning1* step = start<Cleaning1>();
        step->setUserObject(sixSpots());
        // Sub-step 1 is skipped without being played, so it stores no heart and the single heart
        // expected below comes from sub-step 2 alone.
        if (c.subStep == 2) {
            runFor(0.1);
            step->startNextStep(true);
        }
        ASSERT_EQ(step->stepIndex, c.subStep);
        runFor(0.5);
        // The particle is started through the callback, so the check that follows can tell a pass
        // that stops it (sub-step 1) from one that leaves it running (sub-step 2).
        expectShapePollPassesAt(step, c.allowed, [&] { step->playParticleSystem(); });
        EXPECT_EQ(step->getCurParticle()->isActive(), !c.stopsParticle);
        // The two waits bracket the change to within 0.1 s: sub-step 1 must still be current at
        // 2.15 s and over at 2.25 s, sub-step 2 at 1.95 s and 2.05 s.
        runFor(1.0 + c.delay - 0.05);
        EXPECT_EQ(step->stepIndex, c.subStep);
        runFor(0.1);
        EXPECT_EQ(step->stepIndex, c.subStep + 1);
        EXPECT_EQ(storedHearts(), 1);
        eng::UserDefault::getInstance().setIntegerForKey("heartData_hasNums_qmtr", 0);
    }
}

TEST_F(Cleaning1Test, TheWaterRunsWhileTheCockIsHeldAndTheRinseEarnsOneHeart) {
    Cleaning1* step = at(3);
    ASSERT_FALSE(step->isToolMoving);
    eng::Sprite* froth = dynamic_cast<eng::Sprite*>(step->hair->getChildren().at(0));
    ASSERT_NE(froth, nullptr);
    const eng::Vec2 cock = step->tool->getPosition();
    // The clock's tick stands for any other keyed sound.
    NQAudio::sound.play("Game6:game6_011");
    touchDown(cock);
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying(kWater));
    EXPECT_TRUE(step->getCurParticle()->isActive());
    touchUp(cock);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(kWater));
    // Letting go silences this sound as well, so the release stops more than the water's own key.
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game6:game6_011"));
    EXPECT_FALSE(step->getCurParticle()->isActive());
    runFor(0.3);

    const eng::Rect hair = step->hair->boundingBox();
    std::vector<eng::Vec2> rinse;
    for (int i = 0; i < 10; ++i)
        rinse.push_back({i % 2 == 0 ? hair.getMinX() + 30.f : hair.getMaxX() - 30.f, hair.getMidY()});
    dragBrush(step, rinse, 2100.f);
    // The washed hair must be fully shown and both the hair and its froth fully faded once the
    // strokes are done, with the heart already on its way.
    EXPECT_EQ(step->washedHair->getOpacity(), 255);
    EXPECT_EQ(step->hair->getOpacity(), 0);
    EXPECT_EQ(froth->getOpacity(), 0);
    EXPECT_EQ(hearts(step).size(), 1u);
    runFor(1.1);
    EXPECT_EQ(storedHearts(), 1);
    runFor(1.0);
    EXPECT_EQ(step->stepIndex, 4);
}

TEST_F(Cleaning1Test, TheTowelWrapsTheHairOnTheFirstTapOnIt) {
    struct Case {
        const char* name;
        std::function<void(Cleaning1*)> play;
    } cases[] = {
        {"tapped while it slides in",
         [&](Cleaning1* s) {
             // At 0.6 s the towel is still sliding. The tap has to end the slide as well as wrap
             // the hair, or the rest of the slide would carry the towel off the wrap position
             // checked a second later.
             runFor(0.6);
             tap(s->towel->getPosition());
             EXPECT_EQ(hearts(s).size(), 1u);
             EXPECT_EQ(s->washedHair, nullptr);
             const eng::Vec2 wrap = worldOf(s, {242, 756});
             EXPECT_EQ(s->towel->getPosition(), wrap);
             EXPECT_EQ(s->towel->getContentSize(), eng::Size(460, 120));  // the wrapped picture
             runFor(1.0);  // past the slide's end
             EXPECT_EQ(s->towel->getPosition(), wrap);
         }},
        {"at rest: beside it nothing, on it the wrap, again nothing",
         [&](Cleaning1* s) {
             runFor(1.1);
             const eng::Rect box = s->towel->boundingBox();
             // Five units right of the box is a miss, so the washed hair must still be there. The
             // wrap removes it and clears the pointer.
             tap({box.getMaxX() + 5, box.getMidY()});
             EXPECT_TRUE(hearts(s).empty());
             EXPECT_NE(s->washedHair, nullptr);
             tap(s->towel->getPosition());
             EXPECT_EQ(hearts(s).size(), 1u);
             EXPECT_EQ(heard("Game6:game6_026"), 1);
             EXPECT_EQ(heard("Game6:game6_027"), 1);
             tap(s->towel->getPosition());
             EXPECT_EQ(hearts(s).size(), 1u);
             EXPECT_EQ(heard("Game6:game6_026"), 1);
             // The heart is stored by 2.4 s, but the sub-step changes only between 2.4 and 2.6 s
             // after the taps.
             runFor(2.4);
             EXPECT_EQ(storedHearts(), 1);
             EXPECT_EQ(s->stepIndex, 4);
             runFor(0.2);
             EXPECT_EQ(s->stepIndex, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::UserDefault::getInstance().setIntegerForKey("heartData_hasNums_qmtr", 0);
        Cleaning1* step = at(3);
        step->startNextStep(false);
        // Cleared after the change of sub-step, so the counts in the cases hold only what the taps
        // cause.
        clearAudio();
        ASSERT_EQ(step->stepIndex, 4);
        EXPECT_FALSE(step->isToolMoving);
        c.play(step);
    }
}

TEST_F(Cleaning1Test, ATapPopsEveryAcneWhoseHitRectangleHoldsIt) {
    struct Case {
        const char* name;
        // The taps, in the model's space, from the fronts.
        std::function<std::vector<eng::Vec2>(const std::vector<eng::Sprite*>&)> taps;
        std::vector<int> popped;
    } cases[] = {
        {"inside one", [](const auto& f) { return std::vector<eng::Vec2>{f[2]->getPosition()}; }, {2}},
        {"inside two that overlap",
         [](const auto& f) {
             // The tap goes to the middle of the shared strip. If the first rectangle ends at x 80
             // and the second begins at 70, it lands at 75, inside both; the expectation makes
             // sure that there is such a strip.
             const eng::Rect a = hitRect(f[0]), b = hitRect(f[1]);
             EXPECT_LT(b.getMinX(), a.getMaxX());
             return std::vector<eng::Vec2>{{(b.getMinX() + a.getMaxX()) / 2.f, (a.getMidY() + b.getMidY()) / 2.f}};
         },
         {0, 1}},
        {"below and left of the box, within its size",
         [](const auto& f) {
             const eng::Rect b = f[3]->boundingBox();
             return std::vector<eng::Vec2>{b.origin - eng::Vec2(b.size.width - 1.f, b.size.height - 1.f)};
         },
         {3}},
        {"just right of the box",
         [](const auto& f) {
             const eng::Rect b = f[4]->boundingBox();
             return std::vector<eng::Vec2>{{b.getMaxX() + 1.f, b.getMidY()}};
         },
         {}},
        {"a popped acne again",
         [](const auto& f) { return std::vector<eng::Vec2>{f[5]->getPosition(), f[5]->getPosition()}; },
         {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cleaning1* step = at(5);
        ASSERT_EQ(step->acneFronts.size(), 6u);
        clearAudio();
        // The taps are worked out once, before the first of them, so the last case hits the same
        // place twice and the second hit must add neither heart nor sound.
        for (const eng::Vec2& p : c.taps(step->acneFronts)) tap(worldOf(step, p));
        for (std::size_t i = 0; i < 6; ++i) {
            const bool popped = std::find(c.popped.begin(), c.popped.end(), static_cast<int>(i)) != c.popped.end();
            EXPECT_EQ(step->acneFronts[i]->isVisible(), !popped) << i;
        }
        EXPECT_EQ(hearts(step).size(), c.popped.size());
        EXPECT_EQ(heard("Game6:game6_006"), static_cast<int>(c.popped.size()));
    }
}

TEST_F(Cleaning1Test, TheArrowShowsTheFirstAcneLeftInTheArraysOrder) {
    Cleaning1* step = at(5);
    // The last pop leads to Cleaning2 inside the loop, and the reference keeps this layer and its
    // arrow readable until the test ends.
    eng::RefGuard keep(step);
    ASSERT_NE(step->hintArrow, nullptr);
    EXPECT_FLOAT_EQ(step->hintArrow->getRotation(), -45.f);
    EXPECT_LT(step->hintArrow->getPosition().distance(arrowFor(step, 0)), 0.01f);
    clearAudio();
    // Popping acne (from 0), then the acne the arrow is on. The hearts do
    // not overlap, so the praise follows the third and the fifth.
    const std::pair<int, int> pops[] = {{2, 0}, {0, 1}, {1, 3}, {3, 4}, {4, 5}, {5, 5}};
    int praised = 0;
    std::vector<int> praisedAfter;
    for (std::size_t n = 0; n < 6; ++n) {
        // After 2 and 0 are gone the arrow is on 1; popping 1 sends it to 3, because 2 is already
        // popped. After the last pop none is left and it stays on 5.
        const auto [pop, then] = pops[n];
        SCOPED_TRACE(pop);
        tap(worldOf(step, step->acneFronts[static_cast<std::size_t>(pop)]->getPosition()));
        EXPECT_LT(step->hintArrow->getPosition().distance(arrowFor(step, static_cast<std::size_t>(then))), 0.01f);
        runFor(2.1);
        // The count of praises only grows, so a rise since the last round marks the pop that
        // earned it, numbered from 1.
        if (heard("Choose:choose_002") > praised) praisedAfter.push_back(static_cast<int>(n) + 1);
        praised = heard("Choose:choose_002");
    }
    EXPECT_EQ(praisedAfter, (std::vector<int>{3, 5}));
    EXPECT_EQ(storedHearts(), 6);
    EXPECT_NE(layerAs<Cleaning2>(), nullptr);
}

TEST_F(Cleaning1Test, SpotsMissingOrShortAreDrawnAsFarAsTheyGo) {
    struct Case {
        const char* name;
        std::function<eng::Ref*()> userObject;
        std::size_t drawn;
        const char* line;
    } cases[] = {
        {"none", [] { return nullptr; }, 0, "Cleaning1: no acne spots were handed over"},
        {"not an array", [] { return eng::Integer::create(6); }, 0, "Cleaning1: no acne spots were handed over"},
        {"two", [] { return spots({3, 9}); }, 2, "Cleaning1: 2 of 6 acne spots were handed over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        Cleaning1* step = at(4, c.userObject());
        // With nothing to pop, startNextStep() replaces this layer before it returns, yet
        // acneFronts is read afterwards.
        eng::RefGuard keep(step);
        EXPECT_TRUE(logged(c.line));
        step->startNextStep(true);
        EXPECT_EQ(step->acneFronts.size(), c.drawn);
        if (c.drawn == 0) {
            // Nothing to pop: on to the next layer at once.
            EXPECT_NE(layerAs<Cleaning2>(), nullptr);
        } else {
            EXPECT_EQ(step->targetsLeft, static_cast<int>(c.drawn));
            EXPECT_EQ(layerAs<Cleaning1>(), step);
        }
    }
}

TEST_F(Cleaning1Test, TheLayerEarnsTenHeartsAndHandsTheSameSpotsToCleaning2) {
    eng::Array* given = sixSpots();
    eng::RefGuard keepSpots(given);
    CountedCleaning1* step = start<CountedCleaning1>();
    step->setUserObject(given);
    runFor(0.55);
    EXPECT_EQ(heard("Game6:game6_013"), 1);
    play(step);
    // The ten are one each for the two paint sub-steps, the rinse and the towel, and one for each
    // of the six acne.
    EXPECT_EQ(storedHearts(), Cleaning1::kHearts);
    Cleaning2* next = layerAs<Cleaning2>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getUserObject(), given);
    EXPECT_FALSE(logged("no picture"));
    // The old layer may wait in the autorelease pool until it is drained. A count above zero after
    // that would mean that something still holds the layer.
    eng::AutoreleasePool::current().drain();
    EXPECT_EQ(CountedCleaning1::alive, 0);
}

}  // namespace
