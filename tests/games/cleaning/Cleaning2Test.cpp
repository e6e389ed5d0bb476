/*
 * Plays the eight sub-steps of the Cleaning2 layer with simulated touches and time, from the
 * scissors to the change to Cleaning3, and checks hearts, sounds, covers and sprites. One test
 * goes through the whole layer by touch; the others use at() to jump to a sub-step and look at its
 * timing, its pads or its missing pieces. The pads tie sub-steps together: those put on in
 * sub-step 4 are the ones carried to the tray in sub-step 6, so at() has to put them on while
 * passing. Several checks sit just before and just after a moment, so changed waits can make them
 * miss it.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FaceSpaFixture.h"
#include "app/MenuItemSpritePem.h"
#include "engine/armature/Armature.h"
#include "engine/scroll/TableView.h"
#include "frame/StagepropDetails.h"
#include "frame/StagepropOption.h"
#include "frame/StagepropSprite.h"
#include "games/cleaning/Cleaning2.h"
#include "games/cleaning/Cleaning3.h"

namespace {

// The layer with its next-step button in view.
class OpenCleaning2 : public Cleaning2 {
public:
    using MiniGameBase::nextStepButton;
    using StepLayer::kEraseBlend;
};

// The pads' type number, which the panel's reports carry. The same number is in the names of the
// pad pictures that the tray test writes, such as spo_11_0.png.
constexpr StagepropType kPads = static_cast<StagepropType>(11);

// Adds to the shared fixture the small pictures, a jump to any sub-step and ways to read which
// pads are worn and which tips are free.
class Cleaning2Test : public FaceSpaTest {
protected:
    static constexpr const char* kWater = "Game6:game6_005";

    // Small pictures where the player covers or wipes, so each takes a
    // few strokes.
    void SetUp() override {
        FaceSpaTest::SetUp();
        writePicture("c_cutedbag_small.png", 100, 30);
        writePicture("ct_face_mud.png", 60, 40);
        writePicture("c_mask_front_small.png", 120, 160);
        writePicture("c_mask_back_small.png", 80, 120);
    }

    static eng::Array* sixSpots() { return spots({0, 4, 8, 12, 16, 20}); }

    // The layer moved on to a sub-step without playing the ones before
    // (with both pads put on in sub-step 4), its tool at rest.
    OpenCleaning2* at(int subStep, eng::Ref* userObject = sixSpots(), int padsOn = 2) {
        eng::RefGuard keep(userObject);
        OpenCleaning2* step = start<OpenCleaning2>();
        step->setUserObject(userObject);
        runFor(1.6);
        // The loop starts from whatever sub-step the layer is in, which may already be 2 when the
        // scissors are missing. It can also end past the wanted one: at(6) with no pads on ends in
        // sub-step 7.
        while (step->stepIndex < subStep) {
            // The pads go on only when sub-step 4 is being left, so at(4) returns with none worn.
            // at(6) puts on items 0 and 1, waits for their hearts, then moves to 5 and 6.
            if (step->stepIndex == 4) {
                for (int i = 0; i < padsOn; ++i) step->stageproSelected(kPads, i);
                runFor(2.2);  // their hearts' flow
            }
            // Only the change from 7 to 8 is made without a cover, as in real play.
            step->startNextStep(step->stepIndex != 7);
            runFor(1.6);
        }
        return step;
    }
    static bool coverShown(const eng::Node* layer) {
        for (eng::Node* c : layer->getChildren())
            if (c->getZOrder() == MiniGameBase::kTransitionZ) return true;
        return false;
    }
    // Over the sub-step's texture in rows the brush covers.
    static void strokeOver(StepLayer* step) {
        // Rows 0.7 of the brush's width apart make neighbouring strokes overlap: with a brush 100
        // wide they lie 70 apart, so no strip is left between them.
        dragBrush(step, rows(step->paintRect, step->brush->boundingBox().size.width * 0.7f));
    }
    static eng::Vec2 cellCentre(const Cleaning2* step, int i) {
        // The point is worked out from where the cell is now, so the panel must have slid in and
        // its list come to rest before a tap uses it.
        eng::TableViewCell* cell = step->panel->getDetails()->getTableView()->cellAtIndex(i);
        return cell->convertToWorldSpace({60, 55});
    }
    static eng::Vec2 buttonCentre(const OpenCleaning2* step) {
        // The button's position is relative to its parent, so the parent does the conversion.
        return step->nextStepButton->getParent()->convertToWorldSpace(step->nextStepButton->getPosition());
    }
    static eng::Vec2 tipOf(const Cleaning2* step, int i) { return TrayCarry::worldPosition(step->pads.tips[i]); }
    static std::vector<std::pair<int, int>> wornPads(const Cleaning2* step) {
        // Sorted by tag and then item, so a comparison does not depend on the order in which the
        // pads were added. Item 0 on the first eye and item 1 on the second give {101, 0}, {102,
        // 1}.
        std::vector<std::pair<int, int>> out;
        for (eng::Node* c : step->model->getChildren())
            if (auto* pad = dynamic_cast<StagepropSprite*>(c)) out.push_back({pad->getTag(), pad->index});
        std::sort(out.begin(), out.end());
        return out;
    }
    static int freeEyeTips(const Cleaning2* step) {
        // A free tip is known by the number it carries as its user object. A tip that has got its
        // pad no longer counts.
        int n = 0;
        for (eng::Node* c : step->model->getChildren()) n += dynamic_cast<eng::Integer*>(c->getUserObject()) ? 1 : 0;
        return n;
    }
    // One finger that moves the tool's brush to each point in turn.
    struct Brush {
        StepLayer* step;
        eng::Vec2 finger;
        // The touch begins here and stays down until lift() is called; the destructor does not end
        // it.
        explicit Brush(StepLayer* s) : step(s), finger(s->tool->getPosition()) { touchDown(finger); }
        Brush& to(const eng::Vec2& p) {
            // The brush sits away from the finger, so the finger moves by the distance the brush
            // still has to go. With the finger at (100, 100), the brush at (80, 130) and the
            // target (200, 150), the finger goes to (220, 120).
            finger = finger + (p - step->brushWorldPosition());
            frames(1);
            touchMove(finger);
            return *this;
        }
        void lift() {
            frames(1);
            touchUp(finger);
        }
    };
};

TEST_F(Cleaning2Test, EachSubStepIsPlayedToItsHeartsAndTheNextOne) {
    eng::Array* given = sixSpots();
    eng::RefGuard keepSpots(given);
    OpenCleaning2* step = start<OpenCleaning2>();
    // The layer leaves the scene at the end of sub-step 8 but is still read afterwards, so the
    // test holds it.
    eng::RefGuard keep(step);
    step->setUserObject(given);
    EXPECT_TRUE(coverShown(step));
    const auto pads = [&](Cleaning2* s) {
        runFor(1.0);  // the panel in and its list scrolled
        tap(cellCentre(s, 0));
        tap(cellCentre(s, 1));
        EXPECT_EQ(wornPads(s), (std::vector<std::pair<int, int>>{{101, 0}, {102, 1}}));
        runFor(2.1);
        ASSERT_TRUE(step->nextStepButton->isVisible());
        tap(buttonCentre(step));
    };
    const auto tray = [&](Cleaning2* s) {
        // Each pad is taken from its resting place to a different tip, the first to tip 0 and the
        // second to tip 1.
        drag({s->pads.first.home, tipOf(s, 0)}, 0.8);
        runFor(0.3);
        drag({s->pads.second.home, tipOf(s, 1)}, 0.8);
    };
    struct Row {
        int subStep;
        const char* prompt;  // when the cover has faded (the rinse's at its set-up)
        std::function<void(Cleaning2*)> play;
        // A running total over the whole layer: the pads and the tray add two each, the clock adds
        // none, and the other five sub-steps one each, which makes 9.
        int hearts;          // stored after it
        bool praise;
        bool nextWithCover;
    } rowsOfPlay[] = {
        {1, "Game6:game6_017", strokeOver, 1, true, true},
        {2, nullptr, strokeOver, 2, false, true},
        {3, "Game6:game6_018", strokeOver, 3, true, true},
        {4, "Game6:game6_019", pads, 5, false, true},
        {5, "Game6:game6_020", [](Cleaning2*) {}, 5, false, true},
        {6, "Game6:game6_021", tray, 7, false, true},
        {7, "Game6:game6_022", strokeOver, 8, false, false},
        {8, "Game6:game6_023", strokeOver, 9, false, true},
    };
    for (const Row& r : rowsOfPlay) {
        SCOPED_TRACE(r.subStep);
        ASSERT_EQ(step->stepIndex, r.subStep);
        runFor(0.6);
        if (r.prompt) {
            EXPECT_GT(heard(r.prompt), 0) << r.prompt;
        }
        // Waits at most 90 frames for the tool to arrive. The clock is left out because
        // isToolMoving stays true there to keep touches off, so waiting for it would only use up
        // the time.
        for (int i = 0; i < 90 && step->isToolMoving && r.subStep != 4 && r.subStep != 5; ++i) frames(1);
        // From here on this sub-step's sounds, and the next one's prompt.
        clearAudio();
        r.play(step);
        // Goes on frame by frame and stops in the one where the sub-step changes, so the cover is
        // looked for before it can fade. The limit of 12 s leaves room for the clock, which takes
        // more than seven.
        for (int i = 0; i < 60 * 12 && step->stepIndex == r.subStep; ++i) frames(1);
        ASSERT_EQ(step->stepIndex, r.subStep + 1);
        EXPECT_EQ(storedHearts(), r.hearts);
        EXPECT_EQ(heard("Choose:choose_002") > 0, r.praise);
        if (r.subStep < 8) {
            EXPECT_EQ(coverShown(step), r.nextWithCover);
        }
    }
    EXPECT_EQ(step->getParent(), nullptr);
    EXPECT_NE(layerAs<Cleaning3>(), nullptr);
    // The acne spots end their way here: Cleaning3 is started without a user object.
    EXPECT_EQ(layerAs<Cleaning3>()->getUserObject(), nullptr);
}

TEST_F(Cleaning2Test, ANewToolComesWithItsOwnBrushWhileTheOldOneLeaves) {
    struct Case {
        int subStep;
        bool cover;
        bool erases;
    } cases[] = {{2, true, false}, {8, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subStep);
        OpenCleaning2* step = at(c.subStep - 1);
        // The old tool and brush are kept only to compare addresses. Once the tool has left the
        // layer it may be freed, so neither pointer is followed.
        const eng::Node* old = step->tool;
        const eng::Node* oldBrush = step->brush;
        step->startNextStep(c.cover);
        ASSERT_EQ(step->stepIndex, c.subStep);
        EXPECT_NE(step->tool, old);
        EXPECT_NE(step->brush, oldBrush);
        EXPECT_EQ(step->brush->getParent(), step->tool);
        EXPECT_EQ(step->brush->getBlendFunc() == OpenCleaning2::kEraseBlend, c.erases);
        runFor(0.2);
        // Refused while both move: the old tool still on its way out.
        const auto onLayer = [&](const eng::Node* n) {
            const auto& kids = step->getChildren();
            return std::find(kids.begin(), kids.end(), n) != kids.end();
        };
        // The old tool must still be on the layer 0.2 s after the change and gone by 0.6 s, while
        // the new one is there from the start.
        EXPECT_TRUE(onLayer(old));
        touchDown(step->tool->getPosition());
        touchMove(step->tool->getPosition() + eng::Vec2(-40, 0));
        touchUp(step->tool->getPosition() + eng::Vec2(-40, 0));
        runFor(0.4);
        EXPECT_FALSE(onLayer(old));
        runFor(0.5);
        EXPECT_FALSE(step->isToolMoving);
        strokeOver(step);
        // Stops in the frame the heart appears, within 61 frames, because its position matches the
        // brush only until it starts to move away.
        for (int i = 0; i < 61 && hearts(step).empty(); ++i) frames(1);
        ASSERT_EQ(hearts(step).size(), 1u);
        EXPECT_EQ(hearts(step)[0]->getPosition(), step->brushWorldPosition());
        eng::UserDefault::getInstance().setIntegerForKey("heartData_hasNums_qmtr", 0);
    }
}

TEST_F(Cleaning2Test, ThePanelsReportsPutPadsOnFreeTipsOrChangeTheWornOnes) {
    using Worn = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        std::function<void(Cleaning2*)> reports;
        Worn worn;  // tag and item
        int freeTips;
        std::size_t hearts;
        // Counts changes as well as first pads, so it can be higher than the number of hearts:
        // three taps on two eyes give three effects but two hearts.
        int effects;  // pads put on or changed
    } cases[] = {
        {"tap, tap and a third tap",
         [](Cleaning2* s) {
             s->stageproSelected(kPads, 0);
             s->stageproSelected(kPads, 1);
             // Both tips are taken by now, so this report changes the first pad from item 0 to
             // item 2 and leaves the second as it was.
             s->stageproSelected(kPads, 2);
         },
         {{101, 2}, {102, 1}}, 0, 2, 3},
        {"a drop meeting the second tip first",
         [](Cleaning2* s) {
             // Looks the tip up by its number, 2, and not by its place among the children. A drop
             // goes to the tip it meets, even while the first is still free.
             eng::Node* second = nullptr;
             for (eng::Node* c : s->model->getChildren())
                 if (auto* n = dynamic_cast<eng::Integer*>(c->getUserObject()); n && n->value() == 2) second = c;
             ASSERT_NE(second, nullptr);
             s->stageproDraged(kPads, 3, TrayCarry::worldBox(second));
         },
         {{102, 3}}, 1, 1, 1},
        {"a drop meeting nothing", [](Cleaning2* s) { s->stageproDraged(kPads, 1, {0, 0, 20, 20}); }, {}, 2, 0, 0},
        {"a drop meeting a worn pad",
         [](Cleaning2* s) {
             // With both pads on there is no free tip to meet, so the drop over the first pad can
             // only change that pad's item, from 0 to 3.
             s->stageproSelected(kPads, 0);
             s->stageproSelected(kPads, 1);
             auto* first = dynamic_cast<StagepropSprite*>(s->model->getChildByTag(Cleaning2::kFirstPadTag));
             ASSERT_NE(first, nullptr);
             s->stageproDraged(kPads, 3, TrayCarry::worldBox(first));
         },
         {{101, 3}, {102, 1}}, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCleaning2* step = at(4);
        runFor(1.0);
        clearAudio();
        c.reports(step);
        EXPECT_EQ(wornPads(step), c.worn);
        EXPECT_EQ(freeEyeTips(step), c.freeTips);
        EXPECT_EQ(hearts(step).size(), c.hearts);
        EXPECT_EQ(heard("Game6:game6_010"), c.effects);
    }
}

TEST_F(Cleaning2Test, TheButtonComesAfterTheSecondPadsHeartAndThePanelStaysTillItIsPressed) {
    OpenCleaning2* step = at(4);
    runFor(1.0);
    ASSERT_NE(step->panel, nullptr);
    EXPECT_FLOAT_EQ(step->panel->getPositionX(), 0.f);  // slid in
    step->stageproSelected(kPads, 0);
    // The half second sets the two hearts apart. The check after the next wait comes 2.4 s after
    // the first pad and 1.9 s after the second; 0.2 s later the second is over as well and the
    // button shows.
    runFor(0.5);
    step->stageproSelected(kPads, 1);
    runFor(1.9);  // the first heart's flow is over, the second's not
    EXPECT_FALSE(step->nextStepButton->isVisible());
    runFor(0.2);
    EXPECT_TRUE(step->nextStepButton->isVisible());
    runFor(3.0);
    ASSERT_NE(step->panel, nullptr);
    EXPECT_EQ(step->panel->getParent(), step);
    // The pads can still be changed, without hearts.
    step->stageproSelected(kPads, 3);
    EXPECT_TRUE(hearts(step).empty());
    // Pressing the button hides it, moves to sub-step 5 and drops the panel within the same tap,
    // without a wait.
    tap(buttonCentre(step));
    EXPECT_FALSE(step->nextStepButton->isVisible());
    EXPECT_EQ(step->stepIndex, 5);
    EXPECT_EQ(step->panel, nullptr);
}

TEST_F(Cleaning2Test, TheClockTicksForSevenSecondsAndGivesNoHeart) {
    OpenCleaning2* step = at(4);
    step->stageproSelected(kPads, 0);
    step->stageproSelected(kPads, 1);
    runFor(2.2);
    const int before = storedHearts();
    step->startNextStep(true);
    runFor(0.55);
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying("Game6:game6_011"));
    EXPECT_TRUE(step->isToolMoving);  // no touch begins
    // Counted from startNextStep(), the ticking must last past 6.95 s and be over by 7.05 s, while
    // the sub-step changes between 7.45 and 7.6 s.
    runFor(6.4);
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying("Game6:game6_011"));
    runFor(0.1);
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying("Game6:game6_011"));
    runFor(0.4);
    EXPECT_EQ(step->stepIndex, 5);
    runFor(0.15);
    EXPECT_EQ(step->stepIndex, 6);
    EXPECT_EQ(storedHearts(), before);

    // Home during the clock: its end builds nothing.
    OpenCleaning2* again = at(4);
    eng::RefGuard keep(again);
    // gobackMain() leaves this scene while the test still reads the layer, so both are held.
    eng::RefGuard keepScene(scene);
    again->startNextStep(true);
    // 7.2 s falls after the last tick but before the change to sub-step 6. The further 0.4 s
    // passes the moment of that change, which must not happen any more.
    runFor(7.2);
    again->gobackMain();
    runFor(0.4);
    EXPECT_EQ(again->stepIndex, 5);
    EXPECT_EQ(again->tray, nullptr);
}

TEST_F(Cleaning2Test, EachPadGoesToOneTrayTipAndStaysThere) {
    struct Case {
        const char* name;
        bool wide;
        std::function<void(Cleaning2*)> play;
    } cases[] = {
        {"let go away from the tips it goes home in 0.6 s", false,
         [&](Cleaning2* s) {
             const eng::Vec2 home = s->pads.first.home;
             drag({home, {400, 400}}, 0.3);
             EXPECT_EQ(s->pads.first.state, TrayCarry::kFree);
             // The pad is still on its way at 0.5 s and home at 0.65 s, which brackets the 0.6 s
             // of its return.
             runFor(0.5);
             EXPECT_GT(s->pads.first.sprite->getPosition().distance(home), 1.f);
             runFor(0.15);
             EXPECT_LT(s->pads.first.sprite->getPosition().distance(home), 0.01f);
         }},
        {"a laid pad is not lifted again", false,
         [&](Cleaning2* s) {
             drag({s->pads.first.home, tipOf(s, 0)}, 0.5);
             EXPECT_EQ(s->pads.first.state, TrayCarry::kLaid);
             EXPECT_EQ(s->pads.first.sprite->getZOrder(), 9);
             drag({tipOf(s, 0), {400, 500}}, 0.3);
             EXPECT_EQ(s->pads.first.sprite->getPosition(), tipOf(s, 0));
             // The count does not fall when the pad is laid but when its heart has ended, about
             // two seconds later.
             EXPECT_EQ(s->trayPadsLeft, 2);
             runFor(2.1);
             EXPECT_EQ(s->trayPadsLeft, 1);
         }},
        {"a pad that covers both tips takes one, and one heart", true,
         [&](Cleaning2* s) {
             // Halfway between the tips a pad 300 wide touches both. It must take the first one
             // and leave the second visible for the other pad, so the sub-step is not over after
             // its heart.
             const eng::Vec2 middle = (tipOf(s, 0) + tipOf(s, 1)) * 0.5f;
             ASSERT_TRUE(s->pads.tips[1]->isVisible());
             drag({s->pads.first.home, middle}, 0.5);
             EXPECT_FALSE(s->pads.tips[0]->isVisible());
             EXPECT_TRUE(s->pads.tips[1]->isVisible());
             EXPECT_EQ(s->pads.first.sprite->getPosition(), tipOf(s, 0));
             EXPECT_EQ(hearts(s).size(), 1u);
             runFor(2.1);
             EXPECT_EQ(s->stepIndex, 6);
         }},
    };
    // The wide one comes last: its pictures stay in the test's folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.wide)
            for (int i = 0; i < 2; ++i) writePicture("spo_11_" + std::to_string(i) + ".png", 300, 80);
        OpenCleaning2* step = at(6);
        ASSERT_FALSE(step->isToolMoving);
        ASSERT_EQ(step->trayPadsLeft, 2);
        c.play(step);
        // The texture cache keeps pictures by file, so without this the next case could be given
        // the narrow pads loaded before the wide ones were written.
        eng::TextureCache::getInstance().removeAllTextures();
    }
}

TEST_F(Cleaning2Test, TheShowerRunsItsWaterOnlyWhileItStampsTheMask) {
    OpenCleaning2* step = at(8);
    runFor(1.1);
    ASSERT_FALSE(step->isToolMoving);
    const eng::Rect mask = step->paintRect;
    Brush b(step);
    // Each place gets two moves. The first brings the brush there and may cross the mask on its
    // way; the second stays wholly inside or wholly outside, so the water's state after it belongs
    // to that place.
    b.to({mask.getMidX(), mask.getMidY()}).to({mask.getMidX() + 20, mask.getMidY()});
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying(kWater));
    b.to({mask.getMaxX() + 200, mask.getMidY()}).to({mask.getMaxX() + 230, mask.getMidY()});
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(kWater));
    b.to({mask.getMidX(), mask.getMidY() + 10}).to({mask.getMidX() + 20, mask.getMidY() + 10});
    EXPECT_TRUE(NQAudio::sound.isSoundPlaying(kWater));
    // The brush is over the mask when the finger leaves, so this shows that lifting alone also
    // stops the water.
    b.lift();
    EXPECT_FALSE(NQAudio::sound.isSoundPlaying(kWater));
}

TEST_F(Cleaning2Test, MissingPiecesLeaveAStepThatGoesOn) {
    {
        SCOPED_TRACE("no scissors: straight to the mud, without a heart");
        breakFile("tooljiandao.ExportJson");
        Cleaning2* step = start<Cleaning2>();
        EXPECT_TRUE(logged("Cleaning2: no scissors"));
        // Sub-step 1 is passed over while the layer starts, before any time has run.
        EXPECT_EQ(step->stepIndex, 2);
        runFor(1.6);
        EXPECT_FALSE(step->isToolMoving);
        EXPECT_EQ(storedHearts(), 0);
    }
    {
        SCOPED_TRACE("one pad worn: one to the tray");
        Cleaning2* step = at(6, sixSpots(), 1);
        // The tray waits for as many pads as were worn, so a single one is enough to finish it.
        EXPECT_EQ(step->trayPadsLeft, 1);
        EXPECT_NE(step->pads.first.sprite, nullptr);
        EXPECT_EQ(step->pads.second.sprite, nullptr);
    }
    {
        SCOPED_TRACE("no pad worn: on to the cotton");
        // Earlier layers have logged too, so the lines are cleared to make sure the message comes
        // from this one.
        log.lines.clear();
        Cleaning2* step = at(6, sixSpots(), 0);
        EXPECT_TRUE(logged("Cleaning2: no eye pads"));
        EXPECT_EQ(step->stepIndex, 7);
    }
    {
        SCOPED_TRACE("two spots: two backs, both gone with the mask");
        log.lines.clear();
        Cleaning2* step = at(3, spots({3, 9}));
        EXPECT_TRUE(logged("Cleaning2: 2 of 6 acne spots were handed over"));
        EXPECT_EQ(step->acneBacks.size(), 2u);
        // Taken while the backs are still on the model, so the count after the change can be
        // checked as a difference: with 10 children before, 2 go and 4 come, which gives 12.
        const std::size_t withBacks = step->model->getChildrenCount();
        step->startNextStep(true);
        // The two backs went; the mask's front and back and the two tips came.
        EXPECT_EQ(step->model->getChildrenCount(), withBacks - 2 + 4);
        EXPECT_TRUE(step->acneBacks.empty());
    }
}

}  // namespace
